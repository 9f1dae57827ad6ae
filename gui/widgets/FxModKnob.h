#pragma once

#include "engine/ModSourceNameTable.h"
#include "gui/editor/NqGuiBase.h"
#include "gui/lookandfeel/NqCLAF_ModKnob.h"
#include "gui/lookandfeel/NqCLAF_PopupMenu.h"

#include <functional>

class PropertyBinder;
class NQVantorAudioProcessorEditor;

// One modulation assignment of one control: which source drives it (a source
// row: 0 none, 1..56 the source id + 1) and how strongly (-1..1). Both live
// in two unit properties that the engines read; the slot is their editor. A
// left drag on its small knob sets the amount, a right click opens the menu
// of the modulators in the rack, and a modulator's drag item dropped on it
// assigns that source. It shows the source's kind colour, short name and
// polarity, blinks while the pointer rests on that source's drag item, and
// drops its assignment when the source leaves the rack.
//
// Inside an NqModulatableKnob the slot mirrors its state onto the knob's
// rings (showSlotSource, showSlotAmount); a PairOfModKnobs holds two bare.
class FxModKnob : public NqGuiBase,
                  public juce::DragAndDropTarget,
                  private juce::MultiTimer,
                  private juce::Value::Listener
{
public:
    // The amount knob: a right click opens the slot's source menu, and
    // amounts within a hair of 0.5 snap to 0.5.
    class PopupSlider : public juce::Slider
    {
    public:
        PopupSlider() = default;

        void mouseDown (const juce::MouseEvent& event) override;
        double snapValue (double attemptedValue, DragMode dragMode) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupSlider)
    };

    FxModKnob();
    ~FxModKnob() override;

    void bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& sourceProperty,
                     const juce::String& amountProperty);

    // Connects to the editor's shared values (once, when bound and inside an
    // editor), then refreshes. Panels call it once they sit in the editor.
    void connectToEditorValues();

    // Refreshes everything shown from the current source row.
    void updateFromSource();

    void setBackgroundColour (juce::Colour colour);

    // Opens the source menu (a copy of the modulation rack's) asynchronously.
    void showSourceMenu();

    // The menu showSourceMenu shows: empty outside a main panel and editor
    // or while the slot is disabled.
    juce::PopupMenu buildSourceMenu() const;

    // What the menu's result does: 0 (dismissed) nothing, r > 0 sets the
    // row to r - 1. The callback holds the slot safely: once the slot is
    // gone (a state load rebuilds the racks while the menu is open) the
    // result is ignored.
    std::function<void (int)> makeMenuCallback();

    void setSlotIndex (int index) noexcept { slotIndex = index; }
    int getSlotIndex() const noexcept { return slotIndex; }

    int getSourceRow() const { return (int) sourceSlider.getValue(); }
    double getAmount() const { return amountKnob.getValue(); }
    void setSourceRow (int row);
    void setAmount (double amount);

    bool isBound() const noexcept { return bound; }
    bool isConnected() const noexcept { return connected; }

    PopupSlider& getAmountKnob() noexcept { return amountKnob; }
    const juce::DrawablePath& getOutline() const noexcept { return outline; }

    // The kind colour of a source row (none for 0 and rows above 56).
    juce::Colour kindColour (int row) const;

    // Whether a row's source is bipolar, from the modulator switches of the
    // editor's processor.
    static int polarity (const NQVantorAudioProcessorEditor& editor, int row);

    void enablementChanged() override;
    void resized() override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override;

    enum TimerId
    {
        idleTimer = 0,
        blinkTimer = 1,
        connectTimer = 2
    };

    static constexpr int blinkStartMs = 10;
    static constexpr int blinkPeriodMs = 350;
    static constexpr int connectRetryAfterBindMs = 1000;
    static constexpr int connectRetryMs = 2000;
    static constexpr const char* tooltipText = "Modulation of this parameter. Right click to assign a modulation "
                                               "source. Left click to adjust amount.";

private:
    void timerCallback (int timerId) override;
    void valueChanged (juce::Value& value) override;
    void connect();
    void publishAmount();
    void setIndicator (int state);
    bool isSourceName (const juce::var& description) const;

    juce::SharedResourcePointer<NqCLAF_ModKnob> modKnobLook;
    juce::SharedResourcePointer<ModSourceNameTable> sourceNames;
    juce::SharedResourcePointer<NqCLAF_ModAssignMenu> menuLook;
    int slotIndex = 0;
    bool connected = false;
    bool bound = false;
    PopupSlider amountKnob;
    juce::Slider sourceSlider;
    juce::Colour backgroundColour { 0xff000000 };
    const juce::Colour assignedBoxColour { 0xff303030 };
    juce::Value refreshValue, hoveredValue, activeValue;
    juce::DrawablePath outline;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxModKnob)
};

// Two modulation slots without a knob, placed by panels beside their own
// controls; stacked (the default) or side by side.
class PairOfModKnobs : public NqGuiBase
{
public:
    PairOfModKnobs();

    // Slot i (0, 1) uses prefix + (2i + 1) for its source and prefix + (2i + 2)
    // for its amount.
    void bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix);

    void setColours (juce::Colour outlineColour, juce::Colour background);
    void clearModulation();
    void setFontSize (float size);

    void resized() override;

    juce::Colour backgroundColour;
    std::array<FxModKnob, 2> slots;
    bool horizontal = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PairOfModKnobs)
};
