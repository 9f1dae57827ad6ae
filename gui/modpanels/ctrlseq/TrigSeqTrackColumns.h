#pragma once

#include "gui/lookandfeel/GuiColourTheme.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/lookandfeel/NqCLAF_Numbox.h"
#include "gui/modpanels/ctrlseq/TrigSeqTreeWatch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class PropertyBinder;

// The per-track columns beside the CTRL SEQ editor window's grid, one row
// per track. Both are bound to the "trigseq" tree with a prefix ("A6_"):
// names to prefix + "j0" .. "j9", "k0" .. "k5", probabilities to prefix +
// "l0" .. "l9", "m0" .. "m5" (tracks 1 to 10, 11 to 16).
namespace TrigSeqTrackColumns
{
    // The property of track i (0..15) in a letter pair: "j"/"k", "l"/"m".
    juce::Identifier trackProperty (const juce::String& prefix, char firstLetter, int track);

    // Both columns' rows: (2, 2 + i x r, W - 4, r - 2) with r = (H - 2) / 16.
    juce::Rectangle<int> rowBounds (int width, int height, int track);
} // namespace TrigSeqTrackColumns

// The trigger probability of each track, per pattern: the bars show the
// shown pattern's values; 100 ms after the last change all sixteen are stored
// into that pattern's child "ptrn" + n of "probptrn" (without undo). The
// delay is measured on the panel's clock, so a drag writes once after it
// stops however late the timer fires. A change still waiting is stored when
// the panel goes; once the pattern's values were changed from outside (a
// load, a pattern copy) the bars held are never stored: the panel shows the
// stored values again before it takes the next change.
class TrigSeqProbPanel : public juce::Component, private juce::Timer
{
public:
    TrigSeqProbPanel();
    ~TrigSeqProbPanel() override;

    void bindToModel (PropertyBinder& binder, const juce::String& prefix, juce::ValueTree trigSeqTree);

    // Shows the current pattern's probabilities (1 where none are stored).
    // A change still waiting to be stored goes into the pattern it was made
    // in first, unless that pattern's values were changed from outside since.
    void loadFromTree (juce::ValueTree trigSeqTree);

    // Writes the sixteen bars into the pattern last loaded (nothing while the
    // bars held are outdated).
    void storeToPattern();

    bool isStorePending() const { return isTimerRunning(); }
    bool isOutdated() const noexcept { return treeWatch.isOutdated(); }

    // The millisecond clock the store delay is measured on (the system's
    // millisecond counter unless a test steps time itself).
    using Clock = std::function<juce::uint32()>;
    void setClockForTesting (Clock newClock) { clock = std::move (newClock); }
    juce::Slider& getBar (int track) { return bars[(size_t) track]; }

    void resized() override;

    static constexpr int storeDelayMs = 100;
    static constexpr const char* tooltipText = "Sets the trigger probability of this track";

    // "100" for 1, "33" for 0.333.
    static juce::String probabilityText (double value);

    // The child of "probptrn" holding a pattern's values: "ptrn" + (index + 1).
    static juce::String rowName (int patternIndex);

private:
    void timerCallback() override;
    void applyStyle (juce::Slider& bar, int trackNumber);
    int currentPatternIndex() const;
    void barChanged (juce::Slider& bar);

    juce::SharedResourcePointer<GuiColourTheme> theme;
    juce::SharedResourcePointer<NqCLAF_NumboxNoBg> numboxLook;
    const juce::Colour panelColour;
    std::array<juce::Slider, 16> bars;
    const juce::String childName{ "probptrn" };
    juce::ValueTree trigSeqTree;
    int loadedIndex = 0;
    Clock clock{ [] { return juce::Time::getMillisecondCounter(); } };
    juce::uint32 lastChangeMs = 0;
    TrigSeqTreeWatch treeWatch{ [this] { loadFromTree (trigSeqTree); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrigSeqProbPanel)
};

// The sixteen track names, renamed with a single click.
class TrigSeqLabelPanel : public juce::Component
{
public:
    TrigSeqLabelPanel();
    ~TrigSeqLabelPanel() override;

    void bindToModel (PropertyBinder& binder, const juce::String& prefix, juce::ValueTree trigSeqTree);

    juce::Label& getLabel (int track) { return labels[(size_t) track]; }

    void resized() override;

    static constexpr const char* tooltipText = "Clicks to rename the track label";

private:
    juce::SharedResourcePointer<GuiColourTheme> theme;
    juce::SharedResourcePointer<NqCLAF_Label2> labelLook;
    std::array<juce::Label, 16> labels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrigSeqLabelPanel)
};
