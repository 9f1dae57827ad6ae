#pragma once

#include "gui/fxpanels/FxPanelKit.h"
#include "gui/lookandfeel/NqCLAF_FilterButtons.h"
#include "gui/widgets/FxModKnob.h"

#include <memory>
#include <utility>

//==============================================================================
// The base of the panels whose effect acts only when fired (tape stop,
// reverse, repeat, trigger envelope). Each carries a trigger block: a button
// that fires the effect by hand and two modulation slots through which a
// modulation source fires it. While a CTRL SEQ track drives the unit, the
// block gives way to a notice saying so.
class TrigFxPanel : public FxKitPanel, protected juce::Value::Listener
{
public:
    struct TriggerIdentity
    {
        juce::String letter;  // "e": the button writes "e0", the slots "e1".."e4"
        juce::String text;    // the button's caption
        juce::String svgName; // the icon its look draws
        juce::String tooltip;
    };

    static const juce::String noticeText;

    ~TrigFxPanel() override;

    void bindToModel (juce::ValueTree fxMainTree, PropertyBinder& binder) override;
    void refreshDependentControls() override;
    void enablementChanged() override;
    // The frame first; the body only while the unit is not minimised.
    void resized() override;

    juce::TextButton& getTriggerButton() noexcept { return *triggerButton; }
    PairOfModKnobs& getTriggerSlots() noexcept { return triggerSlots; }
    const juce::DrawablePath& getNotice() const noexcept { return notice; }
    const juce::DrawablePath& getBlockBackground() const noexcept { return blockBackground; }

    // Whether the CTRL SEQ drives the unit (a track of 1 or more).
    bool isDrivenBySequencer() const;

protected:
    // button: the trigger button (a plain toggling button, or the trigger
    // envelope's momentary one).
    TrigFxPanel (int type, FxDataHandler& fxData, TriggerIdentity identity, std::unique_ptr<juce::TextButton> button);

    // The track changes through undo too, not only by a drop or the box's
    // menu: the block follows the stored value. Panels that follow more
    // values add them and pass the track on to this.
    void valueChanged (juce::Value& value) override;

    void bindExtras (PropertyBinder&) override;
    void resetExtras() override;
    void powerExtras (bool on) override;

    // The body less its margin, split into the top band (the trigger block's
    // height) and the rest under it.
    struct Bands
    {
        int x0 = 0, y0 = 0, width = 0, blockHeight = 0, y1 = 0, rest = 0;
    };
    Bands computeBands() const;
    // The body's layout below the frame; not called while minimised.
    virtual void layOutBody (const Bands&) {}

    // Places the trigger button and its slots in block: the slot part takes
    // slotFraction of the width at the right. Returns the trigger part and
    // the slot part.
    std::pair<juce::Rectangle<int>, juce::Rectangle<int>> placeTriggerBlock (juce::Rectangle<int> block,
                                                                             float slotFraction);

    // The block's background (trigger part rounded at its left corners, slot
    // part at its right ones, plus any extra rounded rectangles of corner 2)
    // and the notice fitted into the trigger part at noticeHeight.
    void setBlockPaths (juce::Rectangle<int> triggerPart, juce::Rectangle<int> slotPart,
                        const juce::Array<juce::Rectangle<int>>& extras, float noticeHeight);

    // The look of the panels' plain number boxes (filter cutoffs, envelope
    // shape and level), over the kit's number-box set-up.
    static void styleNumberBox (juce::Slider& box);

    // Suffixes "Initialize" writes 0 and a unit preset leaves alone, beyond
    // the kit's knobs' own slots (the synced knob's unused slots).
    juce::StringArray extraSlotSuffixes;

    const TriggerIdentity identity;
    juce::SharedResourcePointer<NqCLAF_PauseButton> pauseLook;
    juce::DrawablePath blockBackground, notice;
    std::unique_ptr<juce::TextButton> triggerButton;
    PairOfModKnobs triggerSlots;

private:
    juce::String triggerSuffix() const { return identity.letter + "0"; }
    juce::Value trackValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrigFxPanel)
};

//==============================================================================
// The tape stop, reverse and repeat share a time row: a free "Time" knob or,
// with sync on, a synced one on the division names, which shows the free
// knob's modulation slots.
struct TrigTimeRow
{
    TrigTimeRow (juce::StringArray divisionNames, double maxDivision);

    // The rows: "c" free knob, "d" synced knob, "f0" sync, "g0" N/T/D.
    void addRows (std::vector<FxControl>& controls, const juce::String& tooltip, float freeDefault,
                  FxValueTexts::ValueText freeText, float divisionDefault);

    const juce::StringArray divisionNames;
    const double maxDivision;
    juce::Label caption;
    NqModulatableKnob freeKnob, syncedKnob;
    ClockTypeButton2 clockRow;
    juce::TextButton syncToggle;
    FxTempoSync sync{ syncToggle, clockRow, syncedKnob, { &freeKnob } };
};
