/*
 * Provides the strip shared by panels that have one high-pass and one low-pass number box. A
 * derived panel passes its proportions to the constructor, adds the two control rows, and styles
 * the captions after the controls are set up; layoutBody then places both pairs from the stored
 * proportions.
 */
#include "gui/fxpanels/CutoffStripPanel.h"

CutoffStripPanel::CutoffStripPanel (int type, FxDataHandler& data, FrameSpec frame, StripLayout layout)
    : ModFxPanel (type, data, frame, true)
    , stripLayout (layout)
{
}

CutoffStripPanel::~CutoffStripPanel() = default;

void CutoffStripPanel::addCutoffRows (const juce::String& hpSuffix, float hpDefault, const juce::String& lpSuffix,
                                      float lpDefault, double lpLowHz)
{
    using FxValueTexts::logFreqText;

    // The high-pass range is fixed here; of the two ranges, only the low-pass bottom is left to
    // the derived panel.
    controls.push_back (FxControls::numberBox (hpBox, hpSuffix, "HP",
                                               "Sets the cutoff frequency of the highpass filter", hpDefault, hpDefault,
                                               logFreqText (20.05, 1001.0))
                            .withCaptionLabel (hpCaption));
    controls.push_back (FxControls::numberBox (lpBox, lpSuffix, "LP", "Sets the cutoff frequency of the lowpass filter",
                                               lpDefault, lpDefault, logFreqText (lpLowHz, 20001.0))
                            .withCaptionLabel (lpCaption));
}

void CutoffStripPanel::setUpCutoffCaptions (float fontSize)
{
    setUpStripCaption (hpCaption, "HP", fontSize);
    setUpStripCaption (lpCaption, "LP", fontSize);
}

void CutoffStripPanel::layoutBody (const Frame& frame)
{
    const auto strip = frame.strip;
    setBackdropArea (strip);

    const auto h = strip.getHeight();
    // Side insets also follow the height, so a wider strip gives its extra width to the boxes. A
    // height of 100 leaves 70 here, and the second inset leaves about 45.
    const auto inner = strip.reduced (part (h, stripLayout.sideInsetFraction), part (h, 0.15f));
    const auto v = part (inner.getHeight(), 0.18f);
    layoutCutoffPair (inner.reduced (0, v), stripLayout.blockFraction, stripLayout.captionFraction, hpCaption, hpBox,
                      lpCaption, lpBox);
}
