/*
 * Moves trigger probabilities and track names between the editor's columns and the "trigseq" tree.
 * A bar change only starts a delay; when it ends, storeToPattern writes all sixteen bars into the
 * row of loadedIndex. loadFromTree goes the other way, storing a waiting change first and marking
 * the bars current last. The tree watch links the two: after an outside change it blocks storing
 * until a load has run. Names have no such delay or watch here and are simply bound to their
 * properties.
 */
#include "gui/modpanels/ctrlseq/TrigSeqTrackColumns.h"

#include "gui/modpanels/ctrlseq/TrigSeqAdvPanel.h"
#include "gui/widgets/EditorEdit.h"
#include "model/PropertyBinder.h"
#include "model/GateCtrlSeqData.h"

#include <cmath>

namespace TrigSeqTrackColumns
{
    // With prefix "A6_" and letter 'l', track 9 gives "A6_l9" and track 12 gives "A6_m2".
    juce::Identifier trackProperty (const juce::String& prefix, char firstLetter, int track)
    {
        const auto letter = (juce::juce_wchar) (track < 10 ? firstLetter : firstLetter + 1);
        return prefix + juce::String::charToString (letter) + juce::String (track < 10 ? track : track - 10);
    }

    juce::Rectangle<int> rowBounds (int width, int height, int track)
    {
        const auto r = (float) juce::jmax (height - 2, 0) / 16.0f;
        // Each row is rounded from its own exact position, so rounding errors do not add up down
        // the column. A height of 338 gives r = 21, which puts track 3 at y = 65 with a height of
        // 19.
        return { 2, juce::roundToInt (2.0f + (float) track * r), juce::jmax (width - 4, 0),
                 juce::roundToInt (juce::jmax (r - 2.0f, 0.0f)) };
    }
} // namespace TrigSeqTrackColumns

//==============================================================================
TrigSeqProbPanel::TrigSeqProbPanel()
    : panelColour (theme->getColour (7))
{
    for (int i = 0; i < 16; ++i)
    {
        auto& bar = bars[(size_t) i];
        applyStyle (bar, i + 1);
        // The captured reference stays valid because the bars live in a fixed array inside this
        // non-copyable panel.
        bar.onValueChange = [this, &bar] { barChanged (bar); };
    }
}

TrigSeqProbPanel::~TrigSeqProbPanel()
{
    // Closing the window loses no change.
    if (isTimerRunning())
    {
        stopTimer();
        storeToPattern();
    }

    for (auto& bar : bars)
        bar.setLookAndFeel (nullptr);
}

juce::String TrigSeqProbPanel::probabilityText (double value)
{
    // A damaged state or a later property change may store any number: the
    // bar shows what the sequencer plays with.
    if (const auto limited = GateCtrlSeqData::probabilityField.limit (0, (float) value); limited != (float) value)
        value = limited;

    // The whole percent below the value, read at the precision a stored
    // float has: 0.9 comes back as 0.89999998 and shows "90", 0.999 "99".
    const auto percent = value * 100.0;
    // The tolerance is far wider than the float error near 100, which is a few millionths, yet too
    // narrow to lift a real fraction such as 99.9 to the next percent.
    const auto nearest = std::round (percent);
    return juce::String ((int) (std::abs (percent - nearest) < 1.0e-3 ? nearest : std::floor (percent)));
}

juce::String TrigSeqProbPanel::rowName (int patternIndex)
{
    return "ptrn" + juce::String (patternIndex + 1);
}

void TrigSeqProbPanel::applyStyle (juce::Slider& bar, int trackNumber)
{
    addAndMakeVisible (bar);
    bar.setName ("Prob" + juce::String (trackNumber));
    bar.setLookAndFeel (&numboxLook.get());
    bar.setTooltip (tooltipText);
    bar.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    bar.getProperties().set ("outline", 1);
    bar.getProperties().set ("fontsize", 0.71);
    bar.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    bar.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    bar.setColour (juce::Slider::textBoxBackgroundColourId, panelColour);
    bar.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffcccccc));
    bar.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff707070));
    bar.setColour (juce::Slider::thumbColourId, theme->getColour (5).brighter (0.8f).withAlpha (0.2f));
}

void TrigSeqProbPanel::barChanged (juce::Slider& bar)
{
    // A change made on values a load has replaced: the other bars show the
    // stored pattern first, this one keeps what the user set.
    if (treeWatch.isOutdated())
    {
        // loadFromTree overwrites this bar too, so its value is saved first. It is put back
        // without notification, since onValueChange would otherwise enter this method again.
        const auto value = bar.getValue();
        loadFromTree (trigSeqTree);
        bar.setValue (value, juce::dontSendNotification);
    }

    lastChangeMs = clock();
    // Restarting the timer moves the store behind the newest change.
    startTimer (storeDelayMs);
}

// Records the tree and the row to watch, but does not read the pattern's row; loadFromTree has to
// follow for the bars to show it.
void TrigSeqProbPanel::bindToModel (PropertyBinder& binder, const juce::String& prefix, juce::ValueTree tree)
{
    trigSeqTree = tree;
    loadedIndex = currentPatternIndex();
    treeWatch.watch (tree);
    treeWatch.setShown (childName, rowName (loadedIndex));

    for (int i = 0; i < 16; ++i)
    {
        auto& bar = bars[(size_t) i];
        binder.bindSlider (tree, TrigSeqTrackColumns::trackProperty (prefix, 'l', i), 1.0f,
                           juce::NormalisableRange<double> (0.0, 1.0), bar);
        bar.textFromValueFunction = probabilityText;
    }
}

// The index comes from the enclosing window, so a panel not yet placed inside one works on pattern
// 0.
int TrigSeqProbPanel::currentPatternIndex() const
{
    if (auto* window = findParentComponentOfClass<TrigSeqAdvPanel>())
        return window->getPatternIndex();

    return 0;
}

void TrigSeqProbPanel::timerCallback()
{
    // A timer may fire early or late; the store waits for a full delay after
    // the last change on the panel's clock.
    const auto waited = (int) (clock() - lastChangeMs);

    if (waited >= 0 && waited < storeDelayMs)
    {
        startTimer (storeDelayMs - waited);
        return;
    }

    stopTimer();
    storeToPattern();
}

// Writes to loadedIndex and not to the window's current index, because the window may already have
// moved on to another pattern. Outdated bars are dropped without a message, so outside data is not
// overwritten.
void TrigSeqProbPanel::storeToPattern()
{
    if (! trigSeqTree.isValid() || treeWatch.isOutdated())
        return;

    // Sixteen values of one row: a save must see them all old or all new.
    const EditorEdit edit (*this);
    // Tree listeners run during each append and setProperty below, so this guard must live until
    // the last write; otherwise the panel would mark itself outdated.
    const TrigSeqTreeWatch::OwnWrite ownWrite (treeWatch);
    auto probabilities = trigSeqTree.getChildWithName (childName);

    if (! probabilities.isValid())
    {
        probabilities = juce::ValueTree (childName);
        trigSeqTree.appendChild (probabilities, nullptr);
    }

    const auto name = rowName (loadedIndex);
    auto row = probabilities.getChildWithName (name);

    if (! row.isValid())
    {
        row = juce::ValueTree (name);
        probabilities.appendChild (row, nullptr);
    }

    for (int n = 1; n <= 16; ++n)
        row.setProperty ("prob" + juce::String (n), bars[(size_t) n - 1].getValue(), nullptr);
}

// The tree passed in must be the one given to bindToModel, because storing and watching use that
// one.
void TrigSeqProbPanel::loadFromTree (juce::ValueTree tree)
{
    const EditorEdit edit (*this);
    const auto index = currentPatternIndex();

    // A change still waiting belongs to the pattern it was made in; when
    // that pattern's values were replaced since, storeToPattern drops it.
    if (isTimerRunning())
    {
        stopTimer();
        // Has to run while loadedIndex still names the old pattern; after the assignment below,
        // the old values would land in the new pattern's row.
        storeToPattern();
    }

    loadedIndex = index;
    treeWatch.setShown (childName, rowName (index));

    auto probabilities = tree.getChildWithName (childName);

    if (! probabilities.isValid() && tree.isValid())
    {
        const TrigSeqTreeWatch::OwnWrite ownWrite (treeWatch);
        probabilities = juce::ValueTree (childName);
        tree.appendChild (probabilities, nullptr);
    }

    // A missing row is not created here: the bars show 1, and the row appears with the first
    // store.
    const auto row = probabilities.getChildWithName (rowName (index));

    for (int n = 1; n <= 16; ++n)
    {
        const auto stored = row.isValid() ? (float) (double) row.getProperty ("prob" + juce::String (n), 1.0) : 1.0f;
        // Limits damaged values to the playable range, and stays silent so that loading does not
        // schedule a store.
        bars[(size_t) n - 1].setValue (GateCtrlSeqData::probabilityField.limit (0, stored), juce::dontSendNotification);
    }

    // Comes last, once the bars match the tree, since it lifts the block on storing and cancels a
    // reload still queued.
    treeWatch.markCurrent();
}

void TrigSeqProbPanel::resized()
{
    for (int i = 0; i < 16; ++i)
        bars[(size_t) i].setBounds (TrigSeqTrackColumns::rowBounds (getWidth(), getHeight(), i));
}

//==============================================================================
TrigSeqLabelPanel::TrigSeqLabelPanel()
{
    for (int i = 0; i < 16; ++i)
    {
        auto& label = labels[(size_t) i];
        addAndMakeVisible (label);
        label.setLookAndFeel (&labelLook.get());
        label.setText (GateCtrlSeqData::defaultTrackName (i), juce::dontSendNotification);
        label.setJustificationType (juce::Justification::centred);
        // One click opens the editor, and losing focus keeps the typed text instead of discarding
        // it.
        label.setEditable (true, false, false);
        label.setColour (juce::Label::textColourId, juce::Colour (0xffeeeeee));
        label.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0xff000000));
        label.getProperties().set ("fontsize", 0.73);
        label.getProperties().set ("fontface", "Medium");
        label.getProperties().set ("outline", 1);
        label.setTooltip (tooltipText);
        label.setComponentID (juce::String (i));
    }
}

TrigSeqLabelPanel::~TrigSeqLabelPanel()
{
    for (auto& label : labels)
        label.setLookAndFeel (nullptr);
}

void TrigSeqLabelPanel::bindToModel (PropertyBinder& binder, const juce::String& prefix, juce::ValueTree tree)
{
    for (int i = 0; i < 16; ++i)
    {
        auto& label = labels[(size_t) i];
        const auto fallback = GateCtrlSeqData::defaultTrackName (i);
        binder.bindLabel (tree, TrigSeqTrackColumns::trackProperty (prefix, 'j', i), fallback, label);

        // An emptied name comes back when the window is opened again.
        if (label.getText().isEmpty())
            label.setText (fallback, juce::dontSendNotification);
    }
}

void TrigSeqLabelPanel::resized()
{
    for (int i = 0; i < 16; ++i)
        labels[(size_t) i].setBounds (TrigSeqTrackColumns::rowBounds (getWidth(), getHeight(), i));
}
