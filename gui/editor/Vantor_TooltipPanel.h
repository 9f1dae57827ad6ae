#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/widgets/FrameTimer.h"

#include <functional>

// The label of the tooltip bar: every 123 ms it shows the tooltip of the
// component under the mouse, so every tooltip client of the editor appears
// in the bar without further wiring. There is no floating tooltip window.
class TooltipComponent : public juce::Label, private FrameMultiTimer
{
public:
    TooltipComponent();
    ~TooltipComponent() override;

    // The text for a component under the mouse: its tooltip, or nothing when
    // there is no component, it is no tooltip client, or a modal component
    // blocks it.
    virtual juce::String getTipFor (juce::Component* component);

    // Where the component under the mouse comes from; empty means the
    // desktop's main mouse source (tests hand in their own).
    std::function<juce::Component*()> hoveredComponentSource;

    // One poll, as the timer runs it.
    void poll() { timerCallback (0); }

    static constexpr int pollIntervalMs = 123;

private:
    void timerCallback (int timerId) override;

    juce::Component* componentUnderMouse() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipComponent)
};

// The bar along the bottom of the editor: an info icon and the tooltip text.
class Vantor_TooltipPanel : public NqGuiBase
{
public:
    Vantor_TooltipPanel();
    ~Vantor_TooltipPanel() override;

    void resized() override;

    juce::Label& getInfoLabel() noexcept { return infoLabel; }
    TooltipComponent& getTooltipLabel() noexcept { return tooltipLabel; }

private:
    juce::SharedResourcePointer<NqCLAF_InfoSvgLabel> infoLook;
    juce::SharedResourcePointer<NqCLAF_TooltipLabel> tooltipLook;
    juce::Label infoLabel;
    const juce::Colour backgroundColour;
    TooltipComponent tooltipLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vantor_TooltipPanel)
};
