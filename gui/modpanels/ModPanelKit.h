#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>
#include <vector>

class GuiColourTheme;
class NqModulatableKnob;
class PropertyBinder;

// What the modulator unit panels share: one table row per control, from
// which binding, "Initialize" and the preset-exclusion list are all made, the
// value texts of their knobs and the styling of their switches, captions and
// knobs.
namespace ModPanelKit
{
    using ValueText = juce::String (*) (double);

    // One control of a unit. Its value lives in prefix + letter + "0"; a knob's
    // modulation slots in letter "1" .. letter (2 x slots). A switch (no text)
    // is bound to a button with undo; a knob to an NqModulatableKnob over 0..1
    // unless the panel binds it itself.
    struct Control
    {
        juce::String letter;
        juce::String caption;
        juce::String tooltip;
        float defaultValue = 0.0f; // what the binder writes into a new unit
        double resetValue = 0.0;   // what "Initialize" writes
        ValueText text = nullptr;  // nullptr: a switch
        bool bipolar = false;      // drawn from the centre ("biflag" 1.0)
        int slots = 0;             // modulation slots of a knob: 1 or 2
        double minimum = 0.0;      // a knob's range is minimum..1

        bool isSwitch() const noexcept { return text == nullptr && slots == 0; }
        juce::String valueSuffix() const { return letter + "0"; }
    };

    // Binds a switch row's button (undoable, default from the row) and sets its tooltip.
    void bindSwitch (juce::Button& button, juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix,
                     const Control& control);

    // Sets the knob's slot count, binds value and slots over minimum..1, installs
    // the text, the tooltip and "biflag".
    void bindKnob (NqModulatableKnob& knob, juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix,
                   const Control& control);

    // The slot suffixes of the controls ("l1", "l2", ...), appended to list.
    void appendSlotSuffixes (std::vector<juce::String>& list, std::initializer_list<const Control*> controls);

    // Writes unit properties as numbers through the undo manager, in the order given.
    class ResetWriter
    {
    public:
        ResetWriter (juce::ValueTree tree, juce::String prefix, juce::UndoManager* undoManager);

        ResetWriter& set (const juce::String& suffix, double value);
        // The control's value, then 0 into each of its slot properties.
        ResetWriter& control (const Control& control);
        // 0 into suffix stem + "1" .. stem + count.
        ResetWriter& clearSlots (const juce::String& stem, int count);

    private:
        juce::ValueTree tree;
        const juce::String prefix;
        juce::UndoManager* undoManager;
    };

    //==========================================================================
    // What a control bound to a unit property shows for value: a finite value
    // the control can set is shown as it is, anything else (a damaged state,
    // a property changed after the load) as the model hands it to the engine.
    double engineValue (const juce::Slider& control, const juce::String& propertyName, double value);

    // A value-to-text function that writes engineValue with text.
    std::function<juce::String (double)> engineValueText (const juce::Slider& control, const juce::String& propertyName,
                                                          ValueText text);

    // Value texts. Numbers as juce::String writes a double.
    juce::String wholeHundred (double v);   // floor(100 v): "100"
    juce::String percent (double v);        // floor(100 v) "%": "25%"
    juce::String bipolarHundred (double v); // "+" above 0.5, floor(200 v - 100): "+100", "0", "-100"
    juce::String degrees (double v);        // floor(360 v)

    //==========================================================================
    // Styling shared by the modulator panels.

    // A switch of a modulator body ("Bi", "Lin", "Ext", ...): added visible,
    // toggling, in the option-button look, with its tooltip.
    void setUpSwitch (juce::Component& owner, juce::TextButton& button, juce::LookAndFeel& look,
                      const GuiColourTheme& theme, const juce::String& text, const juce::String& tooltip);

    // The "Show" toggle of a unit's extra column: added visible, toggling,
    // in the given (circle-arrow) look.
    void setUpShowButton (juce::Component& owner, juce::TextButton& button, juce::LookAndFeel& look,
                          const GuiColourTheme& theme);

    // A caption label on a theme colour 5 field in theme colour 15.
    void setUpCaption (juce::Component& owner, juce::Label& label, juce::LookAndFeel& look, const GuiColourTheme& theme,
                       const juce::String& text, double fontSize, const juce::String& face);

    struct KnobStyle
    {
        juce::Colour accent;   // the thumb is accent.brighter (0.5) at alpha 26
        float fontSize = 1.6f; // NqModulatableKnob::setFontSize
        double textSize = 0.8; // the dial's "fontsize", written last
        int slots = 1;
        float slotSizeFraction = 0.25f;
        bool numberBoxLayout = false; // compact layout, slots below, number-box look
    };

    // A knob of a modulator body: added visible, grey body, light value text,
    // velocity drag with the theme's offset.
    void setUpKnob (juce::Component& owner, NqModulatableKnob& knob, const GuiColourTheme& theme,
                    const KnobStyle& style);
} // namespace ModPanelKit
