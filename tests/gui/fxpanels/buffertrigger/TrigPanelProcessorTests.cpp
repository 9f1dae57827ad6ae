/*
 * Runs the four buffer-trigger panels, effect types 38 to 41, against a live processor and checks
 * that what happens on the panel arrives in the audio engine. PlayingTrigUnit sets up the
 * processor, the rack and the bound panel, and its play method sends a sine through processBlock
 * and measures the output. The first test moves one control per fresh rig and reads the engine's
 * record back. The second builds two rigs of the same type, fires one of them and compares their
 * outputs. Panel changes and rack changes need the message loop, so the code pumps it before it
 * checks results.
 */
#include "gui/fxpanels/FxPanelFactory.h"
#include "gui/fxpanels/buffertrigger/TrigEnvPanel.h"
#include "gui/fxpanels/buffertrigger/TrigFxPanel.h"
#include "support/ProcessorRackRig.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace
{
    constexpr int blockSize = 256;
    constexpr double sampleRate = 48000.0;

    // A trigger panel bound to a running processor whose rack holds only its unit.
    struct PlayingTrigUnit
    {
        // Setup goes in a fixed order: prepare the rack, create the panel, size it, bind it, then
        // wait for the rack. If the factory yields no TrigFxPanel the constructor returns early
        // and unit stays null, so a test that uses unit has to check it.
        explicit PlayingTrigUnit (int type)
        {
            // The order string is derived from the type: type 38 gives (38 + 1) * 10, so "FX:390".
            const auto order = "FX:" + juce::String ((type + 1) * 10);
            ready = nqtest::prepareRackProcessor (p, order, sampleRate, blockSize);
            unit.reset (dynamic_cast<TrigFxPanel*> (createFxUnitPanel (type, p.fxData)));
            if (unit == nullptr)
                return;
            unit->setSize (270, 300);
            unit->bindToModel (p.fxMainTree, p.propertyBinder);
            nqtest::runMessageLoopFor (150);
            // Each poll plays one block, so the rack is checked while audio is running, until it
            // holds exactly this one type. A timeout leaves ready false. If the preparation had
            // already failed, the && skips the wait.
            ready = ready && nqtest::runMessageLoopUntil (
                                 [&]
                                 {
                                     play (1);
                                     return nqtest::rackTypes (p) == std::vector<int>{ type };
                                 },
                                 3000);
        }

        ~PlayingTrigUnit()
        {
            // The panel goes first because it is bound to the tree and binder that live inside the
            // processor. After owner is reset, p refers to a destroyed object and must not be
            // used.
            unit.reset();
            owner.reset();
        }

        // Plays blocks of a steady sine and returns the output's mean square.
        double play (int blocks)
        {
            double energy = 0.0;
            for (int b = 0; b < blocks; ++b)
            {
                // processBlock works in place and leaves its output in the buffer, so the sine has
                // to be written again before each block. Since position carries on between calls,
                // the wave has no jump at block borders.
                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i, 0.5f * (float) std::sin (0.05 * (double) (position + i)));
                position += blockSize;
                p.processBlock (buffer, midi);
                for (int i = 0; i < blockSize; ++i)
                    energy += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
            }
            // The energy comes from channel 0 alone. The jmax keeps the divisor at 1 or more, so a
            // call with no blocks returns 0 instead of dividing by zero.
            return energy / (double) juce::jmax (1, blocks * blockSize);
        }

        // Has to stay above p, because members are initialised in declaration order and p is bound
        // to *owner.
        std::unique_ptr<NQVantorAudioProcessor> owner = std::make_unique<NQVantorAudioProcessor>();
        NQVantorAudioProcessor& p = *owner;
        std::unique_ptr<TrigFxPanel> unit;
        // After play returns, this holds the last output block, which the click test reads
        // directly.
        juce::AudioBuffer<float> buffer{ 3, blockSize };
        juce::MidiBuffer midi;
        long position = 0;
        bool ready = false;
    };

    // Builds a left-button event at the centre of c for handing straight to mouseDown or mouseUp.
    // With down false no button is held, as on a release.
    juce::MouseEvent pressOn (juce::Component& c, bool down)
    {
        const auto centre = c.getLocalBounds().getCentre().toFloat();
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(),
                 centre,
                 down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                 1.0f,
                 0.0f,
                 0.0f,
                 0.0f,
                 0.0f,
                 &c,
                 &c,
                 now,
                 centre,
                 now,
                 1,
                 false };
    }

    constexpr double sineEnergy = 0.125; // mean square of a 0.5 sine
} // namespace

// Each control of the four panels lands in the record its engine reads.
TEST (TrigPanelProcessor, ControlsReachTheEngineRecords)
{
    // For a slider, value is the slider position. For a row of buttons it is the index of the
    // button to click, which the engine record must then hold.
    struct Case
    {
        int type;
        const char* suffix;
        double value;
        std::function<float (FxDataHandler&)> read;
    };
    const Case cases[] = {
        { 38, "c", 0.25, [] (FxDataHandler& d) { return d.tapeStopParams.time.value.get(); } },
        { 38, "d", 3.0, [] (FxDataHandler& d) { return d.tapeStopParams.syncedTime.value.get(); } },
        { 38, "g0", 2.0, [] (FxDataHandler& d) { return (float) d.tapeStopParams.noteKind.get(); } },
        { 39, "c", 0.25, [] (FxDataHandler& d) { return d.reverseParams.duration.value.get(); } },
        { 39, "h", 0.25, [] (FxDataHandler& d) { return d.reverseParams.playSpeed.value.get(); } },
        { 39, "i", 0.25, [] (FxDataHandler& d) { return d.reverseParams.volume.value.get(); } },
        { 39, "k0", 0.25, [] (FxDataHandler& d) { return d.reverseParams.lowPass.get(); } },
        { 39, "l0", 0.25, [] (FxDataHandler& d) { return d.reverseParams.highPass.get(); } },
        { 40, "j", 0.25, [] (FxDataHandler& d) { return d.repeatParams.mix.value.get(); } },
        { 40, "m", 0.25, [] (FxDataHandler& d) { return d.repeatParams.pan.value.get(); } },
        { 40, "d", 5.0, [] (FxDataHandler& d) { return d.repeatParams.syncedDuration.value.get(); } },
        { 41, "c", 0.25, [] (FxDataHandler& d) { return d.envTrigParams.attack.value.get(); } },
        { 41, "e", 0.25, [] (FxDataHandler& d) { return d.envTrigParams.decay.value.get(); } },
        { 41, "h0", 0.25, [] (FxDataHandler& d) { return d.envTrigParams.shape.value.get(); } },
        { 41, "i0", 0.25, [] (FxDataHandler& d) { return d.envTrigParams.level.value.get(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.type) + " " + c.suffix);
        // A fresh rig for each row keeps one control's change from reaching the next check.
        PlayingTrigUnit rig (c.type);
        ASSERT_NE (rig.unit, nullptr);
        const auto* control = rig.unit->findControl (c.suffix);
        ASSERT_NE (control, nullptr);
        // A slider set with a synchronous notification has done its work when setValue returns. A
        // button's triggerClick is only posted, so the message loop must run before the record is
        // read.
        if (auto* slider = control->valueSlider())
        {
            slider->setValue (c.value, juce::sendNotificationSync);
        }
        else
        {
            auto* row = dynamic_cast<ClockTypeButton2*> (control->widget);
            ASSERT_NE (row, nullptr);
            row->getButton ((int) c.value).triggerClick();
            nqtest::runMessageLoopFor (30);
        }
        EXPECT_FLOAT_EQ (c.read (rig.p.fxData), (float) c.value);
    }
}

// A click on the trigger button changes what the effect plays: the same
// steady sine through the same unit, once untouched and once fired.
TEST (TrigPanelProcessor, ATriggerClickIsHeard)
{
    struct Case
    {
        int type;
        double untouchedLow, untouchedHigh; // mean square while nobody fires it
    };
    const Case cases[] = {
        { 38, 0.8 * sineEnergy, 1.2 * sineEnergy }, // tape stop passes the signal until fired
        { 39, 0.8 * sineEnergy, 1.2 * sineEnergy }, // reverse and repeat likewise
        { 40, 0.8 * sineEnergy, 1.2 * sineEnergy },
        { 41, 0.0, 1.0e-6 }, // the trigger envelope is closed until fired
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        PlayingTrigUnit untouched (c.type), fired (c.type);
        ASSERT_TRUE (untouched.ready && fired.ready);

        // These 40 blocks, about 0.21 seconds at 48 kHz, let the output settle. The next 20 are
        // measured; for types 38 to 40 the mean square must lie between 0.1 and 0.15.
        untouched.play (40);
        fired.play (40);
        const auto before = untouched.play (20);
        fired.play (20);
        EXPECT_GE (before, c.untouchedLow);
        EXPECT_LE (before, c.untouchedHigh);

        auto& button = fired.unit->getTriggerButton();
        // The envelope panel is fired by a held press, so four blocks are played between press and
        // release for the engine to run while the button is down. The other panels are fired by a
        // toggle that must stay on after the click.
        if (auto* env = dynamic_cast<FX_TrigEnvPnl*> (fired.unit.get()))
        {
            env->getMomentaryButton().mouseDown (pressOn (button, true));
            untouched.play (4);
            fired.play (4);
            env->getMomentaryButton().mouseUp (pressOn (button, false));
        }
        else
        {
            button.triggerClick();
            nqtest::runMessageLoopFor (30);
            ASSERT_TRUE (button.getToggleState());
        }

        // Compare the two outputs sample by sample over the next second.
        double difference = 0.0;
        for (int b = 0; b < 180; ++b)
        {
            untouched.play (1);
            fired.play (1);
            for (int i = 0; i < blockSize; ++i)
            {
                const auto d = untouched.buffer.getSample (0, i) - fired.buffer.getSample (0, i);
                difference += (double) d * d;
            }
        }
        // The mean squared difference over 180 blocks must exceed 0.05 * 0.125, or 0.00625. For
        // the envelope the untouched output is near silence, so this amounts to the level of the
        // fired sound.
        EXPECT_GT (difference / (180.0 * blockSize), 0.05 * sineEnergy);
    }
}
