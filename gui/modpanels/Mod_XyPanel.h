#pragma once

#include "gui/widgets/LivePath.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/modpanels/ModDisplayBase.h"
#include "gui/modpanels/ModKnobGroup.h"
#include "gui/modpanels/ModUnitPanel.h"
#include "gui/widgets/DdItem.h"
#include "gui/widgets/NqModulatableKnob.h"

#include <array>

// The XY pad: a handle the user drags to set the unit's X and Y, and a
// darker dot where the engine's output is (polled every 60 ms from the
// unit's XyUnitRecord while the pad shows and is enabled). The pad writes X
// and Y only through the two number boxes of its panel.
class XyDispPanel : public ModDisplayBase, private juce::AsyncUpdater
{
public:
    XyDispPanel (ModDataHandler* model, int unitIndex);
    ~XyDispPanel() override;

    void resized() override;
    void updateHandle();
    void pollOutput();

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    const juce::DrawablePath& getHandle() const noexcept { return handle; }
    const LivePath& getOutputDot() const noexcept { return outputDot; }
    // The handle's square before it is kept inside the pad.
    juce::Rectangle<float> getHandleArea() const noexcept { return handleArea; }
    bool isHandleFilled() const noexcept { return handleFilled; }
    float getMarkSize() const noexcept { return markSize; }

    static constexpr int pollIntervalMs = 60;

private:
    void poll() override { pollOutput(); }
    void activeStateChanged (bool resumed) override;
    void handleAsyncUpdate() override;

    // A square of the mark size at a position 0..1 (Y upwards), kept inside the pad.
    juce::Rectangle<float> markAt (float x, float y) const;

    ModDataHandler* model;
    const int unitIndex;
    const juce::Colour handleColour;
    float markSize = 0.0f;
    juce::Rectangle<float> handleArea;
    float lastX = 0.0f, lastY = 0.0f;
    bool outputSeen = false, pressed = false, overHandle = false, handleFilled = false;
    juce::Point<int> pressPosition;
    juce::DrawablePath frame, crosshair;
    LivePath outputDot;
    juce::DrawablePath handle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XyDispPanel)
};

// The X and Y number boxes under the pad, each with its caption and the
// drag item of its output.
class Mod_XyNumboxPanel : public ModKnobGroup<2, NqCLAF_Label>, private juce::Value::Listener
{
public:
    Mod_XyNumboxPanel();
    ~Mod_XyNumboxPanel() override;

    void bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix,
                     const juce::String& xDescription, const juce::String& yDescription);
    void resized() override;

    std::array<DdItem, 2> dragItems{ { { {}, juce::Colour (0xffb0b0b0) }, { {}, juce::Colour (0xffb0b0b0) } } };

private:
    void valueChanged (juce::Value&) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_XyNumboxPanel)
};

// The unit of one XY pad (modulator types 16 to 19); its outputs X and Y
// are two modulation sources, each with its own drag item.
class Mod_XyPanel : public ModUnitPanel
{
public:
    Mod_XyPanel (int typeId, ModDataHandler* model);

    void bindToModel (juce::ValueTree modMainTree, PropertyBinder& binder) override;
    void resetToDefaults() override;
    void powerStateChanged() override;
    void resized() override;

    static const std::array<ModPanelKit::Control, 2>& boxControls();

    static constexpr float sizeFactor = 0.7f;

    const int unitIndex;
    XyDispPanel pad;
    Mod_XyNumboxPanel numbers;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_XyPanel)
};
