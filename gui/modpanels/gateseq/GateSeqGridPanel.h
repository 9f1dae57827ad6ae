#pragma once

#include "gui/widgets/LivePath.h"
#include "gui/editor/NqGuiBase.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/widgets/FrameTimer.h"

#include <array>

class ModDataHandler;
class PropertyBinder;

// The 4 x 4 cells of a gate sequencer. The cells take no clicks: a press on
// a cell flips it, and the drag that follows paints every cell it crosses
// with the state the press gave. While the grid shows and is enabled, a
// frame marks the cell the engine plays.
class GateSeqGridPanel : public NqGuiBase, public FrameMultiTimer
{
public:
    static constexpr int numCells = 16;
    static constexpr int pollTimer = 0, watchTimer = 2;
    static constexpr int pollIntervalMs = 55, watchIntervalMs = 1000;
    static constexpr juce::uint32 markerArgb = 0xffefa1d2;

    // instanceIndex: the gate sequencer's instance (type id - 48).
    GateSeqGridPanel (int instanceIndex, ModDataHandler* model);
    ~GateSeqGridPanel() override;

    // The property suffix of cell i: "l" + i (i < 10) or "m" + (i - 10).
    static juce::String cellSuffix (int i);

    // Cell i follows prefix + cellSuffix (i), with undo.
    void bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix);

    // Clears every cell, or switches each on with probability 0.45.
    void randomise (bool clear);

    // The enabled cell at a point of the grid, or -1.
    int cellAt (juce::Point<int> point) const;

    juce::TextButton& getCell (int i) { return cells[(size_t) i]; }
    int getShownCell() const noexcept { return shownCell; }
    const LivePath& getPlayMarker() const noexcept { return playMarker; }

    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void enablementChanged() override;
    void timerCallback (int timerId) override;

private:
    void setHoverCell (int cell);
    void showMarkerOn (int cell);

    juce::SharedResourcePointer<NqCLAF_GridButton> look;
    int hoverCell = -1;
    bool paintValue = false;
    std::array<juce::TextButton, numCells> cells;
    const int instanceIndex;
    int shownCell = -1;
    LivePath playMarker;
    juce::Random random;
    ModDataHandler* model;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GateSeqGridPanel)
};
