/*
 * Carries out the shared wiring of modulator panels: binding, resetting, value texts and styling.
 * A Control row is the common source, and binding, the slot list and ResetWriter all build
 * property names from its letter, so a changed letter moves all three together. The value texts
 * pass through engineValue before they are formatted. Styling and binding both write a knob's slot
 * count and tooltip or layout settings, so the later call decides what they share.
 */
#include "gui/modpanels/ModPanelKit.h"

#include "gui/filterpanels/FilterPageStyle.h"
#include "gui/filterpanels/FilterPageTexts.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/lookandfeel/GuiColourTheme.h"
#include "gui/widgets/NqModulatableKnob.h"
#include "model/ModDataHandler.h"
#include "model/PropertyBinder.h"

#include <cmath>

namespace ModPanelKit
{
    void bindSwitch (juce::Button& button, juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix,
                     const Control& control)
    {
        // The row's float default becomes on or off here: 1.0 is on, while exactly 0.5 is off.
        binder.bindButton (tree, prefix + control.valueSuffix(), control.defaultValue > 0.5f, button, true);
        button.setTooltip (control.tooltip);
    }

    void bindKnob (NqModulatableKnob& knob, juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix,
                   const Control& control)
    {
        // Replaces the count that setUpKnob took from its style, so the row decides when binding
        // follows styling.
        knob.slotCount = control.slots;
        // The knob gets the stem without a digit, while the text below needs the full value name:
        // prefix "p" and letter "l" give "pl" here and "pl0" there.
        knob.bindToTree (tree, binder, prefix + control.letter, control.defaultValue, { control.minimum, 1.0 }, {});

        if (control.bipolar)
            knob.knob.getProperties().set ("biflag", 1.0);

        // The function refers to the slider that stores it. A row without a text yields an empty
        // function, and juce::Slider then formats the number itself.
        knob.knob.textFromValueFunction = engineValueText (knob.knob, prefix + control.valueSuffix(), control.text);
        knob.setKnobTooltip (control.tooltip);
    }

    void appendSlotSuffixes (std::vector<juce::String>& list, std::initializer_list<const Control*> controls)
    {
        // Two names per slot: letter "l" with 2 slots adds "l1" to "l4". A row with 0 slots adds
        // nothing, and the value's own "0" name is left out.
        for (const auto* control : controls)
            for (int i = 1; i <= 2 * control->slots; ++i)
                list.push_back (control->letter + juce::String (i));
    }

    //==========================================================================
    ResetWriter::ResetWriter (juce::ValueTree treeToUse, juce::String prefixToUse, juce::UndoManager* um)
        : tree (std::move (treeToUse))
        , prefix (std::move (prefixToUse))
        , undoManager (um)
    {
    }

    ResetWriter& ResetWriter::set (const juce::String& suffix, double value)
    {
        // A juce::ValueTree is a handle to shared data, so this changes the caller's tree. With a
        // null undo manager the write still happens but can't be undone.
        tree.setProperty (prefix + suffix, value, undoManager);
        return *this;
    }

    ResetWriter& ResetWriter::control (const Control& c)
    {
        // Uses resetValue, not defaultValue, so "Initialize" may give something other than a new
        // unit has.
        set (c.valueSuffix(), c.resetValue);
        return clearSlots (c.letter, 2 * c.slots);
    }

    ResetWriter& ResetWriter::clearSlots (const juce::String& stem, int count)
    {
        // Counting starts at 1, which leaves the value in stem + "0" alone; a count of 0 writes
        // nothing.
        for (int i = 1; i <= count; ++i)
            set (stem + juce::String (i), 0.0);
        return *this;
    }

    //==========================================================================
    double engineValue (const juce::Slider& control, const juce::String& propertyName, double value)
    {
        // Both bounds are inclusive, and a value that passes keeps its full double precision
        // instead of going through float.
        if (std::isfinite (value) && value >= control.getMinimum() && value <= control.getMaximum())
            return value;

        // Reached by NaN, infinity and values outside the control's range, for example 1.5 on a
        // 0..1 knob. The property name selects the limit, so it must be the full name with prefix
        // and "0".
        return (double) ModDataHandler::limitProperty (propertyName, (float) value);
    }

    std::function<juce::String (double)> engineValueText (const juce::Slider& control, const juce::String& propertyName,
                                                          ValueText text)
    {
        if (text == nullptr)
            return {};

        // The control is held by reference and must outlive the function; name and text are
        // copied. The range is read at each call, so a later change of it is followed.
        return [&control, propertyName, text] (double value)
        { return text (engineValue (control, propertyName, value)); };
    }

    //==========================================================================
    juce::String wholeHundred (double v)
    {
        return FilterPageTexts::percent (v);
    }
    juce::String percent (double v)
    {
        // The shared helper returns the digits alone, so 0.25 arrives as "25" and the sign is
        // added here.
        return FilterPageTexts::percent (v) + "%";
    }
    juce::String bipolarHundred (double v)
    {
        return FilterPageTexts::bipolarPercent (v);
    }
    juce::String degrees (double v)
    {
        // Rounds down: 0.25 shows 90, and 0.999 gives 359.64 and shows 359.
        return FilterPageTexts::number (std::floor (360.0 * v));
    }

    //==========================================================================
    void setUpSwitch (juce::Component& owner, juce::TextButton& button, juce::LookAndFeel& look,
                      const GuiColourTheme& theme, const juce::String& text, const juce::String& tooltip)
    {
        owner.addAndMakeVisible (button);
        button.setButtonText (text);
        // The button doesn't own the look, so it has to be detached with nullptr before the look
        // is destroyed, as ~ModKnobGroup does for its labels.
        button.setLookAndFeel (&look);
        // Without this a click would leave the toggle state as it was, and the "on" colours would
        // not appear.
        button.setClickingTogglesState (true);
        button.setTooltip (tooltip);
        // juce::TextButton has no colour id for an outline, hence the named style property.
        ComponentStyleProperties::setColour (button, "outlinecolor", theme.getColour (16).darker (0.6f));
        button.setColour (juce::TextButton::buttonOnColourId, theme.getColour (16));
        button.setColour (juce::TextButton::buttonColourId, theme.getColour (17));
        button.setColour (juce::TextButton::textColourOffId, theme.getColour (19));
        button.setColour (juce::TextButton::textColourOnId, theme.getColour (18));
    }

    void setUpShowButton (juce::Component& owner, juce::TextButton& button, juce::LookAndFeel& look,
                          const GuiColourTheme& theme)
    {
        owner.addAndMakeVisible (button);
        button.setButtonText ("Show");
        button.setClickingTogglesState (true);
        button.setColour (juce::TextButton::buttonOnColourId, theme.getColour (16));
        button.setColour (juce::TextButton::buttonColourId, theme.getColour (17));
        // The text colours differ from setUpSwitch: 19 is the "on" text here but the "off" text
        // there, and "off" is black whatever the theme.
        button.setColour (juce::TextButton::textColourOnId, theme.getColour (19));
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff000000));
        button.setLookAndFeel (&look);
        button.setTooltip ("Shows extra parameters");
    }

    void setUpCaption (juce::Component& owner, juce::Label& label, juce::LookAndFeel& look, const GuiColourTheme& theme,
                       const juce::String& text, double fontSize, const juce::String& face)
    {
        // The settings are filled by position, and the two theme colours could be swapped without
        // a compile error: field first, then text.
        FilterPageStyle::setUpCaption (
            owner, label, look,
            { text, juce::Justification::centredLeft, theme.getColour (5), theme.getColour (15), fontSize, face });
    }

    void setUpKnob (juce::Component& owner, NqModulatableKnob& knob, const GuiColourTheme& theme,
                    const KnobStyle& style)
    {
        owner.addAndMakeVisible (knob);
        knob.slotCount = style.slots;
        knob.slotSizeFraction = style.slotSizeFraction;
        knob.numberBoxLayout = style.numberBoxLayout;
        knob.slotsBeside = 0;

        auto& slider = knob.knob;
        knob.setBackgroundColour (theme.getColour (5));
        slider.setColour (juce::Slider::textBoxTextColourId, theme.getColour (15));
        knob.label.setColour (juce::Label::textColourId, theme.getColour (15));
        // The cast selects the withAlpha overload that counts 0 to 255, making 26 about 10 %
        // opaque; a plain int would be ambiguous with the float overload.
        slider.setColour (juce::Slider::thumbColourId, style.accent.brighter (0.5f).withAlpha ((juce::uint8) 26));
        knob.setSubKnobColour (theme.getColour (13));
        knob.setFontSize (style.fontSize);

        // The look is reached through the knob itself, so the caller supplies none. Without the
        // number-box layout the slider's look isn't touched here.
        if (style.numberBoxLayout)
            slider.setLookAndFeel (&knob.numboxLook.get());

        slider.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        slider.setColour (juce::Slider::textBoxBackgroundColourId, theme.getColour (14));
        slider.getProperties().set ("fontface", "Medium");
        // Has to stay after setFontSize, so that the style's textSize is what "fontsize" holds in
        // the end.
        slider.getProperties().set ("fontsize", style.textSize);

        knob.velocityOffset = theme.knobVelocityOffset;
        // Sensitivity 1.0, a threshold of 1 pixel and the theme's offset. The true lets the user
        // hold ctrl, alt or command to swap between velocity and absolute dragging; shift isn't
        // among the keys. This call sets parameters only, while the mode itself is chosen by
        // setVelocityBasedMode.
        slider.setVelocityModeParameters (1.0, 1, theme.knobVelocityOffset, true,
                                          static_cast<juce::ModifierKeys::Flags> (juce::ModifierKeys::ctrlModifier |
                                                                                  juce::ModifierKeys::altModifier |
                                                                                  juce::ModifierKeys::commandModifier));
    }
} // namespace ModPanelKit
