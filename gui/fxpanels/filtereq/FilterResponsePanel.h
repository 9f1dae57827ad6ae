#pragma once

#include "gui/fxpanels/ModFxPanel.h"
#include "gui/widgets/FxFilterDispPanel.h"

#include <memory>

//==============================================================================
// The frame of the ladder and biquad panels: the response display in a dark
// frame, a band for the filter-mode row under it, and three captioned
// modulatable knobs (cutoff, the second value, the third value) at the
// bottom. A drag on the display sets the cutoff knob and, by mode, the
// second or the third knob. The display shows only while the unit is on.
class FilterResponsePanel : public ModFxPanel, public FxFilterDispOwner
{
public:
    ~FilterResponsePanel() override;

    void resized() override;

    juce::Slider* getDisplayKnob (KnobRole role) override;

    FxFilterModeRow& getModeRow() noexcept { return *modeRow; }
    FxFilterDispPanel& getDisplay() noexcept { return display; }

    // The rounded rectangles the frame path last took.
    const std::vector<juce::Rectangle<int>>& getFrameAreas() const noexcept { return frameAreas; }

protected:
    FilterResponsePanel (int type, FxDataHandler& fxData, int displayKind, std::unique_ptr<FxFilterModeRow> row);

    // The mode band (x, y, width, height) under the display; returns the
    // frames drawn behind what it holds. Default: the row over the full width.
    virtual std::vector<juce::Rectangle<int>> layoutModeBand (juce::Rectangle<int> band, int displayFrameHeight);

    // The row inset in its frame.
    void placeModeRow (juce::Rectangle<int> frame);

    void powerExtras (bool on) override;

    std::unique_ptr<FxFilterModeRow> modeRow;
    FxFilterDispPanel display;
    juce::DrawablePath frames;
    std::vector<juce::Rectangle<int>> frameAreas;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterResponsePanel)
};
