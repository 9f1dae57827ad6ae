/*
 * Builds a tilt EQ panel: a response display on top, a strip with the two cutoff boxes below it
 * and three knob columns at the bottom. The display is handed pointers to two of the knobs, so
 * those must stay in place while it may use them. On a resize the height is given out from top to
 * bottom, and each share is limited by what is left.
 */
#include "gui/fxpanels/filterdrivepitch/FX_TiltEqPnl.h"

#include "gui/fxpanels/FxUnitValueTexts.h"
#include "gui/fxpanels/filterdrivepitch/FramePath.h"
#include "gui/fxpanels/filterdrivepitch/PanelRows.h"

namespace
{
    using FramePath::clampedPart;
} // namespace

FX_TiltEqPnl::FX_TiltEqPnl (int type, FxDataHandler& data)
    : ModFxPanel (type, data, {}, false)
    , display (*this, data)
{
    using namespace FxValueTexts;

    // Added before the display so that the frame fill lies behind it.
    addAndMakeVisible (frames);
    frames.setFill (juce::FillType (theme->getColour (7)));
    addAndMakeVisible (display);

    addKnobCells ({ { "c", "Center", "Sets the center frequency", 0.5f, 0.5, tiltCenterText },
                    { "d", "Tilt", "Controls the tilt", 0.5f, 0.5, tiltAmountText, true },
                    { "e", "Q", "Sets the q factor", 0.5f, 0.5, tiltQText } },
                  0.9f);
    setUpControls (0.55f);
    display.setKnobs (&getKnob (centreCell).knob, &getKnob (tiltCell).knob);

    PanelRows::addCutoffRows (kit, controls,
                              { hpCaption, hpBox, "f0", cutoffOffText (CutoffForm::highPass, 20.0, 1000.1) },
                              { lpCaption, lpBox, "g0", cutoffOffText (CutoffForm::lowPass, 500.1, 21000.0) });
}

FX_TiltEqPnl::~FX_TiltEqPnl() = default;

void FX_TiltEqPnl::powerExtras (bool on)
{
    display.setVisible (on);
}

void FX_TiltEqPnl::resized()
{
    layoutFrame();
    if (isMinimised())
        return;

    const auto inner = PanelRows::innerArea (getBodyArea());
    const auto X = inner.getX(), Y = inner.getY(), CW = inner.getWidth(), CH = inner.getHeight();

    // The display in its frame.
    const auto T = juce::jmin (CH, part (CH, 0.43f));
    const auto TH = T - juce::jmin (T, clampedPart (T, 0.04f, 8));
    display.setBounds (X + 1, Y + 1, juce::jmax (0, CW - 2), juce::jmax (0, TH - 2));

    // The HP/LP strip; its frame keeps to the space left under the display.
    const auto R = CH - T;
    const auto F = juce::jmin (R, part (TH, 0.41f));
    const auto g2 = juce::jmin (R - F, part (F, 0.25f));
    // Worked out from TH, not from F, so it does not shrink when R limits F; the row height is
    // then held at 0. A TH of 100 gives v = 8.
    const auto v = juce::jmax (1, (int) ((float) TH * 0.41f * 0.2f)), u = part (CW, 0.025f);
    PanelRows::placeCutoffPair ({ X + u, Y + T + v, juce::jmax (0, CW - 2 * u), juce::jmax (0, F - 2 * v) }, 0.43f,
                                hpCaption, hpBox, lpCaption, lpBox);

    PanelRows::placeKnobColumns ({ X, Y + T + F + g2, CW, R - F - g2 }, 0.033f,
                                 { captions[0], captions[1], captions[2] }, { knobs[0], knobs[1], knobs[2] });

    // The first frame is one pixel larger on each side than the display, so the display does not
    // cover its edge.
    FramePath::setAreas (frames, frameAreas, { { X, Y, CW, TH }, { X, Y + T, CW, F } });
}
