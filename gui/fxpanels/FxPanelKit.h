#pragma once

#include "gui/editor/racks/FX_UnitPanelBase.h"
#include "gui/fxpanels/FxModeRow.h"
#include "gui/fxpanels/FxValueTexts.h"
#include "gui/lookandfeel/GuiColourTheme.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/lookandfeel/NqCLAF_Numbox.h"
#include "gui/lookandfeel/NqCLAF_ToggleButtons.h"
#include "gui/widgets/NqModulatableKnob.h"
#include "gui/widgets/OwnedDelay.h"
#include "gui/widgets/SelectorButtonRows.h"

#include <functional>
#include <vector>

class PropertyBinder;

//==============================================================================
// How every effect panel styles its widgets: captions, modulatable knobs
// (a number box with two modulation slots under it), plain number boxes,
// small toggles and the tempo-sync toggle. A panel (or a sub-panel of one)
// holds one kit, constructed before its widgets; the kit holds the shared
// looks the widgets are given, so they outlive them.
class FxPanelKit
{
public:
    explicit FxPanelKit (juce::Component& owner);

    // The knob's own font size each knob set-up writes before the caller's
    // font size replaces it on the same property.
    static constexpr float modKnobFontSize = 1.6f;
    static constexpr float largeModKnobFontSize = 1.7f;
    // Number boxes of most panels; the phaser's are 0.85.
    static constexpr float rotaryKnobFontSize = 0.72f;

    // A caption or value label: not editable, left-aligned, face "Medium".
    void setUpPanelLabel (juce::Label& label, const juce::String& text, juce::Colour background,
                          juce::Colour textColour, float fontSize);

    // A modulatable knob drawn as a number box with two slots in a row under
    // it; fontSize is the value text's (the panels pass 0.65).
    void setUpModKnob (NqModulatableKnob& knob, const juce::String& caption, float fontSize);
    // The same operation under the name some panels use.
    void setUpModKnobSmall (NqModulatableKnob& knob, const juce::String& caption, float fontSize);
    // The same with the larger knob font and a tooltip on the value knob.
    void setUpModKnobLarge (NqModulatableKnob& knob, const juce::String& caption, const juce::String& tooltip,
                            float fontSize);

    // A plain number box: a rotary slider without text box, dragged up and down.
    void setUpRotaryKnob (juce::Slider& slider, const juce::String& name, const juce::String& tooltip,
                          float fontSize = rotaryKnobFontSize);

    // A small toggle ("inv" and the like).
    void setUpPanelButton (juce::TextButton& button, const juce::String& text);

    // The tempo-sync toggle (the look draws the "sync" icon).
    void setUpSyncButton (juce::TextButton& button, const juce::String& text, const juce::String& tooltip);

    // A cutoff box ("HP", "LP" and other plain boxes of the drive, EQ and
    // dynamics panels), in the given look or the kit's number-box look.
    void setUpCutoffKnob (juce::Slider& slider, const juce::String& name, const juce::String& tooltip,
                          juce::LookAndFeel* look = nullptr);

    // A caption of the delay panels: the same steps as setUpPanelLabel.
    void setUpDelayLabel (juce::Label& label, const juce::String& text, juce::Colour background,
                          juce::Colour textColour, float fontSize);

    // The formant effect's "Morph" toggle: a text button in the kit's
    // direction-button look.
    void setUpMorphButton (juce::TextButton& button, const juce::String& text, const juce::String& tooltip);

    // A vowel selector box: a cutoff box limited to the five vowel indexes 0..4.
    void setUpVowelSelector (juce::Slider& slider, const juce::String& name, const juce::String& tooltip,
                             juce::LookAndFeel* look = nullptr);

    juce::Component& owner;
    juce::SharedResourcePointer<GuiColourTheme> theme;
    juce::SharedResourcePointer<NqCLAF_Label> labelLook;
    juce::SharedResourcePointer<NqCLAF_Numbox> numboxLook;
    juce::SharedResourcePointer<NqCLAF_LfoButton> lfoButtonLook;
    juce::SharedResourcePointer<NqCLAF_SyncButton> syncButtonLook;
    juce::SharedResourcePointer<NqCLAF_DirButton> dirButtonLook;

private:
    void setUpModKnobWithKnobFont (NqModulatableKnob& knob, const juce::String& caption, float fontSize,
                                   float knobFontSize);

    JUCE_DECLARE_NON_COPYABLE (FxPanelKit)
};

//==============================================================================
// One row of a panel's control table: which widget edits which unit
// property, its caption and tooltip, the default written when a bound
// property is missing, the value "Initialize" writes, its value text and
// whether it is bipolar. Binding, reset, the preset-exclusion list and the
// power greying are all generated from the table.
struct FxControl
{
    enum class Kind
    {
        modKnob,   // NqModulatableKnob: letter "c" binds "c0", slots "c1".."c4"
        numberBox, // juce::Slider bound to one suffix ("j0")
        toggle,    // juce::Button bound to one suffix
        syncToggle,
        choice // a selector row or any widget with its own bind function
    };

    Kind kind = Kind::modKnob;
    // The letter of a knob ("c") or the full suffix of any other control ("j0").
    juce::String suffix;
    juce::Component* widget = nullptr;
    juce::String caption, tooltip;
    float bindDefault = 0.0f;
    double resetValue = 0.0;
    FxValueTexts::ValueText text;
    bool bipolar = false;
    juce::NormalisableRange<double> range{ 0.0, 1.0 };
    // A knob that shows another knob's slots (a synced rate and its free
    // twin): that knob's letter. Such a knob owns no slot properties.
    juce::String slotLetter;
    // Toggles: whether a click is recorded in the undo manager.
    bool undo = true;
    // Greyed together with the control (its caption, mostly).
    std::vector<juce::Component*> companions;
    // Choice rows: binds the widget to the full property name.
    std::function<void (juce::ValueTree&, PropertyBinder&, const juce::String& property)> bindChoice;

    // Refinements, each returning the row.
    FxControl withRange (juce::NormalisableRange<double> r) const;
    FxControl withCaptionLabel (juce::Component& label) const;
    FxControl withoutUndo() const;

    // Whether the knob owns the slot properties letter + "1" .. "4".
    bool ownsSlots() const { return kind == Kind::modKnob && slotLetter.isEmpty(); }
    juce::Slider* valueSlider() const;
};

// The rows, one builder per kind.
namespace FxControls
{
    FxControl modKnob (NqModulatableKnob& knob, const juce::String& letter, const juce::String& caption,
                       const juce::String& tooltip, float bindDefault, double resetValue, FxValueTexts::ValueText text,
                       bool bipolar = false);

    // A knob with no slots of its own that shows those of slotLetter's knob.
    FxControl sharedSlotKnob (NqModulatableKnob& knob, const juce::String& letter, const juce::String& slotLetter,
                              const juce::String& caption, float bindDefault, double resetValue,
                              juce::NormalisableRange<double> range, FxValueTexts::ValueText text);

    FxControl numberBox (juce::Slider& slider, const juce::String& suffix, const juce::String& caption,
                         const juce::String& tooltip, float bindDefault, double resetValue,
                         FxValueTexts::ValueText text, bool bipolar = false);

    FxControl toggle (juce::Button& button, const juce::String& suffix, const juce::String& caption,
                      const juce::String& tooltip, bool bindDefault, bool resetValue);

    FxControl syncToggle (juce::TextButton& button, const juce::String& suffix, const juce::String& tooltip,
                          bool bindDefault = false, bool resetValue = false);

    // Selector rows of the widgets library and the effect mode rows.
    FxControl clockRow (ClockTypeButton2& row, const juce::String& suffix, int bindDefault = 0, int resetValue = 0);
    FxControl waveRow (ChorusWaveButton& row, const juce::String& suffix, float bindDefault = 0.0f,
                       double resetValue = 0.0);

    FxControl modeRow (FxModeRow& row, const juce::String& suffix, double resetValue = 0.0);
    FxControl modeRow (FxFilterModeRow& row, const juce::String& suffix, double resetValue = 0.0);

    // Any other widget: bind is called with the unit tree, the binder and
    // the full property name.
    FxControl choice (juce::Component& widget, const juce::String& suffix, double resetValue,
                      std::function<void (juce::ValueTree&, PropertyBinder&, const juce::String&)> bind);
} // namespace FxControls

//==============================================================================
// The tempo-sync block of a rate cell: while the sync toggle is on, the
// clock-type row and the division knob show and the free-rate controls
// hide. The division text is drawn again 150 ms after sync turns on and
// 100 ms after the clock row reports a new type (its command 1000 reaches
// the panel, which calls clockTypeChanged). A panel declares it after the
// widgets it names and registers it with FxKitPanel::useTempoSync.
class FxTempoSync : private juce::Value::Listener, private juce::Timer
{
public:
    FxTempoSync (juce::Button& syncToggle, ClockTypeButton2& clockRow, NqModulatableKnob& divisionKnob,
                 std::vector<juce::Component*> freeControls);
    ~FxTempoSync() override;

    bool isSynced() const { return syncToggle.getToggleState(); }
    void update();
    void clockTypeChanged();

    // Called after each switch of the mode, for the owner's layout.
    std::function<void()> onModeChanged;

    static constexpr int syncOnRepaintMs = 150, clockRepaintMs = 100;

private:
    void valueChanged (juce::Value&) override;
    void timerCallback() override;

    juce::Button& syncToggle;
    ClockTypeButton2& clockRow;
    NqModulatableKnob& divisionKnob;
    std::vector<juce::Component*> freeControls;

    JUCE_DECLARE_NON_COPYABLE (FxTempoSync)
};

//==============================================================================
// The base of the effect panels built from the kit. The constructor takes
// title, preset extension and height factor from the effect type table; a
// panel then builds its widgets with the kit and fills `controls`.
//
// bindToModel adopts or appends the unit tree, binds power ("a0") and
// minimise ("z0") with undo, then every row of the table in order (knobs
// with their slots, value texts, "biflag"), lets the panel bind its extras
// (bindExtras), adds the slot suffixes of the knobs to the preset-exclusion
// list (each once, however often the panel is bound), binds the CTRL SEQ
// box, copies the unit's existing properties and runs powerStateChanged
// powerRefreshDelayMs later (not at all when negative) if the panel still
// exists.
//
// resetToDefaults writes without undo: "0", "a0" = 1, "z0" = 0, the rows
// without slots of their own in table order, then each knob's value and its
// four slots (0).
class FxKitPanel : public FX_UnitPanelBase
{
public:
    FxKitPanel (int typeId, FxDataHandler& fxData);
    ~FxKitPanel() override;

    void bindToModel (juce::ValueTree fxMainTree, PropertyBinder& binder) override;
    void resetToDefaults() override;
    void powerStateChanged() override;
    void handleCommandMessage (int commandId) override;

    const std::vector<FxControl>& getControls() const noexcept { return controls; }
    // The kit, for sub-panels that style their widgets like the panel's.
    FxPanelKit& getKit() noexcept { return kit; }
    // The row of a suffix or letter; nullptr when the table has none.
    const FxControl* findControl (const juce::String& suffix) const;

    // Suffixes of the slots the knobs own, in table order.
    juce::StringArray slotSuffixes() const;

protected:
    // The panel's own bindings after the table's, before the CTRL SEQ box.
    virtual void bindExtras (PropertyBinder&) {}
    // The panel's own reset after the table's.
    virtual void resetExtras() {}
    // After the table's controls were enabled or greyed.
    virtual void powerExtras (bool /*on*/) {}

    // Runs the kit's set-up for every row: knobs with knobFontSize as value
    // font, number boxes with boxFontSize, toggles, the sync toggle; choice
    // rows are only added. Tooltips of the table go on the value widgets.
    void setUpControls (float knobFontSize = 0.65f, float boxFontSize = FxPanelKit::rotaryKnobFontSize);

    // The clock row's command reaches this sync block; a mode switch lays
    // the panel out again unless the block's onModeChanged is already set.
    void useTempoSync (FxTempoSync& sync);

    void addExcludedPresetSuffix (const juce::String& suffix);

    // A caption over a modulatable knob, as one row of the table: the
    // caption left-aligned in the panels' caption colours, tied to the row.
    struct CaptionedKnob
    {
        juce::String letter, caption, tooltip;
        float bindDefault = 0.0f;
        double resetValue = 0.0;
        FxValueTexts::ValueText text;
        bool bipolar = false;
    };
    void addCaptionedKnob (juce::Label& caption, NqModulatableKnob& knob, const CaptionedKnob& row,
                           float captionFontSize);

    FxPanelKit kit{ *this };
    std::vector<FxControl> controls;
    FxTempoSync* tempoSync = nullptr;
    int powerRefreshDelayMs = 100;

private:
    void bindControl (const FxControl& control, PropertyBinder& binder);

    OwnedDelay powerRecheck;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxKitPanel)
};
