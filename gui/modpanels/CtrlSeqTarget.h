#pragma once

#include "engine/ModSourceNameTable.h"
#include "gui/widgets/FrameTimer.h"
#include "gui/widgets/OwnedDelay.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PropertyBinder;

// The small box at the bottom of every rack unit's header that names the
// CTRL SEQ track (1 to 16) driving the unit, or "--" for none. A track is
// assigned by dropping a track handle ("tsq1" .. "tsq16") on the box or from
// its right-click menu (1000 "Clear", 1001 .. 1016 "Track1" .. "Track16").
// The track lives in a hidden slider bound to the unit property
// prefix + "0". While a track handle is hovered, boxes of that track blink.
class CtrlSeqTarget : public juce::Component,
                      public juce::DragAndDropTarget,
                      private FrameMultiTimer,
                      private juce::Value::Listener
{
public:
    CtrlSeqTarget();
    ~CtrlSeqTarget() override;

    // Binds the track to a unit property (default 0, with undo); one second
    // later the box follows the editor's hovered-track value.
    void bindToTree (juce::ValueTree unitTree, PropertyBinder& binder, const juce::Identifier& property);

    int getTrack() const;

    // Sets the track as a menu choice or a drop does: the property follows,
    // the box redraws and the unit refreshes its dependent controls.
    void assignTrack (int track);

    // Handles a menu result: 1000 + n assigns track n (0 = none); any other
    // result changes nothing.
    void handleMenuResult (int result);

    juce::PopupMenu buildTrackMenu() const;

    void updateDisplay();

    const juce::Slider& getTrackSlider() const noexcept { return trackSlider; }
    const juce::DrawablePath& getNumberPath() const noexcept { return numberPath; }
    const juce::DrawablePath& getHighlightPath() const noexcept { return highlightPath; }
    juce::String getShownText() const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void enablementChanged() override;
    void resized() override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails&) override {}
    void itemDragExit (const SourceDetails&) override {}
    void itemDropped (const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    static constexpr juce::uint32 boxArgb = 0xff006cfa;

private:
    void timerCallback (int timerId) override;
    void valueChanged (juce::Value& value) override;
    void linkHoveredTrack();
    void notifyUnit();

    juce::SharedResourcePointer<ModSourceNameTable> sourceNames;
    juce::Slider trackSlider;
    juce::DrawablePath backgroundPath, bracketPath, numberPath, highlightPath;
    const juce::Colour boxColour{ boxArgb };
    juce::Value hoveredTrack;

    OwnedDelay hoverLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CtrlSeqTarget)
};
