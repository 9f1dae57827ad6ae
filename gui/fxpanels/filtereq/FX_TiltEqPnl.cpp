/*
 * Assembles the tilt unit from shared row helpers and links its display to two of its knobs. The
 * constructor creates the knob cells before it hands their sliders to the display, and resized()
 * cuts the body into display frame, cutoff strip and knob columns, then gives the two frames to
 * the background path.
 */
#include "gui/fxpanels/filtereq/FX_TiltEqPnl.h"

#include "gui/fxpanels/FxUnitValueTexts.h"
#include "gui/fxpanels/FramePath.h"
#include "gui/fxpanels/PanelRows.h"

FX_TiltEqPnl::FX_TiltEqPnl (int type, FxDataHandler& data)
    : ModFxPanel (type, data, {}, false)
    , display (*this, data)
{
    using namespace FxValueTexts;

    addAndMakeVisible (frames);
    frames.setFill (juce::FillType (theme->getColour (7)));
    addAndMakeVisible (display);

    addKnobCells ({ { "c", "Center", "Sets the center frequency", 0.5f, 0.5, tiltCenterText },
                    { "d", "Tilt", "Controls the tilt", 0.5f, 0.5, tiltAmountText, true },
                    { "e", "Q", "Sets the q factor", 0.5f, 0.5, tiltQText } },
                  0.9f);
    setUpControls (0.55f);
    // The knobs must exist by now, and the Cell values must keep the order of the cells added
    // above.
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

    const auto f = PanelRows::stripFrame (getBodyArea(), 0.04f);
    display.setBounds (f.upper.reduced (1));

    // The HP/LP row inside its strip.
    const auto v = juce::jmax (1, (int) ((float) f.upper.getHeight() * 0.41f * 0.2f));
    const auto u = part (f.lower.getWidth(), 0.025f);
    // With an upper frame 100 high, v is 8, so a strip 40 high leaves a row of 24. The height is
    // taken from the untrimmed strip, hence 2 * v for both edges.
    PanelRows::placeCutoffPair (
        f.lower.withTrimmedTop (v).withHeight (juce::jmax (0, f.lower.getHeight() - 2 * v)).reduced (u, 0), 0.43f,
        hpCaption, hpBox, lpCaption, lpBox);

    PanelRows::placeKnobColumns (f.rest, 0.033f, { captions[0], captions[1], captions[2] },
                                 { knobs[0], knobs[1], knobs[2] });

    FramePath::setAreas (frames, frameAreas, { f.upper, f.lower });
}
