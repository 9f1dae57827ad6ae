#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A filled (and optionally stroked) path that a display redraws on every
// poll: a marker, a level bar, a trace. It draws as a juce::DrawablePath
// does (the same fills, in the parent's coordinates), but its bounds stay
// those of its parent, so a new path only repaints the area the old and the
// new one cover. A DrawablePath moves its bounds around each new path, and
// every move asks whether the window is showing, which on Linux is a round
// trip to the X server; a path equal to the one shown repaints nothing.
class LivePath : public juce::Component
{
public:
    LivePath() = default;

    void setPath (const juce::Path& newPath);
    // For a path known to differ from the one shown only inside changedArea
    // (in the parent's coordinates): repaints that area and whatever the
    // drawn bounds gained or lost, instead of both paths' whole bounds. A
    // path with a stroke of its own falls back to setPath, since its stroke
    // may change beyond the area.
    void setPath (const juce::Path& newPath, juce::Rectangle<float> changedArea);
    const juce::Path& getPath() const noexcept { return path; }

    void setFill (const juce::FillType& fill);
    void setStrokeFill (const juce::FillType& fill);
    void setStrokeThickness (float thickness);

    // What it draws, in its parent's coordinates (as DrawableShape's).
    juce::Rectangle<float> getDrawableBounds() const;

    void paint (juce::Graphics&) override;
    bool hitTest (int x, int y) override;
    void parentHierarchyChanged() override;
    void parentSizeChanged() override;

private:
    bool isStrokeVisible() const noexcept;
    void rebuildStroke();
    void repaintDrawn();

    // Repaints where it drew before the change and where it draws after.
    template <typename Change> void redrawAfter (Change&& change)
    {
        repaintDrawn();
        change();
        rebuildStroke();
        repaintDrawn();
    }

    juce::Path path, strokePath;
    juce::FillType mainFill{ juce::Colours::black }, strokeFill{ juce::Colours::black };
    juce::PathStrokeType strokeType{ 0.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LivePath)
};
