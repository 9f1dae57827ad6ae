#pragma once

#include "gui/widgets/SelectorButtonRows.h"

#include <functional>
#include <optional>
#include <vector>

class PropertyBinder;

// What one effect unit's mode row shows: its buttons, their tooltips, look,
// font, how they are laid out and which edges join. Every mode row of the
// effect panels is one of these settings on FxModeRow (rows that mirror the
// stored mode 100 ms after the last change) or FxFilterModeRow (rows that
// mirror it on the next message-loop turn).
struct FxModeRowSpec
{
    enum class Layout
    {
        column, // buttons stacked, each fraction x the inner height
        row,    // side by side, each fraction x the inner width
        grid    // 2 x 2, split in halves
    };

    enum class Look
    {
        dirButton,
        waveformIcons,
        filterModeIcons
    };

    juce::StringArray texts;
    // One tooltip for every button or one per button; none leaves them empty.
    juce::StringArray tooltips;
    Look look = Look::dirButton;
    std::optional<double> fontSize;
    Layout layout = Layout::column;
    float fraction = 0.32f;
    // Per button, juce::Button::ConnectedEdgeFlags.
    std::vector<int> connectedEdges;

    // The members of the effect panels.
    static FxModeRowSpec ladderMode();
    static FxModeRowSpec biquadMode();
    static FxModeRowSpec rectifierMode();
    static FxModeRowSpec trePanWave();
    static FxModeRowSpec odDistMode();
    static FxModeRowSpec lofiMode();
    static FxModeRowSpec clipperMode();

    // Joined edges of a column of n buttons: bottom, top and bottom .., top.
    static std::vector<int> columnEdges (int n);
};

// The layout both variants share.
struct FxModeRowLayout
{
    // Bounds of button i of n in a row of the given size.
    static juce::Rectangle<int> buttonBounds (const FxModeRowSpec& spec, int i, int n, int width, int height);
};

// What both variants share: the buttons of the settings, their layout and
// the binding. Instantiated for the two row bases only.
template <typename RowBase> class FxModeRowBase : public RowBase
{
public:
    // Binds the hidden slider to the property (default 0, range 0 .. N - 1)
    // and lights the stored mode at once, without running onModeApplied.
    void bindToTree (juce::ValueTree tree, const juce::String& property, PropertyBinder& binder);

    void resized() override;

    // The owner's reaction to an applied mode (the clipper redraws its curve).
    std::function<void()> onModeApplied;

protected:
    explicit FxModeRowBase (const FxModeRowSpec& spec);

    const FxModeRowSpec spec;
};

// A mode row that mirrors the stored mode 100 ms after the last change
// (timer 0), then runs onModeApplied 10 ms later (timer 1). A click on an
// unlit button writes the property once, with undo; a click on the lit one
// writes nothing.
class FxModeRow : public FxModeRowBase<TimerSelectorRow>
{
public:
    explicit FxModeRow (const FxModeRowSpec& spec);
    ~FxModeRow() override;

    void timerCallback (int timerId) override;

    static constexpr int reactionTimer = 1, reactionDelayMs = 10;

private:
    void mirrored() override;
};

// A mode row that mirrors the stored mode on the next message-loop turn and
// then runs onModeApplied (the filter-mode rows of the ladder and biquad).
class FxFilterModeRow : public FxModeRowBase<UpdateSelectorRow>
{
public:
    explicit FxFilterModeRow (const FxModeRowSpec& spec);
    ~FxFilterModeRow() override;

    void handleAsyncUpdate() override;
};

// The rows by the names their panels use.
class LadderModeButton : public FxFilterModeRow
{
public:
    LadderModeButton();
};

class BiquadModeButton : public FxFilterModeRow
{
public:
    BiquadModeButton();
};

class RectModeButton : public FxModeRow
{
public:
    RectModeButton();
};

class TrePanWaveButton : public FxModeRow
{
public:
    TrePanWaveButton();
};

class OdDistModeButton : public FxModeRow
{
public:
    OdDistModeButton();
};

class LofiModeButton : public FxModeRow
{
public:
    LofiModeButton();
};

class ClipperModeButton : public FxModeRow
{
public:
    ClipperModeButton();
};
