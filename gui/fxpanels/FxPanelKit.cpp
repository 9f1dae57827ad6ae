/*
 * Styles the widgets of an effect unit panel and runs them from a list of control rows. The
 * FxControls functions describe a widget, its property suffix, its defaults and its value text;
 * FxKitPanel walks that list to style, bind, reset and enable the widgets, with hooks for what a
 * row cannot express. A panel has to fill controls before it calls setUpControls and before
 * bindToModel, as neither looks at rows added later. FxTempoSync swaps the free-rate controls for
 * the clock division and can have the panel laid out again.
 */
#include "gui/fxpanels/FxPanelKit.h"

#include "gui/editor/racks/FxUnitTypeTable.h"
#include "gui/filterpanels/FilterPageStyle.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "model/PropertyBinder.h"

namespace
{
    namespace Style = ComponentStyleProperties;

    // Angles in radians, clockwise from the top: from 225 degrees at the lower left to 495, which
    // is 135 at the lower right, a sweep of 270 over the top. The end has to be larger than the
    // start for that.
    constexpr float rotaryStart = 1.25f * juce::MathConstants<float>::pi;
    constexpr float rotaryEnd = 2.75f * juce::MathConstants<float>::pi;
    // About a tenth, 26 of 255. The type matters: as uint8 it selects the Colour::withAlpha that
    // takes 0 to 255, while a float would be read as 0 to 1.
    constexpr juce::uint8 faintAlpha = 0x1a;

    // Sets how velocity dragging feels without switching it on; holding ctrl, alt or command swaps
    // between the two drag modes.
    void setVelocityDrag (juce::Slider& slider, double offset)
    {
        slider.setVelocityModeParameters (1.0, 1, offset, true, juce::ModifierKeys::ctrlAltCommandModifiers);
    }

    void makeRotaryBox (juce::Slider& slider)
    {
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        // The last argument stops the drag at the ends, so the value cannot jump from one end to
        // the other.
        slider.setRotaryParameters (rotaryStart, rotaryEnd, true);
    }
} // namespace

//==============================================================================
FxPanelKit::FxPanelKit (juce::Component& ownerComponent)
    : owner (ownerComponent)
{
}

void FxPanelKit::setUpPanelLabel (juce::Label& label, const juce::String& text, juce::Colour background,
                                  juce::Colour textColour, float fontSize)
{
    FilterPageStyle::setUpCaption (
        owner, label, labelLook.get(),
        { text, juce::Justification::centredLeft, background, textColour, (double) fontSize, "Medium" });
}

// The common base of the modulatable knob set-ups. fontSize goes to the value slider as a
// property, knobFontSize to the knob itself.
void FxPanelKit::setUpModKnobWithKnobFont (NqModulatableKnob& knob, const juce::String& caption, float fontSize,
                                           float knobFontSize)
{
    owner.addAndMakeVisible (knob);
    auto& value = knob.knob;
    value.setName (caption);

    knob.setBackgroundColour (theme->getColour (5));
    value.setColour (juce::Slider::textBoxTextColourId, theme->getColour (15));
    if (knob.labelMode == 1)
        knob.label.setColour (juce::Label::textColourId, theme->getColour (15));
    value.setColour (juce::Slider::thumbColourId, theme->getColour (35).brighter (0.5f).withAlpha (faintAlpha));
    knob.setSubKnobColour (theme->getColour (13));
    knob.setFontSize (knobFontSize);

    knob.slotSizeFraction = 0.25f;
    knob.resized();
    knob.numberBoxLayout = true;
    knob.slotCount = 2;
    knob.slotsBeside = 0;

    value.setLookAndFeel (&knob.numboxLook.get());
    value.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    value.setColour (juce::Slider::textBoxBackgroundColourId, theme->getColour (14));
    value.getProperties().set ("fontface", "Medium");
    value.getProperties().set ("fontsize", (double) fontSize);

    knob.velocityOffset = theme->knobVelocityOffset;
    setVelocityDrag (value, theme->knobVelocityOffset);

    // Shows exactly the two slots now, not only at the next layout.
    knob.resized();
}

void FxPanelKit::setUpModKnob (NqModulatableKnob& knob, const juce::String& caption, float fontSize)
{
    setUpModKnobWithKnobFont (knob, caption, fontSize, modKnobFontSize);
}

void FxPanelKit::setUpModKnobSmall (NqModulatableKnob& knob, const juce::String& caption, float fontSize)
{
    setUpModKnob (knob, caption, fontSize);
}

void FxPanelKit::setUpModKnobLarge (NqModulatableKnob& knob, const juce::String& caption, const juce::String& tooltip,
                                    float fontSize)
{
    setUpModKnobWithKnobFont (knob, caption, fontSize, largeModKnobFontSize);
    knob.setKnobTooltip (tooltip);
}

void FxPanelKit::setUpRotaryKnob (juce::Slider& slider, const juce::String& name, const juce::String& tooltip,
                                  float fontSize)
{
    owner.addAndMakeVisible (slider);
    slider.setName (name);
    slider.setTooltip (tooltip);
    // setLookAndFeel takes no ownership, so the look held through the kit has to stay alive while
    // the slider uses it.
    slider.setLookAndFeel (&numboxLook.get());
    slider.getProperties().set ("outline", 1);
    slider.getProperties().set ("fontsize", (double) fontSize);
    makeRotaryBox (slider);

    slider.setColour (juce::Slider::backgroundColourId, theme->getColour (7));
    slider.setColour (juce::Slider::rotarySliderOutlineColourId, theme->getColour (3).darker (0.3f));
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff686868));
    slider.setColour (juce::Slider::thumbColourId, theme->getColour (35).brighter (0.5f).withAlpha (faintAlpha));
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffdddddd));
}

void FxPanelKit::setUpPanelButton (juce::TextButton& button, const juce::String& text)
{
    owner.addAndMakeVisible (button);
    button.setLookAndFeel (&lfoButtonLook.get());
    button.setButtonText (text);
    button.setClickingTogglesState (true);
    button.getProperties().set ("fontsize", (double) 0.85f);
    Style::setColour (button, "outlinecolor", theme->getColour (16).darker (0.5f));
    button.setColour (juce::TextButton::buttonOnColourId, theme->getColour (16));
    button.setColour (juce::TextButton::buttonColourId, theme->getColour (17));
    button.setColour (juce::TextButton::textColourOffId, theme->getColour (19));
    button.setColour (juce::TextButton::textColourOnId, theme->getColour (18).brighter (0.1f));
}

void FxPanelKit::setUpSyncButton (juce::TextButton& button, const juce::String& text, const juce::String& tooltip)
{
    owner.addAndMakeVisible (button);
    button.setButtonText (text);
    button.setLookAndFeel (&syncButtonLook.get());
    button.setClickingTogglesState (true);
    button.setTooltip (tooltip);
    button.getProperties().set ("svgname", "sync");
    Style::setColour (button, "outlinecolor", theme->getColour (16).darker (0.5f));
    button.setColour (juce::TextButton::buttonOnColourId, theme->getColour (16));
    button.setColour (juce::TextButton::buttonColourId, theme->getColour (7));
    button.setColour (juce::TextButton::textColourOffId, theme->getColour (19).darker (0.2f));
    button.setColour (juce::TextButton::textColourOnId, theme->getColour (18));
    button.getProperties().set ("reducefactor", 0.0);
}

// A rotary box with the theme's drag velocity. A null look selects the kit's number box look;
// another look stays the caller's to keep alive.
void FxPanelKit::setUpCutoffKnob (juce::Slider& slider, const juce::String& name, const juce::String& tooltip,
                                  juce::LookAndFeel* look)
{
    owner.addAndMakeVisible (slider);
    slider.setName (name);
    slider.setTooltip (tooltip);
    slider.setLookAndFeel (look != nullptr ? look : &numboxLook.get());
    slider.getProperties().set ("fontsize", (double) 0.6f);
    makeRotaryBox (slider);
    setVelocityDrag (slider, theme->knobVelocityOffset);

    slider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff000000));
    slider.setColour (juce::Slider::textBoxBackgroundColourId, theme->getColour (7));
    slider.setColour (juce::Slider::thumbColourId, theme->getColour (34).brighter (0.5f).withAlpha (faintAlpha));
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffdddddd));
}

void FxPanelKit::setUpDelayLabel (juce::Label& label, const juce::String& text, juce::Colour background,
                                  juce::Colour textColour, float fontSize)
{
    setUpPanelLabel (label, text, background, textColour, fontSize);
}

void FxPanelKit::setUpMorphButton (juce::TextButton& button, const juce::String& text, const juce::String& tooltip)
{
    owner.addAndMakeVisible (button);
    button.setButtonText (text);
    button.setLookAndFeel (&dirButtonLook.get());
    button.setClickingTogglesState (true);
    button.setTooltip (tooltip);
    button.getProperties().set ("fontsize", 1.0);
    Style::setColour (button, "outlinecolor", theme->getColour (16).darker (0.5f));
    button.setColour (juce::TextButton::buttonOnColourId, theme->getColour (16));
    button.setColour (juce::TextButton::buttonColourId, theme->getColour (7));
    button.setColour (juce::TextButton::textColourOffId, theme->getColour (19).darker (0.2f));
    button.setColour (juce::TextButton::textColourOnId, theme->getColour (18));
}

void FxPanelKit::setUpVowelSelector (juce::Slider& slider, const juce::String& name, const juce::String& tooltip,
                                     juce::LookAndFeel* look)
{
    setUpCutoffKnob (slider, name, tooltip, look);
    // Five whole steps, 0 to 4. bindControl hands the row's own range to the binder later, so a
    // row for this slider should carry the same one.
    slider.setRange (0.0, 4.0, 1.0);
}

//==============================================================================
FxControl FxControl::withRange (juce::NormalisableRange<double> r) const
{
    auto copy = *this;
    copy.range = r;
    return copy;
}

FxControl FxControl::withCaptionLabel (juce::Component& label) const
{
    auto copy = *this;
    // Kept as a plain pointer, so the label has to outlive the row. powerStateChanged enables and
    // disables it together with the widget.
    copy.companions.push_back (&label);
    return copy;
}

// bindControl reads the flag for toggles and sync toggles; it plays no part there for the other
// kinds.
FxControl FxControl::withoutUndo() const
{
    auto copy = *this;
    copy.undo = false;
    return copy;
}

// Finds the slider behind the row: the inner one of a modulatable knob, the widget itself for a
// number box, null for toggles and choices or when the widget is not of the type its kind
// promises.
juce::Slider* FxControl::valueSlider() const
{
    if (kind == Kind::modKnob)
        if (auto* knob = dynamic_cast<NqModulatableKnob*> (widget))
            return &knob->knob;
    if (kind == Kind::numberBox)
        return dynamic_cast<juce::Slider*> (widget);
    return nullptr;
}

namespace FxControls
{
    namespace
    {
        // Fills the fields that the kinds share; slotLetter, range, companions, undo and
        // bindChoice keep their defaults until a caller sets them. bindDefault goes to the binder,
        // resetValue is what resetToDefaults writes, and the two may differ.
        FxControl makeRow (FxControl::Kind kind, juce::Component& widget, const juce::String& suffix,
                       const juce::String& caption, const juce::String& tooltip, float bindDefault, double resetValue,
                       FxValueTexts::ValueText text = {}, bool bipolar = false)
        {
            FxControl c;
            c.kind = kind;
            c.suffix = suffix;
            c.widget = &widget;
            c.caption = caption;
            c.tooltip = tooltip;
            c.bindDefault = bindDefault;
            c.resetValue = resetValue;
            c.text = std::move (text);
            c.bipolar = bipolar;
            return c;
        }
    } // namespace

    // The letter comes without a digit: resetToDefaults adds 0 for the value and 1 to 4 for the
    // slots.
    FxControl modKnob (NqModulatableKnob& knob, const juce::String& letter, const juce::String& caption,
                       const juce::String& tooltip, float bindDefault, double resetValue, FxValueTexts::ValueText text,
                       bool bipolar)
    {
        return makeRow (FxControl::Kind::modKnob, knob, letter, caption, tooltip, bindDefault, resetValue, std::move (text),
                    bipolar);
    }

    // A knob that names another letter for its slots; bindControl passes prefix + slotLetter on to
    // it. The row carries no tooltip.
    FxControl sharedSlotKnob (NqModulatableKnob& knob, const juce::String& letter, const juce::String& slotLetter,
                              const juce::String& caption, float bindDefault, double resetValue,
                              juce::NormalisableRange<double> range, FxValueTexts::ValueText text)
    {
        auto c = modKnob (knob, letter, caption, {}, bindDefault, resetValue, std::move (text));
        c.slotLetter = slotLetter;
        c.range = range;
        return c;
    }

    FxControl numberBox (juce::Slider& slider, const juce::String& suffix, const juce::String& caption,
                         const juce::String& tooltip, float bindDefault, double resetValue,
                         FxValueTexts::ValueText text, bool bipolar)
    {
        return makeRow (FxControl::Kind::numberBox, slider, suffix, caption, tooltip, bindDefault, resetValue,
                    std::move (text), bipolar);
    }

    FxControl toggle (juce::Button& button, const juce::String& suffix, const juce::String& caption,
                      const juce::String& tooltip, bool bindDefault, bool resetValue)
    {
        return makeRow (FxControl::Kind::toggle, button, suffix, caption, tooltip, bindDefault ? 1.0f : 0.0f,
                    resetValue ? 1.0 : 0.0);
    }

    FxControl syncToggle (juce::TextButton& button, const juce::String& suffix, const juce::String& tooltip,
                          bool bindDefault, bool resetValue)
    {
        auto c = toggle (button, suffix, "sync", tooltip, bindDefault, resetValue);
        // Changed after toggle() has filled the row, so that setUpControls gives it the sync look;
        // that path casts to TextButton, hence the narrower parameter type.
        c.kind = FxControl::Kind::syncToggle;
        return c;
    }

    // The widget binds itself through the given function, which receives the unit tree, the binder
    // and the full property name. bindDefault starts out as resetValue, though bindControl does
    // not read it for this kind.
    FxControl choice (juce::Component& widget, const juce::String& suffix, double resetValue,
                      std::function<void (juce::ValueTree&, PropertyBinder&, const juce::String&)> bind)
    {
        auto c = makeRow (FxControl::Kind::choice, widget, suffix, {}, {}, (float) resetValue, resetValue);
        c.bindChoice = std::move (bind);
        return c;
    }

    FxControl clockRow (ClockTypeButton2& row, const juce::String& suffix, int bindDefault, int resetValue)
    {
        // Holds the row by reference, so the row has to outlive the control. The default used for
        // binding is the captured copy; setting the field below just keeps the description in
        // line.
        auto c = choice (row, suffix, (double) resetValue,
                         [&row, bindDefault] (juce::ValueTree& tree, PropertyBinder& binder, const juce::String& p)
                         { row.bindToTree (tree, binder, p, bindDefault); });
        c.bindDefault = (float) bindDefault;
        return c;
    }

    // The row binds with its own default of 0, whatever resetValue says.
    FxControl modeRow (FxModeRow& row, const juce::String& suffix, double resetValue)
    {
        return choice (row, suffix, resetValue,
                       [&row] (juce::ValueTree& tree, PropertyBinder& binder, const juce::String& p)
                       { row.bindToTree (tree, p, binder); });
    }

    // A separate overload because FxModeRow and FxFilterModeRow come from different instantiations
    // of the row template and so share no base with this bindToTree.
    FxControl modeRow (FxFilterModeRow& row, const juce::String& suffix, double resetValue)
    {
        return choice (row, suffix, resetValue,
                       [&row] (juce::ValueTree& tree, PropertyBinder& binder, const juce::String& p)
                       { row.bindToTree (tree, p, binder); });
    }

    FxControl waveRow (ChorusWaveButton& row, const juce::String& suffix, float bindDefault, double resetValue)
    {
        auto c = choice (row, suffix, resetValue,
                         [&row, bindDefault] (juce::ValueTree& tree, PropertyBinder& binder, const juce::String& p)
                         { row.bindToTree (tree, binder, p, bindDefault); });
        c.bindDefault = bindDefault;
        return c;
    }
} // namespace FxControls

//==============================================================================
FxTempoSync::FxTempoSync (juce::Button& toggle, ClockTypeButton2& row, NqModulatableKnob& knob,
                          std::vector<juce::Component*> freeRateControls)
    : syncToggle (toggle)
    , clockRow (row)
    , divisionKnob (knob)
    , freeControls (std::move (freeRateControls))
{
    // Listening to the value rather than to clicks also catches changes made in code, such as
    // those of a binding.
    syncToggle.getToggleStateValue().addListener (this);
}

FxTempoSync::~FxTempoSync()
{
    stopTimer();
    // The toggle is still used here, so it has to be destroyed after this object.
    syncToggle.getToggleStateValue().removeListener (this);
}

// Shows either the clock division or the free-rate controls. The constructor does not call it, so
// visibility stays untouched until a first call or a change of the toggle.
void FxTempoSync::update()
{
    const auto on = isSynced();
    divisionKnob.setVisible (on);
    clockRow.setVisible (on);
    for (auto* c : freeControls)
        c->setVisible (! on);

    if (on)
        startTimer (syncOnRepaintMs);

    // Last, so that a layout run from here sees the new visibility.
    if (onModeChanged)
        onModeChanged();
}

void FxTempoSync::clockTypeChanged()
{
    startTimer (clockRepaintMs);
}

void FxTempoSync::valueChanged (juce::Value&)
{
    update();
}

void FxTempoSync::timerCallback()
{
    stopTimer();
    divisionKnob.knob.repaint();
}

//==============================================================================
FxKitPanel::FxKitPanel (int type, FxDataHandler& data)
    : FX_UnitPanelBase (type, data)
{
    // The type has to be in the table; createFxUnitPanel checks that before it builds a panel.
    const auto& entry = FxUnitTypeTable::entry (type);
    presetExtension = entry.presetExtension;
    panelHeightFactor = entry.widthFactor;
    // A detached tree for now; bindToModel either attaches it or replaces it with a stored one.
    unitTree = juce::ValueTree (prefix);

    setUpTitleLabel (titleLabel, entry.title, accentColour, theme->getColour (8), 0.85f);
    applyUnitColour();
}

FxKitPanel::~FxKitPanel() = default;

void FxKitPanel::useTempoSync (FxTempoSync& sync)
{
    // Not owned; handleCommandMessage uses it later, so the sync object has to live as long as the
    // panel handles messages.
    tempoSync = &sync;
    // A handler that is already set stays in place, and then has to run the layout itself if it
    // needs one.
    if (! sync.onModeChanged)
        sync.onModeChanged = [this] { resized(); };
}

void FxKitPanel::setUpControls (float knobFontSize, float boxFontSize)
{
    for (auto& c : controls)
    {
        // The static casts below rely on the FxControls functions, which pair a kind with its
        // widget type.
        switch (c.kind)
        {
        case FxControl::Kind::modKnob:
        {
            auto& knob = *static_cast<NqModulatableKnob*> (c.widget);
            kit.setUpModKnob (knob, c.caption, knobFontSize);
            if (c.tooltip.isNotEmpty())
                knob.setKnobTooltip (c.tooltip);
            break;
        }
        case FxControl::Kind::numberBox:
            kit.setUpRotaryKnob (*static_cast<juce::Slider*> (c.widget), c.caption, c.tooltip, boxFontSize);
            break;
        case FxControl::Kind::toggle:
            // A toggle may be another type of button, which is just shown and gets neither caption
            // nor tooltip here.
            if (auto* button = dynamic_cast<juce::TextButton*> (c.widget))
            {
                kit.setUpPanelButton (*button, c.caption);
                button->setTooltip (c.tooltip);
            }
            else
            {
                addAndMakeVisible (c.widget);
            }
            break;
        case FxControl::Kind::syncToggle:
            kit.setUpSyncButton (*static_cast<juce::TextButton*> (c.widget), c.caption, c.tooltip);
            break;
        case FxControl::Kind::choice:
            addAndMakeVisible (c.widget);
            break;
        }
    }
}

void FxKitPanel::bindControl (const FxControl& c, PropertyBinder& binder)
{
    const auto property = prefix + (c.kind == FxControl::Kind::modKnob ? c.suffix + "0" : c.suffix);

    switch (c.kind)
    {
    case FxControl::Kind::modKnob:
    {
        auto& knob = *static_cast<NqModulatableKnob*> (c.widget);
        // Takes the bare suffix, without the digit of the value property. An empty slotLetter is
        // passed on as an empty name rather than as the prefix alone.
        knob.bindToTree (unitTree, binder, prefix + c.suffix, c.bindDefault, c.range,
                         c.slotLetter.isEmpty() ? juce::String() : prefix + c.slotLetter);
        break;
    }
    case FxControl::Kind::numberBox:
        binder.bindSlider (unitTree, property, c.bindDefault, c.range, *static_cast<juce::Slider*> (c.widget));
        break;
    case FxControl::Kind::toggle:
    case FxControl::Kind::syncToggle:
        binder.bindButton (unitTree, property, c.bindDefault != 0.0f, *static_cast<juce::Button*> (c.widget), c.undo);
        break;
    case FxControl::Kind::choice:
        if (c.bindChoice)
            c.bindChoice (unitTree, binder, property);
        break;
    }

    // Null for toggles and choices. The repaint at the end is needed because assigning the text
    // function does not redraw the value.
    if (auto* slider = c.valueSlider())
    {
        if (c.text)
            slider->textFromValueFunction = c.text;
        if (c.bipolar)
            slider->getProperties().set ("biflag", 1.0);
        if (c.tooltip.isNotEmpty())
            slider->setTooltip (c.tooltip);
        slider->repaint();
    }
}

// Settles the unit's tree first and binds afterwards, because bindings made earlier could hang on
// the detached tree from the constructor. A stored child named prefix wins over that tree;
// otherwise the new one is appended, outside the undo history.
void FxKitPanel::bindToModel (juce::ValueTree fxMainTree, PropertyBinder& binder)
{
    const auto existing = fxMainTree.getChildWithName (prefix);
    if (existing.isValid())
        unitTree = existing;
    else
        fxMainTree.appendChild (unitTree, nullptr);

    binder.bindButton (unitTree, prefix + "a0", true, powerButton, true);
    binder.bindButton (unitTree, prefix + "z0", false, minimiseButton, true);

    for (const auto& c : controls)
        bindControl (c, binder);

    bindExtras (binder);

    // The slot properties of knobs that own their slots go on the preset exclusion list.
    for (const auto& suffix : slotSuffixes())
        addExcludedPresetSuffix (suffix);

    bindCtrlSeqTarget (unitTree, prefix, binder);
    copyExistingProperties (unitTree, fxMainTree);

    // A negative delay switches the recheck off.
    if (powerRefreshDelayMs >= 0)
        powerRecheck.start (powerRefreshDelayMs, [this] { powerStateChanged(); });
}

// Writes straight to the tree without undo. Rows without slots of their own come first, then value
// and four cleared slots for the others: a suffix b writes its reset value to b0 and 0 to b1
// through b4. resetExtras runs last and can override what was written.
void FxKitPanel::resetToDefaults()
{
    const auto write = [this] (const juce::String& suffix, const juce::var& value)
    { unitTree.setProperty (prefix + suffix, value, nullptr); };

    write ("0", 0);
    write ("a0", 1.0);
    write ("z0", 0.0);

    for (const auto& c : controls)
        if (! c.ownsSlots())
            write (c.kind == FxControl::Kind::modKnob ? c.suffix + "0" : c.suffix, c.resetValue);

    for (const auto& c : controls)
    {
        if (! c.ownsSlots())
            continue;

        write (c.suffix + "0", c.resetValue);
        for (int i = 1; i <= 4; ++i)
            write (c.suffix + juce::String (i), 0.0);
    }

    resetExtras();
}

// Passes the power state to the widgets and their companions. The power and minimise buttons are
// bound apart from the rows, so this leaves them usable while the unit is off.
void FxKitPanel::powerStateChanged()
{
    const auto on = powerButton.getToggleState();

    for (const auto& c : controls)
    {
        for (auto* companion : c.companions)
            companion->setEnabled (on);
        c.widget->setEnabled (on);
    }

    ctrlSeqTarget.setEnabled (on);
    powerExtras (on);
}

void FxKitPanel::handleCommandMessage (int commandId)
{
    if (commandId == ClockTypeButton2::clockChangedCommand && tempoSync != nullptr)
        tempoSync->clockTypeChanged();
}

// Matches the suffix as the row holds it, so a modulatable knob is found by its bare letter,
// without the 0. The pointer leads into controls and may dangle once a row is added.
const FxControl* FxKitPanel::findControl (const juce::String& suffix) const
{
    for (const auto& c : controls)
        if (c.suffix == suffix)
            return &c;
    return nullptr;
}

// A knob with suffix b that owns its slots adds b1, b2, b3 and b4; its value b0 is left out.
juce::StringArray FxKitPanel::slotSuffixes() const
{
    juce::StringArray result;
    for (const auto& c : controls)
        if (c.ownsSlots())
            for (int i = 1; i <= 4; ++i)
                result.add (c.suffix + juce::String (i));
    return result;
}

void FxKitPanel::addCaptionedKnob (juce::Label& caption, NqModulatableKnob& knob, const CaptionedKnob& row,
                                   float captionFontSize)
{
    kit.setUpPanelLabel (caption, row.caption, theme->getColour (5), theme->getColour (15), captionFontSize);
    caption.setJustificationType (juce::Justification::centredLeft);

    // The caption becomes a companion of the row, so it is enabled and disabled together with the
    // knob. The knob itself is styled later, in setUpControls.
    controls.push_back (FxControls::modKnob (knob, row.letter, row.caption, row.tooltip, row.bindDefault,
                                             row.resetValue, row.text, row.bipolar)
                            .withCaptionLabel (caption));
}

void FxKitPanel::addExcludedPresetSuffix (const juce::String& suffix)
{
    // Checked first so that a second bind or an overlapping suffix adds no duplicate.
    if (std::find (excludedPresetSuffixes.begin(), excludedPresetSuffixes.end(), suffix) ==
        excludedPresetSuffixes.end())
        excludedPresetSuffixes.push_back (suffix);
}
