#pragma once

#include "gui/editor/racks/Mod_UnitPanelBase.h"
#include "gui/modpanels/ModPanelKit.h"
#include "gui/widgets/OwnedDelay.h"

// The base of the modulator panels with a body: the identity of the unit
// (prefix, tree, preset extension, title and drag name from the modulator
// type table), the binding steps every body shares, and power handling that
// also follows power changes made by undo or a preset.
class ModUnitPanel : public Mod_UnitPanelBase, protected juce::Value::Listener
{
public:
    // sizeFactor: the unit's width in the rack over the rack's inner height;
    // the header takes the kind's colour made darker by accentDarkening.
    ModUnitPanel (int typeId, ModDataHandler* model, float sizeFactor, float accentDarkening);
    ~ModUnitPanel() override;

    juce::UndoManager* getUndoManager() const noexcept { return undoManager; }

protected:
    // Adopts the unit's child of the modulation tree or appends the panel's
    // own (through the undo manager); takes the binder's undo manager; binds
    // power and minimise; sets the drag item's description.
    void beginBinding (juce::ValueTree& modMainTree, PropertyBinder& binder);
    // Binds the CTRL SEQ box, refreshes the power state 100 ms later and
    // copies what the rack tree already holds.
    void finishBinding (juce::ValueTree& modMainTree, PropertyBinder& binder);

    // "Initialize": writes through the undo manager, each value as a number.
    ModPanelKit::ResetWriter resetWriter() { return { unitTree, prefix, undoManager }; }

    // The power button's state changed, by a click, an undo or a preset.
    void valueChanged (juce::Value& value) override;

    // From the toggle value itself: a value listener may run before the
    // button has taken the new state.
    bool isPowered() { return (bool) powerButton.getToggleStateValue().getValue(); }
    // Asks the rack to lay the units out again (a width factor changed).
    void relayoutRack();

    // A display polls only while its unit is expanded and powered.
    void enableDisplay (juce::Component& display);
    // The display as above, and every control with the power.
    void enableWithPower (juce::Component& display, std::initializer_list<juce::Component*> controls);

    // Lays out the frame and enables the display as above; false while the
    // unit is minimised, when the body is not laid out.
    bool layOutFrameAndDisplay (juce::Component& display);

    // The body area inside its margin (3 % of its height, 1 to 12 pixels),
    // one pixel shorter at the bottom.
    struct BodyInset
    {
        int left, top, width, height;
    };
    BodyInset insetBody() const;

    juce::UndoManager* undoManager = nullptr;

private:
    OwnedDelay powerRecheck;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModUnitPanel)
};
