/*
 * Extends the common delay panel with a response display over two knobs and an output gain knob.
 * The constructor builds these widgets and appends their bindings to the control table. The
 * binding and power hooks run the base version first, then overrule it for the two common filter
 * knobs, which stay disabled here. Layout also starts in the base, which places the common
 * controls and returns the free section on the right.
 */
#include "gui/fxpanels/delays/FX_FilterDLPnl.h"

#include "gui/filterpanels/FilterPageTexts.h"
#include "gui/fxpanels/FxUnitValueTexts.h"
#include "gui/fxpanels/DelayReverbLayout.h"
#include "gui/fxpanels/DelayReverbTexts.h"

namespace
{
    using DelayReverbLayout::part;
}

FX_FilterDLPnl::FX_FilterDLPnl (int type, FxDataHandler& data)
    : FX_DelayPanelBase (type, data)
    , display (FxFilterDispPanel::filterDelayDisplay, data)
{
    setUpDelayTitle ("FILTER DLY", 0.75f);

    // Children added later are drawn on top, so the plate goes in before the display that sits on
    // it.
    addSectionPaths (divider, displayPlate);
    addAndMakeVisible (display);

    const char* const captions[] = { "Freq", "Width" };
    for (size_t i = 0; i < 2; ++i)
    {
        kit.setUpDelayLabel (bandCaptions[i], captions[i], theme->getColour (5), theme->getColour (15), 0.92f);
        kit.setUpModKnob (bandKnobs[i], captions[i], 0.65f);
    }
    kit.setUpModKnob (outGainKnob, "OutGain", 0.65f);
    knobs[lowPassKnob].setVisible (false);

    const juce::String freqTip ("Sets the center frequency"), widthTip ("Controls the filter bandwidth"),
        gainTip ("Sets the output gain level");
    bandKnobs[0].setKnobTooltip (freqTip);
    bandKnobs[1].setKnobTooltip (widthTip);
    outGainKnob.setKnobTooltip (gainTip);

    using FxControls::modKnob;
    // The reset value is widened from the same float as the bound default, so a reset lands
    // exactly on it; a plain double 0.5253 would differ in its last digits.
    controls.push_back (
        modKnob (bandKnobs[0], "p", "Freq", freqTip, 0.5253f, (double) 0.5253f, DelayReverbTexts::bandCentre)
            .withCaptionLabel (bandCaptions[0]));
    controls.push_back (
        modKnob (bandKnobs[1], "q", "Width", widthTip, 0.905f, (double) 0.905f, FilterPageTexts::percent)
            .withCaptionLabel (bandCaptions[1]));
    // Greyed with the unit like every other control; its caption is the
    // low-pass knob's, which follows the power already.
    controls.push_back (modKnob (outGainKnob, "r", "OutGain", gainTip, 0.5f, 0.5, FxValueTexts::outputGainText, true));
}

FX_FilterDLPnl::~FX_FilterDLPnl() = default;

// Maps a display role to the slider inside the matching band knob; with two knobs here, the third
// role gives null.
juce::Slider* FX_FilterDLPnl::getDisplayKnob (KnobRole role)
{
    switch (role)
    {
    case cutoffKnob:
        return &bandKnobs[0].knob;
    case secondKnob:
        return &bandKnobs[1].knob;
    case thirdKnob:
        break;
    }
    return nullptr;
}

void FX_FilterDLPnl::bindExtras (PropertyBinder& binder)
{
    FX_DelayPanelBase::bindExtras (binder);
    knobLabels[highPassKnob].setText ("---", juce::dontSendNotification);
    knobLabels[lowPassKnob].setText ("OutGain", juce::dontSendNotification);
    knobs[highPassKnob].setEnabled (false);
    knobs[lowPassKnob].setEnabled (false);
    knobs[lowPassKnob].setVisible (false);
}

void FX_FilterDLPnl::powerExtras (bool on)
{
    FX_DelayPanelBase::powerExtras (on);
    // Repeated after the base call so that switching the unit on cannot leave these two knobs
    // live.
    knobs[highPassKnob].setEnabled (false);
    knobs[lowPassKnob].setEnabled (false);
    display.setVisible (on);
}

void FX_FilterDLPnl::resized()
{
    layoutFrame();
    if (isMinimised())
        return;

    const auto section = layoutBaseAndDivider (divider);
    knobs[lowPassKnob].setVisible (false);
    // The hidden low-pass knob still serves as a placeholder: its bounds were set by
    // layoutBaseAndDivider just above, so this copy has to come after that call.
    outGainKnob.setBounds (knobs[lowPassKnob].getBounds());

    const auto xs = section.getX(), y = section.getY(), ws = section.getWidth(), h = section.getHeight();

    int b = 0;
    const auto bp = DelayReverbLayout::topPlate (section, 0.65f, 0.07f, displayPlate, b).getHeight();

    const auto d = juce::jmax (1, part (0.03f, ws)), e = part (0.1f, ws);
    display.setBounds (xs + d, y + e, juce::jmax (0, ws - 2 * d), juce::jmax (0, bp - 2 * e));

    const auto yk = y + b, hk = h - b;
    const auto q = part (0.45f, ws), k = part (0.05f, ws);
    // Two columns of 45% and a gap of 5% take 95% of the width, and the rest is halved to centre
    // them: a section 200 wide starts its first column about 5 in.
    const auto c0 = xs + (int) (0.5 * (double) (ws - 2 * q - k));
    const auto L = juce::jmin (hk, part (0.28f, hk));
    const auto labelH = L - juce::jmin (L, juce::jlimit (1, 8, part (0.1f, L)));

    for (int i = 0; i < 2; ++i)
    {
        const auto cx = c0 + i * (q + k);
        bandCaptions[(size_t) i].setBounds (cx, yk, q, labelH);
        bandKnobs[(size_t) i].setBounds (cx, yk + L, q, hk - L);
    }
}
