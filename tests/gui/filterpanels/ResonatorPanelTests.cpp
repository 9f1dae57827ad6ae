/*
 * Drives a real processor and its resonator page without a visible window, and checks that what
 * the controls show agrees with host parameters, tree properties, the shared filter data and the
 * running model engine. Tests that need only the page build a rig and change a control or a
 * parameter, pumping the message loop where the other side follows later. Tests that need sound
 * first start the engine on the rig's processor, then run audio blocks by hand so that changes
 * reach the voices. Audio and messages advance only when a test asks, so the order of block runs
 * and message loop runs decides what each check sees.
 */
#include "engine/MainEngine.h"
#include "engine/filters/Filter_EngineHandler.h"
#include "engine/filters/Filter_ResonatorEngine.h"
#include "gui/filterpanels/Filter_ResonatorPanel.h"
#include "processor/NQVantorAudioProcessor.h"

#include "gui/widgets/EditorRig.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
    // At this rate a block of 256 samples lasts about 5.3 ms, so 40 blocks are roughly 213 ms of
    // audio and 200 blocks a little over a second.
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    // The resonator page on a processor of its own, laid out at the size the
    // filter section gives it.
    struct PageRig
    {
        // The page needs real bounds here because the mouse tests take their positions from the
        // laid-out step cells.
        PageRig()
        {
            page = std::make_unique<Filter_ResonatorPanel> (p.valueTreeState, p.filterMainTree, p.propertyBinder,
                                                            p.filterData);
            page->setBounds (0, 0, 900, 300);
        }

        ~PageRig()
        {
            // The page was built on references into the processor's trees and filter data, so it
            // has to go before the processor. After the second reset, p refers to a destroyed
            // object.
            page.reset();
            owner.reset();
        }

        // Gives the plain value, not the normalised one: unit 1's default note reads 36, not a
        // fraction. The id must name a host parameter, since an unknown one yields a null pointer
        // that is dereferenced here.
        float param (const char* id) { return p.valueTreeState.getRawParameterValue (id)->load(); }
        void setParam (const char* id, float plain) { p.setParameterValue (p.parameterIds.indexOf (id), plain); }
        // A property that is absent converts to 0.0, so a check against 0.0 passes both for a
        // stored zero and for a missing entry.
        double property (const char* id) { return (double) p.filterMainTree[id]; }

        juce::String boxText (int unit, int box)
        {
            // Passes the current value through the slider's own text conversion, so checks cover
            // the text set up for that box as well as the number behind it.
            auto& value = page->getUnit (unit).getBox (box).value;
            return value.getTextFromValue (value.getValue());
        }

        // The order of these members matters: p binds to *owner during initialisation, so owner
        // must come first, and page stays empty until the constructor body can use p.
        std::unique_ptr<NQVantorAudioProcessor> owner = std::make_unique<NQVantorAudioProcessor>();
        NQVantorAudioProcessor& p = *owner;
        std::unique_ptr<Filter_ResonatorPanel> page;
    };

    // Runs the processor with the resonator model in the section until the
    // model engine is built; nullptr when it never is.
    Filter_ResonatorEngine* startResonator (NQVantorAudioProcessor& p)
    {
        // The model is chosen before the processor is prepared; the search below succeeds only
        // once this choice has produced a Filter_ResonatorEngine.
        p.setParameterValue (p.parameterIds.indexOf ("A0_e0"), 5.0f);
        p.setRateAndBufferSizeDetails (rate, blockSize);
        p.prepareToPlay (rate, blockSize);
        // Gives up with nullptr if the processor does not become ready within the limit, so
        // callers have to check the result before using it.
        if (! nqtest::runMessageLoopUntil ([&p] { return p.isReadyToProcess(); }, 3000))
            return nullptr;

        Filter_ResonatorEngine* engine = nullptr;
        juce::AudioBuffer<float> buffer (3, blockSize);
        juce::MidiBuffer midi;
        // Each attempt runs one block and then looks for the engine, with the message loop running
        // between attempts, so work on either side can complete the build. The wait's own result
        // is ignored because a time-out leaves engine null.
        nqtest::runMessageLoopUntil (
            [&] {
                // Processing works in place, so without clearing, the output of one attempt would
                // become the input of the next.
                buffer.clear();
                p.processBlock (buffer, midi);
                auto& rack = p.getMainEngine().getFxEngineHandler();
                // Rack entries of other classes are skipped. A filter section that holds another
                // model, or none yet, makes the inner cast give null, and the wait goes on.
                for (int i = 0; i < rack.getNumEngines(); ++i)
                    if (auto* section = dynamic_cast<Filter_EngineHandler*> (rack.getEngine (i)))
                        engine = dynamic_cast<Filter_ResonatorEngine*> (section->getFilterEngine());
                return engine != nullptr;
            },
            3000);
        return engine;
    }

    // Runs the blocks back to back on the calling thread without pumping messages, so anything
    // posted to the message loop stays pending until the caller runs it.
    void runBlocks (NQVantorAudioProcessor& p, int count)
    {
        juce::AudioBuffer<float> buffer (3, blockSize);
        juce::MidiBuffer midi;
        for (int b = 0; b < count; ++b)
        {
            buffer.clear();
            p.processBlock (buffer, midi);
        }
    }

    // Both positions are relative to c: at is where the pointer is now, down is where the press
    // began. A drag keeps down fixed while at moves.
    juce::MouseEvent leftEvent (juce::Component& c, juce::Point<float> at, juce::Point<float> down, bool dragged)
    {
        return nqtest::mouseEventOn (c, juce::ModifierKeys::leftButtonModifier, at, down, dragged);
    }
} // namespace

TEST (ResonatorUnitTexts, ValuesAtTheirSamplePoints)
{
    using namespace ResonatorUnitTexts;
    struct Case
    {
        // A plain function pointer is enough because the text functions keep no state, which lets
        // one table cover all five of them.
        juce::String (*text) (double);
        double value;
        const char* expected;
    };
    // Notes count twelve to the octave with 0 as C-1, so 61 = 5 * 12 + 1 reads C#4. Semitones are
    // the value less 24: 36 gives +12st. Cents are (value - 0.5) * 100, so 0.245 gives -25.5 and
    // rounds to -26. Pan is the distance from 0.5 times 200: 0.25 gives L: 50. Decibels are (value
    // - 0.5) * 24: 0.55 gives +1.2.
    for (const auto& c : { Case { noteName, 36.0, "C2" }, Case { noteName, 0.0, "C-1" }, Case { noteName, 72.0, "C5" },
                           Case { noteName, 61.0, "C#4" }, Case { noteName, 59.0, "B3" },
                           Case { semitones, 24.0, "0st" }, Case { semitones, 36.0, "+12st" },
                           Case { semitones, 0.0, "-24st" }, Case { semitones, 48.0, "+24st" },
                           Case { cents, 0.5, "0 ct" }, Case { cents, 0.75, "+25 ct" }, Case { cents, 0.245, "-26 ct" },
                           Case { cents, 1.0, "+50 ct" }, Case { cents, 0.0, "-50 ct" },
                           Case { pan, 0.5, "C" }, Case { pan, 0.25, "L: 50" }, Case { pan, 1.0, "R: 100" },
                           Case { pan, 0.75, "R: 50" }, Case { pan, 0.0, "L: 100" },
                           Case { decibels, 0.5, "0 dB" }, Case { decibels, 1.0, "+12 dB" },
                           Case { decibels, 0.55, "+1.2 dB" }, Case { decibels, 0.0, "-12 dB" } })
    {
        SCOPED_TRACE (juce::String (c.value) + " -> " + c.expected);
        EXPECT_EQ (c.text (c.value), juce::String (c.expected));
    }
}

TEST (Filter_ResonatorPanel, UnitBoxesShowNotesIntervalsAndLabels)
{
    PageRig rig;
    // Unit 1 shows an absolute note while the others show an interval, so the same kind of box
    // needs two text functions.
    EXPECT_EQ (rig.boxText (0, Resonator_UnitPanel::pitchBox), "C2");
    EXPECT_EQ (rig.boxText (2, Resonator_UnitPanel::pitchBox), "0st");
    EXPECT_EQ (rig.boxText (1, Resonator_UnitPanel::panBox), "L: 50");
    EXPECT_EQ (rig.boxText (4, Resonator_UnitPanel::gainBox), "0 dB");

    // A synchronous notification runs the listeners before setValue returns, so the parameters can
    // be read below without a message loop run.
    rig.page->getUnit (0).getBox (Resonator_UnitPanel::pitchBox).value.setValue (0.0, juce::sendNotificationSync);
    rig.page->getUnit (2).getBox (Resonator_UnitPanel::pitchBox).value.setValue (0.0, juce::sendNotificationSync);
    EXPECT_EQ (rig.boxText (0, Resonator_UnitPanel::pitchBox), "C-1");
    EXPECT_EQ (rig.boxText (2, Resonator_UnitPanel::pitchBox), "-24st");
    // Both parameters hold the same plain 0 although the boxes read C-1 and -24st; only the text
    // depends on the unit.
    EXPECT_EQ (rig.param ("A6_b0"), 0.0f);
    EXPECT_EQ (rig.param ("A6_j0"), 0.0f);

    for (int u = 0; u < Resonator_UnitPanel::numUnits; ++u)
    {
        auto& unit = rig.page->getUnit (u);
        EXPECT_EQ (unit.getNumberLabel().getText(), juce::String (u + 1));
        EXPECT_EQ (unit.getBox (0).label.getText(), u == 0 ? "Note" : "Pitch");
        EXPECT_EQ (unit.getBox (3).label.getText(), "Gain");
    }

    // Near the middle a pan rests on the centre.
    auto& pan = rig.page->getUnit (0).getBox (Resonator_UnitPanel::panBox).value;
    // 0.47 and 0.53 lie equally far from the centre, yet only the lower one snaps: the window
    // includes its lower edge and leaves out its upper one.
    EXPECT_DOUBLE_EQ (pan.snapValue (0.47, juce::Slider::absoluteDrag), 0.5);
    EXPECT_DOUBLE_EQ (pan.snapValue (0.529, juce::Slider::absoluteDrag), 0.5);
    EXPECT_DOUBLE_EQ (pan.snapValue (0.53, juce::Slider::absoluteDrag), 0.53);
}

TEST (Filter_ResonatorPanel, UnitPowerDisablesItsBoxesBothWays)
{
    PageRig rig;
    auto& unit = rig.page->getUnit (2);
    EXPECT_EQ (unit.getPowerButton().getButtonText(), "ON");

    // First direction: the button's click path must update its text, the parameter and the boxes
    // at once, as nothing pumps messages before these checks.
    unit.getPowerButton().setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (unit.getPowerButton().getButtonText(), "OFF");
    EXPECT_EQ (rig.param ("A6_a2"), 0.0f);
    for (int b = 0; b < Resonator_UnitPanel::numBoxes; ++b)
        EXPECT_FALSE (unit.getBox (b).isEnabled()) << b;
    // The neighbouring unit stays usable, which shows that the power acts on its own unit alone.
    EXPECT_TRUE (rig.page->getUnit (1).getBox (0).isEnabled());

    // Second direction: a change made at the parameter reaches the button through the message
    // loop, so the test waits for it and stops if it does not arrive.
    rig.setParam ("A6_a2", 1.0f);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return unit.getPowerButton().getToggleState(); }, 2000));
    EXPECT_EQ (unit.getPowerButton().getButtonText(), "ON");
    EXPECT_TRUE (unit.getBox (0).isEnabled());
}

TEST (Filter_ResonatorPanel, InputFilterPowerGatesOnlyTypeAndCutoff)
{
    PageRig rig;
    auto& page = *rig.page;
    // The disabled look is applied after construction, so even the starting state has to be waited
    // for.
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return ! page.getTypeSelector().isEnabled(); }, 2000))
        << "the input filter starts off";
    EXPECT_FALSE (page.getKnob (Filter_ResonatorPanel::freqKnob).isEnabled());

    page.getInputPowerButton().setToggleState (true, juce::sendNotificationSync);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return page.getTypeSelector().isEnabled(); }, 2000));
    EXPECT_TRUE (page.getKnob (Filter_ResonatorPanel::freqKnob).isEnabled());
    // The switch lives in a tree property and is mirrored into the shared filter data; both have
    // to follow the button.
    EXPECT_TRUE ((bool) rig.p.filterMainTree["A6_v0"]);
    EXPECT_TRUE (rig.p.filterData.resonatorInputFilterOn.get());

    page.getInputPowerButton().setToggleState (false, juce::sendNotificationSync);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return ! page.getTypeSelector().isEnabled(); }, 2000));
    EXPECT_FALSE (page.getKnob (Filter_ResonatorPanel::freqKnob).isEnabled());
    // With the input filter off, the decay knob, the unit boxes and the sequence must stay usable,
    // since they do not belong to that filter.
    EXPECT_TRUE (page.getKnob (Filter_ResonatorPanel::decayKnob).isEnabled());
    EXPECT_TRUE (page.getUnit (0).getBox (0).isEnabled());
    EXPECT_TRUE (page.getSequence().isEnabled());
}

TEST (Filter_ResonatorPanel, ResetReturnsEveryControlToItsDefault)
{
    PageRig rig;
    auto& page = *rig.page;
    auto& seq = page.getSequence();

    // Move everything away from its default first.
    for (int u = 0; u < Resonator_UnitPanel::numUnits; ++u)
    {
        auto& unit = page.getUnit (u);
        // Box 0 holds a pitch on the note scale, the others a value from 0 to 1. Neither 10 nor
        // 0.9 is a default, so a box that the reset misses is caught below.
        for (int b = 0; b < Resonator_UnitPanel::numBoxes; ++b)
            unit.getBox (b).value.setValue (b == 0 ? 10.0 : 0.9, juce::sendNotificationSync);
        unit.getPowerButton().setToggleState (false, juce::sendNotificationSync);
    }
    // These two are written straight into the tree, without going through a control; the reset has
    // to clear them as well.
    rig.p.filterMainTree.setProperty ("A6_d1", 3, nullptr);
    rig.p.filterMainTree.setProperty ("A6_d2", 0.5, nullptr);
    page.getInputPowerButton().setToggleState (true, juce::sendNotificationSync);
    page.getTypeSelector().setSelectedIndex (2.0f);
    // 0.1 differs from all four knob defaults checked below: 1.0, 0.5, 0.8 and 0.5.
    for (int k = 0; k < Filter_ResonatorPanel::numKnobs; ++k)
        page.getKnob (k).knob.setValue (0.1, juce::sendNotificationSync);
    seq.getPowerButton().setToggleState (true, juce::sendNotificationSync);
    seq.getStepBars().getStep (3).setValue (7.0, juce::sendNotificationSync);
    rig.setParam ("A7_b0", 2.0f);
    rig.setParam ("A7_c0", 3.0f);
    rig.setParam ("A7_d0", 2.0f);
    rig.setParam ("A7_e0", 4.0f);
    // Lets pending updates from the changes above finish, so that none of them lands after the
    // reset and overwrites a default.
    nqtest::runMessageLoopFor (200);

    page.resetToDefaults();
    nqtest::runMessageLoopFor (300);

    // The default pan differs by unit, spreading them outwards from the centre. The table is
    // indexed by unit, so it needs an entry for each.
    const char* pans[] = { "C", "L: 50", "R: 50", "L: 100", "R: 100" };
    for (int u = 0; u < Resonator_UnitPanel::numUnits; ++u)
    {
        SCOPED_TRACE (u);
        EXPECT_EQ (rig.boxText (u, Resonator_UnitPanel::panBox), pans[u]);
        EXPECT_EQ (rig.boxText (u, Resonator_UnitPanel::fineBox), "0 ct");
        EXPECT_EQ (rig.boxText (u, Resonator_UnitPanel::gainBox), "0 dB");
        EXPECT_EQ (rig.boxText (u, Resonator_UnitPanel::pitchBox), u == 0 ? "C2" : "0st");
        EXPECT_EQ (rig.param (Resonator_UnitPanel::powerParameterId (u).toRawUTF8()), 1.0f);
        EXPECT_TRUE (page.getUnit (u).getBox (0).isEnabled());
    }
    // The defaults are stored on the raw pitch scale: 36 is the note C2 and 24 is an interval of
    // 0st.
    EXPECT_EQ (rig.param ("A6_b0"), 36.0f);
    EXPECT_EQ (rig.param ("A6_r0"), 24.0f);
    EXPECT_EQ (rig.property ("A6_d1"), 0.0) << "modulation cleared";
    EXPECT_EQ (rig.property ("A6_d2"), 0.0);

    EXPECT_FALSE ((bool) rig.p.filterMainTree["A6_v0"]);
    EXPECT_EQ (rig.property ("A6_v1"), 0.0);
    EXPECT_TRUE (page.getTypeSelector().getButton (0).getToggleState());
    EXPECT_FALSE (page.getTypeSelector().isEnabled());
    EXPECT_FLOAT_EQ (rig.param ("A6_w0"), 1.0f);
    EXPECT_FLOAT_EQ (rig.param ("A6_x0"), 0.5f);
    EXPECT_FLOAT_EQ (rig.param ("A6_y0"), 0.8f);
    EXPECT_FLOAT_EQ (rig.param ("A6_z0"), 0.5f);

    EXPECT_EQ (rig.param ("A7_a0"), 0.0f);
    for (const auto* id : { "A7_f0", "A7_f3", "A7_f9", "A7_g5" })
        EXPECT_EQ (rig.param (id), 0.0f) << id;
    // The sequence length is stored as the index of its last step, so 15 means sixteen steps.
    EXPECT_EQ (rig.param ("A7_b0"), 15.0f);
    EXPECT_EQ (rig.param ("A7_c0"), 11.0f);
    EXPECT_EQ (rig.param ("A7_d0"), 0.0f);
    EXPECT_EQ (rig.param ("A7_e0"), 0.0f);
    EXPECT_EQ (seq.getDirectionBox().getText(), ">");
    EXPECT_FALSE (seq.getStepBars().isEnabled());
    EXPECT_FALSE (seq.getOverlay().isVisible());
    // The length must also arrive in the shared filter data, not just in the parameter.
    EXPECT_EQ (rig.p.filterData.resoSeqSize.get(), 15);
}

TEST (Filter_ResonatorPanel, LoadingAResoTreeFillsGapsAndLimitsTheType)
{
    struct Case
    {
        juce::var type;
        int index;
    };
    // An absent type gives 0, 7 is limited to the last index 2, -1 to 0, and 2.9 is cut down to 2
    // instead of rounded up to 3.
    for (const auto& c : { Case { {}, 0 }, Case { 1, 1 }, Case { 7, 2 }, Case { -1, 0 }, Case { 2.9, 2 } })
    {
        SCOPED_TRACE (c.type.toString());
        PageRig rig;
        auto& page = *rig.page;
        // Away from the stored value first, so the load has to move it.
        page.getTypeSelector().setSelectedIndex (c.index == 1 ? 2.0f : 1.0f);

        juce::ValueTree reso ("reso");
        // For the void case the property is left out altogether, which tests the fallback for a
        // missing entry.
        if (! c.type.isVoid())
            reso.setProperty ("A6_v1", c.type, nullptr);
        reso.setProperty ("A6_v0", 1.0, nullptr);
        reso.setProperty ("A6_a3", 0.0, nullptr);
        reso.setProperty ("A6_x0", 0.25, nullptr);
        reso.setProperty ("A6_n0", 30.0, nullptr);
        page.loadFromTree (reso);

        // The corrected index is written back to the tree, so a stored 7 reads as 2 after the
        // load.
        EXPECT_EQ (rig.property ("A6_v1"), (double) c.index);
        EXPECT_TRUE (page.getTypeSelector().getButton (c.index).getToggleState());
        EXPECT_TRUE ((bool) rig.p.filterMainTree["A6_v0"]);
        EXPECT_EQ (rig.param ("A6_a3"), 0.0f);
        EXPECT_FLOAT_EQ (rig.param ("A6_x0"), 0.25f);
        // The stored 30 lies 6 above the centre of 24.
        EXPECT_EQ (rig.boxText (3, Resonator_UnitPanel::pitchBox), "+6st");
        EXPECT_FLOAT_EQ (rig.param ("A6_w0"), 1.0f) << "a missing knob takes its default";
        // A stored state without unit 2's pan reads it as 0.75.
        EXPECT_EQ (rig.boxText (1, Resonator_UnitPanel::panBox), "R: 50");
        // This fallback differs from the reset default, which puts the same pan at 0.25 (L: 50).
        // The two must not be merged into one value.
        EXPECT_EQ (rig.property ("A6_h0"), 0.75);
    }
}

TEST (Filter_ResonatorPanel, StepSizeLimitsTheEditableSteps)
{
    PageRig rig;
    auto& seq = rig.page->getSequence();
    auto& bars = seq.getStepBars();
    seq.getPowerButton().setToggleState (true, juce::sendNotificationSync);
    ASSERT_TRUE (bars.isEnabled());

    // Step 9 is set while still active, so that it holds a known value when the shorter length
    // disables it.
    bars.getStep (9).setValue (5.0, juce::sendNotificationSync);
    rig.setParam ("A7_b0", 3.0f);
    // The stored 3 is the last active index; the box shows the number of steps, which is one more.
    EXPECT_EQ (seq.getStepSizeBox().getTextFromValue (seq.getStepSizeBox().getValue()), "4");
    EXPECT_EQ (bars.getLastActiveStep(), 3);
    for (int i = 0; i < ResonatorMslider::numSteps; ++i)
        EXPECT_EQ (bars.getStep (i).isEnabled(), i <= 3) << i;
    EXPECT_EQ (bars.getStep (9).getValue(), 5.0) << "a disabled step keeps its value";

    // A press on a disabled step changes nothing.
    const auto cell = bars.getCell (9).toFloat();
    // Two pixels below the top of the cell, a press would pull an enabled step towards its
    // maximum, far from the 5 it holds now.
    const juce::Point<float> top (cell.getCentreX(), cell.getY() + 2.0f);
    bars.mouseDown (leftEvent (bars, top, top, false));
    bars.mouseUp (leftEvent (bars, top, top, false));
    EXPECT_EQ (rig.param ("A7_f9"), 5.0f);

    // Back at full length, the last step has to be enabled again.
    rig.setParam ("A7_b0", 15.0f);
    EXPECT_TRUE (bars.getStep (15).isEnabled());

    // The sequence's power disables the whole strip but its power button.
    seq.getPowerButton().setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (bars.isEnabled());
    EXPECT_FALSE (seq.getStepSizeBox().isEnabled());
    EXPECT_FALSE (seq.getDirectionBox().isEnabled());
    EXPECT_FALSE (seq.getOverlay().isVisible());
}

TEST (Filter_ResonatorPanel, ADragAcrossTheRowSetsEveryStepItPasses)
{
    PageRig rig;
    auto& seq = rig.page->getSequence();
    auto& bars = seq.getStepBars();
    seq.getPowerButton().setToggleState (true, juce::sendNotificationSync);
    rig.setParam ("A7_b0", 15.0f);

    const auto centreOf = [&bars] (int step) { return bars.getCell (step).toFloat().getCentre(); };
    const auto start = centreOf (1);
    // The press lands in the middle of step 1, so that step gets its top value only from the first
    // drag event, which is why the loop starts at 1 again.
    bars.mouseDown (leftEvent (bars, start, start, false));
    for (int step = 1; step <= 8; ++step)
    {
        // The pointer is 30 pixels above the row, outside the component, so the value has to be
        // limited to the maximum of 12 while the horizontal position still picks the step.
        const juce::Point<float> above (centreOf (step).x, -30.0f);
        bars.mouseDrag (leftEvent (bars, above, start, true));
    }
    bars.mouseUp (leftEvent (bars, { centreOf (8).x, -30.0f }, start, true));

    for (int i = 0; i < ResonatorMslider::numSteps; ++i)
    {
        // Step ids run over two letters: steps 0 to 9 are A7_f0 to A7_f9, and step 12 becomes
        // A7_g2.
        const auto id = i < 10 ? "A7_f" + juce::String (i) : "A7_g" + juce::String (i - 10);
        EXPECT_EQ (rig.param (id.toRawUTF8()), i >= 1 && i <= 8 ? 12.0f : 0.0f) << i;
    }
    // The shared filter data holds the steps too, and must have followed the drag.
    EXPECT_EQ (rig.p.filterData.resoSeqSteps[5].get(), 12);

    // A right-button drag moves nothing.
    const auto low = juce::Point<float> (centreOf (12).x, 500.0f);
    // The position far below the row would pull step 12 down if the button were not looked at; its
    // parameter A7_g2 has to stay at 0.
    bars.mouseDrag (nqtest::mouseEventOn (bars, juce::ModifierKeys::rightButtonModifier, low, centreOf (12), true));
    EXPECT_EQ (rig.param ("A7_g2"), 0.0f);
}

TEST (Filter_ResonatorPanel, ThePlayingStepIsLitFromTheEngine)
{
    PageRig rig;
    auto* engine = startResonator (rig.p);
    ASSERT_NE (engine, nullptr);
    auto& seq = rig.page->getSequence();
    auto& overlay = seq.getOverlay();
    EXPECT_FALSE (overlay.isVisible()) << "the sequence starts off";

    seq.getPowerButton().setToggleState (true, juce::sendNotificationSync);
    ASSERT_TRUE (overlay.isVisible());

    // Let the sequence move on and the overlay catch up, a few times.
    for (int round = 0; round < 3; ++round)
    {
        runBlocks (rig.p, 40);
        // No blocks run during the wait below, so this step stays fixed while the overlay catches
        // up with it.
        const auto playing = rig.p.filterData.resoSeqStep.get();
        // The value is used as a cell index further down, so a negative one has to stop the test
        // here.
        ASSERT_GE (playing, 0);
        ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return overlay.getShownStep() == playing; }, 2000)) << playing;
        EXPECT_EQ (overlay.getHighlight().getPath().getBounds(), overlay.getCell (playing));
    }
}

TEST (Filter_ResonatorPanel, ControlsOnThePageRetuneTheModel)
{
    PageRig rig;
    auto* engine = startResonator (rig.p);
    ASSERT_NE (engine, nullptr);
    auto& page = *rig.page;
    // A few blocks let the model take over its starting values, so the reference frequencies below
    // are the tuned ones.
    runBlocks (rig.p, 4);

    const auto root = engine->getVoice (0).resonator.getFrequency();
    const auto second = engine->getVoice (1).resonator.getFrequency();
    ASSERT_GT (root, 0.0f);

    // Unit 1's note an octave up (a host parameter), unit 2's fine tune up
    // (a tree property), the decay knob to its end.
    page.getUnit (0).getBox (Resonator_UnitPanel::pitchBox).value.setValue (48.0, juce::sendNotificationSync);
    // Unit 2's pitch is an interval above unit 1, so it also moves with the octave set on the line
    // before.
    page.getUnit (1).getBox (Resonator_UnitPanel::fineBox).value.setValue (1.0, juce::sendNotificationSync);
    page.getKnob (Filter_ResonatorPanel::decayKnob).knob.setValue (1.0, juce::sendNotificationSync);
    runBlocks (rig.p, 4);

    EXPECT_NEAR (engine->getVoice (0).resonator.getFrequency() / root, 2.0f, 1.0e-3f);
    const auto interval = engine->getVoice (1).resonator.getFrequency() / second;
    // The expected ratio is 2 * 2^(1/12), about 2.119: the octave inherited from unit 1 times the
    // unit's own fine tune.
    EXPECT_NEAR (interval, 2.0f * std::pow (2.0f, 1.0f / 12.0f), 1.0e-3f) << "an octave up and a semitone finer";
    EXPECT_NEAR (engine->getVoice (0).resonator.getDecayTime(), 2.5f, 1.0e-3f);

    // A step of the sequence transposes the whole bank.
    auto& seq = page.getSequence();
    // With the same -12 in each step, the result does not depend on which step is playing when the
    // frequency is read.
    for (int i = 0; i < ResonatorMslider::numSteps; ++i)
        seq.getStepBars().getStep (i).setValue (-12.0, juce::sendNotificationSync);
    seq.getPowerButton().setToggleState (true, juce::sendNotificationSync);
    runBlocks (rig.p, 200);
    // The note's octave up (ratio 2) and the sequence's octave down (ratio 0.5) cancel, which
    // brings the voice back to its first frequency.
    EXPECT_NEAR (engine->getVoice (0).resonator.getFrequency() / root, 1.0f, 1.0e-3f);
}
