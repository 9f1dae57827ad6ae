#pragma once

#include "gui/fxpanels/drives/DriveFxPanel.h"

// The transfer curves of the clipper's four modes (0 hard, 1 soft, 2 cubic,
// 3 sine).
namespace ClipperCurves
{
    float transfer (int mode, float x);

    // The mode's curve over -3 .. 3, stretched to the area less 1 pixel at
    // the sides and 11 % of its height at top and bottom, stroked; empty
    // when the area is no wider than 2 pixels.
    juce::Path curvePath (int mode, juce::Rectangle<float> area);
} // namespace ClipperCurves

// The clipper: the clipping mode beside a plate showing its curve, the
// cutoff strip and drive, gain and mix. The curve depends on the mode
// alone; it is rebuilt on layout and after the mode row applied a change.
class FX_ClipperPnl : public CurvePlatePanel
{
public:
    FX_ClipperPnl (int type, FxDataHandler& fxData);
    ~FX_ClipperPnl() override;

    void updateCurvePath() override;

    ClipperModeButton& getModeRow() noexcept { return modeRow; }

private:
    void layoutBody (const Frame& frame) override;

    ClipperModeButton modeRow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_ClipperPnl)
};
