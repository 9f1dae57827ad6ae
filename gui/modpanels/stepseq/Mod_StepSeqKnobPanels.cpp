/*
 * Sets up the step sequencer's two knob groups from tables of control rows, which the unit panel
 * also reads when it resets the unit. The base class builds and binds the knobs. The gate and
 * output group also listens to its knobs and starts a timer in the unit panel on each change; the
 * panel then fetches the value from the knob itself.
 */
#include "gui/modpanels/stepseq/Mod_StepSeqKnobPanels.h"

#include "gui/modpanels/stepseq/Mod_StepSeqPanel.h"

namespace
{
    ModPanelKit::KnobStyle knobStyle (const GuiColourTheme& theme, double textSize, int slots)
    {
        return { theme.getColour (30), 1.6f, textSize, slots, 0.25f, true };
    }

    constexpr double captionSize = 0.78;
} // namespace

//==============================================================================
const std::array<ModPanelKit::Control, 2>& Mod_StepSeqNumboxPanel::controls()
{
    // The row order matters: getGateKnob and getOutputKnob pick their knobs by index, 0 and 1.
    static const std::array<ModPanelKit::Control, 2> rows{ {
        { "f", "Gate", "Controls the step gate time", 1.0f, 1.0, ModPanelKit::wholeHundred, false, 2 },
        { "g", "Output", "Controls the step level", 1.0f, 1.0, ModPanelKit::wholeHundred, false, 2 },
    } };
    return rows;
}

Mod_StepSeqNumboxPanel::Mod_StepSeqNumboxPanel()
    : ModKnobGroup (controls())
{
    setUpControls (captionSize, "Regular", knobStyle (*theme, 0.75, 2));
}

Mod_StepSeqNumboxPanel::~Mod_StepSeqNumboxPanel()
{
    // The knobs belong to the base class and outlive this part of the object, so the listener has
    // to go first.
    for (auto& knob : knobs)
        knob.knob.getValueObject().removeListener (this);
}

void Mod_StepSeqNumboxPanel::bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix)
{
    ModKnobGroup::bindToTree (tree, binder, prefix);

    // The first display does not depend on these listeners: Mod_StepSeqPanel starts both timers
    // itself when it binds.
    for (auto& knob : knobs)
        knob.knob.getValueObject().addListener (this);
}

void Mod_StepSeqNumboxPanel::valueChanged (juce::Value& value)
{
    auto* unit = findParentComponentOfClass<Mod_StepSeqPanel>();
    if (unit == nullptr)
        return;

    // The argument is a handle, so the knob is recognised by the source it shares. Each knob has
    // its own timer, and a change of one does not delay the other.
    if (value.refersToSameSourceAs (getGateKnob().knob.getValueObject()))
        unit->startTimer (Mod_StepSeqPanel::gateTimer, Mod_StepSeqPanel::knobFollowMs);
    else if (value.refersToSameSourceAs (getOutputKnob().knob.getValueObject()))
        unit->startTimer (Mod_StepSeqPanel::outputTimer, Mod_StepSeqPanel::knobFollowMs);
}

void Mod_StepSeqNumboxPanel::resized()
{
    const auto Wp = getWidth(), Hp = getHeight();
    const auto lm = juce::jmin (Wp - 1, juce::jlimit (1, 8, (int) (0.02f * (float) Wp)));
    const auto cw = Wp - 1 - lm;
    auto hh = juce::jmax (Hp - 2, 0);
    const auto y = juce::jmin (hh, 1) + 1;
    hh -= juce::jmin (hh, 1);

    // Two columns of 47% with a 4% gap, centred. A size of 202 x 62 gives lm = 4, cw = 197, col =
    // 92 and gap = 7, so the columns start at x = 7 and x = 106.
    const auto col = (int) (0.47f * (float) cw);
    const auto gap = (int) (0.04f * (float) cw);
    auto x = lm + (int) ((double) (cw - 2 * col - gap) * 0.5);
    const auto lh = juce::jmin (hh, (int) (0.28f * (float) hh));
    const auto k = juce::jmin (hh - lh, 1);

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        labels[i].setBounds (x, y, col, lh);
        knobs[i].setBounds (x, y + lh + k, col, hh - lh - k);
        x += col + gap;
    }
}

//==============================================================================
const std::array<ModPanelKit::Control, 3>& Mod_StepSeqExpansionPanel::controls()
{
    // resetToDefaults writes its values from these same rows, so a changed default needs no second
    // edit there.
    static const std::array<ModPanelKit::Control, 3> rows{ {
        { "n", "Shuffle", "Sets the shuffle amount +/- 100%", 0.0f, 0.0, ModPanelKit::percent, true, 1, -1.0 },
        { "o", "Jitter", "Adding to small random signal to the output", 0.0f, 0.0, ModPanelKit::wholeHundred, false,
          1 },
        { "p", "Smooth", "Controls the smoothness", 0.0f, 0.0, ModPanelKit::percent, false, 1 },
    } };
    return rows;
}

Mod_StepSeqExpansionPanel::Mod_StepSeqExpansionPanel()
    : ModKnobGroup (controls())
{
    setUpControls (captionSize, "Regular", knobStyle (*theme, 0.8, 1));
}

void Mod_StepSeqExpansionPanel::resized()
{
    layOutColumn (0.25f, 0.055f);
}
