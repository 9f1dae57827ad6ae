#pragma once

#include "gui/widgets/LivePath.h"
#include "gui/modpanels/ModDisplayBase.h"

class ModDataHandler;
class Mod_TwodLfoPanel;

// The picture of a 2-D LFO: its figure at the current "Shape" and "Size",
// and a dot at the point the engine last output. It draws nothing itself; it
// only changes the paths of its drawables. It polls the engine every 60 ms
// while it is showing and enabled; the engine's record is read field by
// field, each a relaxed atomic, never as a whole.
class TwodLfoDispPanel : public ModDisplayBase
{
public:
    TwodLfoDispPanel (ModDataHandler& model, int unitIndex);
    ~TwodLfoDispPanel() override;

    // Draws the figure again from the record (shape, Shape, Size); empty
    // while the display or its parent is disabled.
    void rebuildShape();
    // Moves the dot to the engine's last output; empty while disabled.
    void pollOutput();

    void resized() override;
    // Empties or restores curve and dot at once, and starts or stops polling.
    void enablementChanged() override;

    // The margin around the curve area for a display h high.
    static float marginFor (float height);
    // The curve's stroke width for a curve area h high.
    static float strokeFor (float areaHeight);
    // The dot for outputs x and y (-1..1) in a curve area with this margin.
    static juce::Rectangle<float> dotBounds (juce::Rectangle<float> area, float margin, float x, float y);

    juce::Rectangle<float> getCurveArea() const noexcept { return curveArea; }
    float getMargin() const noexcept { return margin; }
    const LivePath& getDot() const noexcept { return dot; }
    const juce::DrawablePath& getCurve() const noexcept { return curve; }
    const juce::DrawablePath& getFrame() const noexcept { return frame; }
    const juce::DrawablePath& getCrosshair() const noexcept { return crosshair; }

    static constexpr int pollMs = 60;
    static constexpr juce::uint32 curveArgb = 0xffa7c75d, dotArgb = 0xffd0d0d0, crosshairArgb = 0xff555555;

private:
    void poll() override { pollOutput(); }
    bool enabledWithParent() const;

    ModDataHandler& model;
    const int unitIndex;
    float margin = 1.0f;
    juce::Rectangle<float> curveArea;
    juce::DrawableComposite background;
    juce::DrawablePath frame, crosshair, curve;
    LivePath dot;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TwodLfoDispPanel)
};

// The six figures in a pop-up menu; a click sets the owner's shape and closes
// the menu. The menu owns it; it reaches its owner only through a safe
// pointer, so a unit removed while the menu is open is never touched.
class TwodShapeSelPanel2 : public juce::PopupMenu::CustomComponent
{
public:
    TwodShapeSelPanel2 (int idealWidth, int idealHeight, Mod_TwodLfoPanel* owner);
    ~TwodShapeSelPanel2() override;

    void getIdealSize (int& width, int& height) override;
    void resized() override;
    void paint (juce::Graphics& g) override;

    // What a click on figure k does.
    void choose (int shape);

    juce::ShapeButton& getButton (int shape) { return *buttons[(size_t) shape]; }

    static constexpr int numShapes = 6;

private:
    juce::SharedResourcePointer<GuiColourTheme> theme;
    const int idealWidth, idealHeight;
    std::array<std::unique_ptr<juce::ShapeButton>, numShapes> buttons;
    juce::Component::SafePointer<juce::Component> owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TwodShapeSelPanel2)
};
