/*
 * Edits one modulation assignment, a source row and an amount, and lays out two such slots as a
 * pair. Both values sit in sliders that bindToTree ties to the tree; connect then links the slot
 * to the editor's shared values, which needs a bound slot with an editor among its parents. Menu
 * results, drops and vanished sources go through setSourceRow, while undo and loads arrive through
 * valueChanged. Either way updateFromSource derives label, colours and polarity from the row, and
 * publishAmount hands the amount to an enclosing NqModulatableKnob, if there is one.
 */
#include "gui/widgets/FxModKnob.h"

#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/editor/Plugin_MainPanel.h"
#include "gui/widgets/EditorEdit.h"
#include "gui/widgets/NqModulatableKnob.h"
#include "model/PropertyBinder.h"
#include "processor/NQVantorAudioProcessor.h"

namespace
{
    // Properties left on the amount knob. Setting one triggers no repaint, so updateFromSource and
    // setIndicator repaint the knob after writing them.
    const juce::Identifier modsrcId ("modsrc");
    const juce::Identifier polindexId ("polindex");
    const juce::Identifier indicatorId ("indicator");
    const juce::Identifier fontsizeId ("fontsize");

    // JUCE measures these angles clockwise from twelve o'clock. The range is symmetric about 2 pi,
    // so an amount of 0 points straight up and -1 and 1 stop 0.95 pi to either side.
    constexpr float rotaryStart = 1.05f * juce::MathConstants<float>::pi;
    constexpr float rotaryEnd = 2.95f * juce::MathConstants<float>::pi;
} // namespace

//==============================================================================
void FxModKnob::PopupSlider::mouseDown (const juce::MouseEvent& event)
{
    // The right button does not reach juce::Slider::mouseDown, so opening the menu starts no drag
    // and leaves the amount alone.
    if (event.mods.isRightButtonDown())
    {
        if (auto* slot = findParentComponentOfClass<FxModKnob>())
            slot->showSourceMenu();
        return;
    }

    juce::Slider::mouseDown (event);
}

// Both limits are exclusive and only the positive side has them: 0.497 becomes 0.5, while 0.49 and
// -0.5 pass unchanged.
double FxModKnob::PopupSlider::snapValue (double attemptedValue, DragMode)
{
    // A drag that passes close to the middle of the upper half rests there.
    if (attemptedValue > (double) 0.495f && attemptedValue < (double) 0.505f)
        return 0.5;
    return attemptedValue;
}

//==============================================================================
FxModKnob::FxModKnob()
{
    addAndMakeVisible (amountKnob);
    amountKnob.setName ("Mod");
    amountKnob.setTooltip (tooltipText);
    amountKnob.setLookAndFeel (&modKnobLook.get());
    amountKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    amountKnob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    amountKnob.setRotaryParameters (rotaryStart, rotaryEnd, true);
    amountKnob.setRange (-1.0, 1.0, 0.0);
    amountKnob.setValue (0.0, juce::dontSendNotification);

    // The amount is published whenever it changes, also by undo or a state
    // load, which move the tree and not the slider.
    amountKnob.getValueObject().addListener (this);

    // Nothing is bound yet and there is no parent, so this gives the slot its unassigned look: row
    // 0, label "-", transparent track.
    updateFromSource();

    // The knob's own timer, so nothing is left pending once the knob is gone.
    startTimer (connectTimer, connectRetryMs);

    outline.setFill (juce::FillType (juce::Colour (0xffffffff)));
    addChildComponent (outline);
}

FxModKnob::~FxModKnob()
{
    stopTimer (idleTimer);
    stopTimer (blinkTimer);
    stopTimer (connectTimer);
    // The sliders outlive this body, so the slot leaves their listener lists first. The three
    // editor values are the slot's own juce::Value objects and take their lists with them.
    amountKnob.getValueObject().removeListener (this);
    sourceSlider.getValueObject().removeListener (this);
    amountKnob.setLookAndFeel (nullptr);
}

void FxModKnob::bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& sourceProperty,
                            const juce::String& amountProperty)
{
    // Rows are whole numbers from 0 (no source) up, hence the step of 1; the amount below has a
    // step of 0 and stays continuous.
    binder.bindSlider (tree, sourceProperty, 0.0f,
                       juce::NormalisableRange<double> (0.0, (double) (binder.sourceChoiceCount - 1), 1.0, 1.0),
                       sourceSlider);
    binder.bindSlider (tree, amountProperty, 0.0f, juce::NormalisableRange<double> (-1.0, 1.0, 0.0, 1.0),
                       amountKnob);

    // Removing first keeps a single registration when the slot is bound again.
    sourceSlider.getValueObject().removeListener (this);
    sourceSlider.getValueObject().addListener (this);

    updateFromSource();
    startTimer (idleTimer, connectRetryAfterBindMs);
    startTimer (connectTimer, connectRetryAfterBindMs);
    publishAmount();
    // connect() does nothing until this is set, so a connect timer that fires on an unbound slot
    // has no effect.
    bound = true;
}

void FxModKnob::connectToEditorValues()
{
    connect();
    updateFromSource();
}

// Runs to its end at most once per slot. Without an editor among the parents it changes nothing,
// so the timer, enablementChanged or a panel can call it again until it succeeds.
void FxModKnob::connect()
{
    if (connected || ! bound)
        return;

    auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>();
    if (editor == nullptr)
        return;

    // referTo calls the listeners a Value already has, so the slot registers only after all three
    // point at the editor's values.
    refreshValue.referTo (editor->modRefreshValue);
    hoveredValue.referTo (editor->hoveredModSource);
    activeValue.referTo (editor->activeSourcesValue);
    refreshValue.addListener (this);
    hoveredValue.addListener (this);
    activeValue.addListener (this);
    connected = true;
    // The polarity can only be read through the editor, so the display is refreshed now that one
    // is found.
    updateFromSource();
}

// A row without a kind colour yields the default juce::Colour, which is transparent.
juce::Colour FxModKnob::kindColour (int row) const
{
    const auto colour = theme->getSourceKindColour (row);
    if (! colour.has_value())
        return {};

    // XY pads are drawn a shade darker on a slot.
    return (row >= 17 && row <= 24) ? colour->darker (0.1f) : *colour;
}

// Returns 1 for bipolar and 0 otherwise. Rows count through all kinds from 1, so each block
// subtracts its own first row: row 10 reads rndUnits[1]. Kinds without a switch have a fixed
// answer.
int FxModKnob::polarity (const NQVantorAudioProcessorEditor& editor, int a)
{
    const auto& modData = editor.getProcessor().modData;
    const auto on = [] (bool bipolar) { return bipolar ? 1 : 0; };

    if (a >= 1 && a <= 8)
        return on (modData.lfoUnits[(size_t) (a - 1)].bipolar.get());
    if (a >= 9 && a <= 12)
        return on (modData.rndUnits[(size_t) (a - 9)].bipolar.get());
    if (a >= 17 && a <= 24)
        return 1;
    if (a >= 25 && a <= 28)
        return on (modData.stepSeqUnits[(size_t) (a - 25)].bipolar.get());
    if (a >= 29 && a <= 32)
        return on (modData.shaperUnits[(size_t) (a - 29)].bipolar.get());
    if (a >= 33 && a <= 40)
        return 1;
    if (a >= 41 && a <= 48)
        return on (modData.macros[(size_t) (a - 41)].bipolar.get());
    if (a >= 53 && a <= 56)
        return 1;
    return 0; // envelope followers, gate sequencers, no source
}

// Can run in any state of the slot: without an editor the polarity passed on is 0, and without an
// enclosing knob nothing is mirrored.
void FxModKnob::updateFromSource()
{
    const auto a = getSourceRow();
    auto& props = amountKnob.getProperties();

    // Labels are zero-based, so row 1 reads labels[0]; the cap keeps any row above 64 on entry 63.
    props.set (modsrcId, a < 1 ? juce::String ("-") : sourceNames->labels[(size_t) juce::jmin (a - 1, 63)]);
    amountKnob.setMouseCursor (a != 0 ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);

    // Stays transparent unless the row names a source. A row past numSources also leaves the
    // knob's colours as they are.
    juce::Colour passedOn;
    if (a == 0)
    {
        amountKnob.setColour (juce::Slider::trackColourId, juce::Colour (0x00000000));
        amountKnob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0x00000000));
        amountKnob.setColour (juce::Slider::textBoxBackgroundColourId, backgroundColour);
        // No source means no amount, so it is zeroed here whichever way the row became 0: menu,
        // undo or load.
        amountKnob.setValue (0.0, juce::sendNotificationSync);
    }
    else if (a <= ModSourceId::numSources)
    {
        const auto k = kindColour (a);
        amountKnob.setColour (juce::Slider::trackColourId, k);
        amountKnob.setColour (juce::Slider::textBoxTextColourId, k.brighter (0.35f));
        amountKnob.setColour (juce::Slider::textBoxBackgroundColourId, assignedBoxColour);
        passedOn = k;
    }

    auto p = 0;
    if (auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>(); editor != nullptr && a >= 1)
    {
        p = polarity (*editor, a);
        props.set (polindexId, p);
    }

    if (auto* knob = findParentComponentOfClass<NqModulatableKnob>())
    {
        knob->showSlotSource (slotIndex, passedOn, p);
        knob->repaint();
    }

    amountKnob.repaint();
}

void FxModKnob::publishAmount()
{
    if (auto* knob = findParentComponentOfClass<NqModulatableKnob>())
        knob->showSlotAmount (slotIndex, amountKnob.getValue());
}

// The tree tells its listeners asynchronously; the slot's own changes show
// at once.
void FxModKnob::setSourceRow (int row)
{
    // Clearing the source clears the amount with it: one edit.
    const EditorEdit edit (*this);
    // For row 0 updateFromSource zeroes the amount, so publishAmount has to come last; otherwise
    // the enclosing knob would show the old amount until the value callback arrives.
    sourceSlider.setValue ((double) row, juce::sendNotificationSync);
    updateFromSource();
    publishAmount();
}

void FxModKnob::setAmount (double amount)
{
    // The value object's callback comes later and publishes the same number again, which does no
    // harm.
    amountKnob.setValue (amount, juce::sendNotificationSync);
    publishAmount();
}

void FxModKnob::setIndicator (int state)
{
    amountKnob.getProperties().set (indicatorId, state);
    amountKnob.repaint();
}

void FxModKnob::valueChanged (juce::Value& value)
{
    // One callback serves five values, so each is recognised by the source it refers to.
    if (value.refersToSameSourceAs (sourceSlider.getValueObject()))
    {
        updateFromSource();
        publishAmount();
    }
    else if (value.refersToSameSourceAs (amountKnob.getValueObject()))
    {
        publishAmount();
    }
    else if (connected && value.refersToSameSourceAs (refreshValue))
    {
        updateFromSource();
    }
    else if (connected && value.refersToSameSourceAs (hoveredValue))
    {
        if (! isEnabled())
            return;

        const auto a = getSourceRow();
        if (a < 1)
        {
            stopTimer (blinkTimer);
            return;
        }

        // The hovered value is a zero-based source id and rows start at 1, so id 4 becomes row 5.
        // A negative id stays negative and matches no row, which ends the blinking.
        const auto b = hoveredValue.toString().getIntValue();
        const auto c = b >= 0 ? b + 1 : b;
        if (c == a)
        {
            startTimer (blinkTimer, blinkStartMs);
            return;
        }

        stopTimer (blinkTimer);
        // Blinking can stop while the indicator is at 1, so it is put back to 0.
        if ((int) amountKnob.getProperties().getWithDefault (indicatorId, 0) == 1)
            setIndicator (0);
    }
    else if (connected && value.refersToSameSourceAs (activeValue))
    {
        // A source whose modulator left the rack is no assignment any more.
        const auto a = getSourceRow();
        if (a < 1)
            return;

        // The active list is asked by zero-based id, hence a - 1. Row 0 is written through the
        // bound slider, so the assignment itself is given up, not just its display.
        if (auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>())
            if (! editor->getProcessor().isModSourceInActiveList (a - 1))
                setSourceRow (0);
    }
}

void FxModKnob::timerCallback (int timerId)
{
    // A juce::MultiTimer repeats until stopped, so the idle and connect timers stop themselves to
    // fire once. A connect that finds no editor is not retried from here; a later resize, binding
    // or panel call tries again.
    switch (timerId)
    {
        case idleTimer:
            stopTimer (idleTimer);
            break;

        case blinkTimer:
        {
            stopTimer (blinkTimer);
            // The first shot came after blinkStartMs. From here the state flips between 0 and 1 at
            // the longer period until a hover change or a resize stops the timer.
            startTimer (blinkTimer, blinkPeriodMs);
            const auto current = (int) amountKnob.getProperties().getWithDefault (indicatorId, 0);
            setIndicator (1 - current);
            break;
        }

        case connectTimer:
            stopTimer (connectTimer);
            connect();
            break;

        default:
            break;
    }
}

void FxModKnob::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    amountKnob.setBounds (1, 1, juce::jmax (0, w - 2), juce::jmax (0, h - 2));

    juce::Path frame;
    // The half-pixel inset centres the one-pixel stroke on the edge pixels: at width 20 the frame
    // runs from 0.5 to 19.5 and the stroke covers 0 to 20.
    frame.addRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, w - 1), (float) juce::jmax (0, h - 1), 2.0f);
    juce::Path frameOutline;
    juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (frameOutline, frame);
    outline.setPath (frameOutline);
    outline.setVisible (false);

    if (isTimerRunning (idleTimer) || isTimerRunning (blinkTimer))
    {
        stopTimer (idleTimer);
        stopTimer (blinkTimer);
    }

    // A slot on screen gets another try at connecting; once it is connected the try does nothing.
    if (isShowing())
        startTimer (connectTimer, connectRetryMs);
}

void FxModKnob::enablementChanged()
{
    // A successful connect refreshes the display itself, so the direct refresh is for slots that
    // are already connected or not yet bound.
    if (! connected && bound)
        connect();
    else
        updateFromSource();

    const auto enabled = isEnabled();
    // While disabled the small knob takes neither drags nor the right click that opens the menu.
    amountKnob.setInterceptsMouseClicks (enabled, enabled);
}

void FxModKnob::setBackgroundColour (juce::Colour colour)
{
    backgroundColour = colour;
    amountKnob.setColour (juce::Slider::backgroundColourId, colour);
    amountKnob.repaint();
    repaint();
}

//==============================================================================
juce::PopupMenu FxModKnob::buildSourceMenu() const
{
    if (! isEnabled())
        return {};

    auto* main = findParentComponentOfClass<Plugin_MainPanel>();
    if (main == nullptr || findParentComponentOfClass<NQVantorAudioProcessorEditor>() == nullptr)
        return {};

    // A host thread's load rebuilds the menu as the rack's order changes.
    auto menu = [this, main]
    {
        // The lambda returns by value, so the menu is copied while the edit is still held, and the
        // edit ends before the look is set.
        const EditorEdit edit (*this);
        return main->getModRack().getModSourceMenu();
    }();
    menu.setLookAndFeel (&menuLook.get());
    return menu;
}

std::function<void (int)> FxModKnob::makeMenuCallback()
{
    return [safe = juce::Component::SafePointer<FxModKnob> (this)] (int result) {
        if (safe == nullptr || result == 0)
            return;
        // Zero means a dismissed menu, so item numbers lie one above the rows: result 1 clears the
        // source and result 6 sets row 5.
        safe->setSourceRow (result - 1);
    };
}

void FxModKnob::showSourceMenu()
{
    auto* main = findParentComponentOfClass<Plugin_MainPanel>();
    auto menu = buildSourceMenu();
    if (main == nullptr || menu.getNumItems() == 0)
        return;

    // Sizes follow the main panel and are cut to whole pixels: a panel 600 high gives 19.8, so
    // items are 19 high.
    const auto options = juce::PopupMenu::Options()
                             .withMinimumWidth ((int) (0.11f * (float) main->getWidth()))
                             .withStandardItemHeight ((int) (0.033f * (float) main->getHeight()))
                             .withMaximumNumColumns (8)
                             .withParentComponent (main)
                             .withTargetComponent (&amountKnob);
    menu.showMenuAsync (options, makeMenuCallback());
}

//==============================================================================
bool FxModKnob::isSourceName (const juce::var& description) const
{
    return sourceNames->sourceNames.contains (description.toString());
}

bool FxModKnob::isInterestedInDragSource (const SourceDetails& details)
{
    return isEnabled() && isSourceName (details.description);
}

void FxModKnob::itemDragEnter (const SourceDetails& details)
{
    if (isSourceName (details.description))
        outline.setVisible (true);
}

void FxModKnob::itemDragExit (const SourceDetails& details)
{
    if (isSourceName (details.description))
        amountKnob.setColour (juce::Slider::backgroundColourId, backgroundColour);
    outline.setVisible (false);
}

void FxModKnob::itemDropped (const SourceDetails& details)
{
    // The position of the name in the table gives the row, so the first name sets row 1. An
    // unknown name leaves the assignment as it was.
    const auto k = sourceNames->sourceNames.indexOf (details.description.toString());
    if (k < 0)
        return;

    sourceSlider.getValueObject().removeListener (this);
    sourceSlider.getValueObject().addListener (this);
    setSourceRow (k + 1);
    // JUCE may not call itemDragExit after a drop, so the outline is hidden here too.
    outline.setVisible (false);
}

bool FxModKnob::shouldDrawDragImageWhenOver()
{
    return true;
}

//==============================================================================
PairOfModKnobs::PairOfModKnobs() : backgroundColour (theme->controlGrey)
{
    for (size_t i = 0; i < slots.size(); ++i)
    {
        auto& slot = slots[i];
        addAndMakeVisible (slot);
        slot.setSlotIndex ((int) i);
        slot.getAmountKnob().getProperties().set (fontsizeId, 0.75);
        slot.setBackgroundColour (backgroundColour);
        slot.getAmountKnob().setColour (juce::Slider::rotarySliderOutlineColourId, theme->numboxBackground);
    }
}

void PairOfModKnobs::bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix)
{
    // With the prefix "mod", slot 0 takes mod1 and mod2, and slot 1 takes mod3 and mod4.
    for (size_t i = 0; i < slots.size(); ++i)
        slots[i].bindToTree (tree, binder, prefix + juce::String (2 * (int) i + 1),
                             prefix + juce::String (2 * (int) i + 2));
}

void PairOfModKnobs::setColours (juce::Colour outlineColour, juce::Colour background)
{
    backgroundColour = background;
    for (auto& slot : slots)
    {
        slot.setBackgroundColour (background);
        slot.getAmountKnob().setColour (juce::Slider::rotarySliderOutlineColourId, outlineColour);
    }
    repaint();
}

void PairOfModKnobs::clearModulation()
{
    for (auto& slot : slots)
    {
        // The next call would zero the amount as well, through updateFromSource.
        slot.setAmount (0.0);
        slot.setSourceRow (0);
    }
}

void PairOfModKnobs::setFontSize (float size)
{
    for (auto& slot : slots)
        slot.getAmountKnob().getProperties().set (fontsizeId, (double) size);
}

void PairOfModKnobs::resized()
{
    const auto w = juce::jmax (0, getWidth() - 2);
    const auto h = juce::jmax (0, getHeight() - 2);

    // Two squares as wide as the strip; where the strip is too short for
    // that, smaller squares centred across it, so both stay inside.
    if (! horizontal)
    {
        // A strip of 22 by 62 gives w = 20 and h = 60, so s = 20. Of the 20 pixels left over, 6 go
        // between the squares and y0 = 1 + 14 / 2 = 8, which puts them at 8 and 34. At 22 by 32, s
        // drops to 15 with no gap.
        const auto s = juce::jmin (w, h / 2);
        const auto gap = (int) ((float) (h - 2 * s) * 0.33f);
        const auto y0 = 1 + (h - 2 * s - gap) / 2;
        for (int i = 0; i < 2; ++i)
            slots[(size_t) i].setBounds (1 + (w - s) / 2, y0 + i * (s + gap), s, s);
    }
    else
    {
        // The same sums with the axes swapped: 62 by 22 puts the squares at x = 8 and 34.
        const auto s = juce::jmin (h, w / 2);
        const auto gap = (int) ((float) (w - 2 * s) * 0.33f);
        const auto x0 = 1 + (w - 2 * s - gap) / 2;
        for (int i = 0; i < 2; ++i)
            slots[(size_t) i].setBounds (x0 + i * (s + gap), 1 + (h - s) / 2, s, s);
    }
}
