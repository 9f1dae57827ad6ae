#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The drag handles that assign by drag and drop. While idle they are small
// icons; while the pointer is over them they tell the editor, so the
// matching drop targets can show themselves; a mouse drag starts a drag in
// the nearest juce::DragAndDropContainer (the editor) whose description is
// the handle's name.

// The handle of one modulation source. Its description is a source name of
// ModSourceNameTable ("LFO1" .. "MATH4"), set when its panel binds to its
// unit; an empty name is dragged like any other but no target takes it.
class DdItem : public juce::Component, public juce::SettableTooltipClient
{
public:
    DdItem (const juce::String& description, juce::Colour colour);
    ~DdItem() override;

    void setDragDescription (const juce::String& text);
    const juce::String& getDragDescription() const noexcept { return description; }

    // The idle icon's colour (the drag image keeps the constructor's).
    void setIconColour (juce::Colour newColour);
    juce::Colour getIconColour() const noexcept { return colour; }

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void enablementChanged() override;
    void resized() override;

    const juce::Image& getDragImage() const noexcept { return dragImage; }
    const juce::DrawablePath& getIconDrawable() const noexcept { return iconDrawable; }

    static constexpr float dragImageFactor = 2.2f;
    static constexpr const char* tooltipText =
        "Drag and drop this modulator to a crossed circle next to a parameter for assignment";

private:
    void updateAppearance();

    juce::String description;
    juce::Colour colour;
    const juce::Colour dragColour;
    juce::Path iconPath;
    const juce::Path dragIconPath;
    juce::Image dragImage;
    juce::DrawablePath iconDrawable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DdItem)
};

// The numbered handle of one control-sequencer track ("tsq1" .. "tsq16").
class DdItem2 : public juce::Component, public juce::SettableTooltipClient
{
public:
    DdItem2 (const juce::String& description, int trackIndex);
    ~DdItem2() override;

    const juce::String& getDragDescription() const noexcept { return description; }
    int getTrackIndex() const noexcept { return trackIndex; }

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void enablementChanged() override;
    void resized() override;

    const juce::Image& getDragImage() const noexcept { return dragImage; }
    const juce::DrawablePath& getIconDrawable() const noexcept { return iconDrawable; }
    const juce::DrawablePath& getNumberDrawable() const noexcept { return numberDrawable; }

    // Where the track number sits inside the handle.
    static juce::Rectangle<float> numberBox (juce::Rectangle<float> inner);

    // The panel that shows the handles sets the icon's colour and the track
    // number's height (a fraction of its box).
    void setIconColour (juce::Colour newColour);
    void setNumberHeightFactor (float newFactor);
    juce::Colour getIconColour() const noexcept { return colour; }

    static constexpr juce::uint32 iconArgb = 0xff1779fa;
    static constexpr juce::uint32 dragArgb = 0x99006cfa;
    static constexpr juce::uint32 numberArgb = 0xff494949;
    static constexpr float dragImageFactor = 1.0f;
    static constexpr const char* tooltipText =
        "Drag and drop this to a blue lined box left bottom of a unit panel for assignment";

private:
    void updateAppearance();

    const juce::String description;
    const int trackIndex;
    juce::Colour colour { iconArgb };
    const juce::Colour dragColour { dragArgb };
    const juce::Colour numberColour { numberArgb };
    float numberHeightFactor = 0.8f;
    juce::Path iconPath;
    const juce::Path dragIconPath;
    juce::Path numberPath;
    juce::Image dragImage;
    juce::DrawablePath iconDrawable, numberDrawable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DdItem2)
};

namespace DdItemDragImage
{
    // The drag picture of a handle w by h: the icon fitted into k x w by
    // k x h at the display scale, in colour, then brought back to logical
    // pixels, never smaller than 10 x 10.
    juce::Image build (const juce::Path& icon, juce::Colour colour, float k, int w, int h, float displayScale);

    // The scale of the main display, 1 when there is none.
    float mainDisplayScale();
}
