/*
 * Shows an envelope follower as a sweeping level trace, a side chain switch and four knobs. The
 * static control rows are the one source for captions, defaults and property stems: the
 * constructor, bindToModel and resetToDefaults read them, so a changed row reaches setup, binding
 * and reset together. The display takes its level from the model by polling, while the switch and
 * knobs work on the unit's tree. Power changes pass through powerStateChanged, which enables or
 * disables display and controls together.
 */
#include "gui/modpanels/Mod_EnvfPanel.h"

#include "gui/filterpanels/FilterPageTexts.h"
#include "model/ModDataHandler.h"
#include "model/PropertyBinder.h"

#include <cmath>

//==============================================================================
EnvfDispPanel::EnvfDispPanel (ModDataHandler* modelToUse, int index)
    : SweepTraceDisplay (pollIntervalMs)
    , model (modelToUse)
    , unitIndex (index)
    , traceColour (theme->getColour (28).brighter (0.1f))
{
    frame.setInterceptsMouseClicks (false, false);
    frame.setFill (theme->getColour (7));
    addAndMakeVisible (frame);
    addTraceDrawable();
}

void EnvfDispPanel::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The frame and the plot area come from the same size, so the trace stays matched to its frame
    // after a resize.
    frame.setPath (framePath (w, h));
    plot = plotArea (w, h);

    poll();
    trace.restart();
}

void EnvfDispPanel::poll()
{
    // Without a model the trace runs at zero. The index is the unit type less 12, so types 12 to
    // 15 read records 0 to 3; at() throws for an index beyond the records.
    const auto level = model != nullptr ? model->envfUnits.at ((size_t) unitIndex).displayValue.get() : 0.0f;
    addTracePoint (level, traceColour.brighter (0.1f));
}

//==============================================================================
Mod_EnvfNumboxPanel::Mod_EnvfNumboxPanel()
    : ModKnobGroup (Mod_EnvfPanel::knobControls())
{
    setUpControls (0.78, "Medium", { theme->getColour (28), 1.4f, 0.75, 2, 1.0f, true });
}

void Mod_EnvfNumboxPanel::resized()
{
    const auto W = getWidth();
    // The left margin is 1 % of the width, held to 1 to 8 pixels, but it gives way in a very
    // narrow panel so that areaW does not fall below zero.
    const auto pad = juce::jmin (juce::jlimit (1, 8, (int) ((float) W * 0.01f)), W - 1);
    const auto areaW = W - 1 - pad;
    const auto innerH = juce::jmax (getHeight() - 2, 0);
    const auto topH = juce::jmin ((int) ((float) innerH * 0.5f), innerH);
    const auto bottomH = innerH - topH;
    const auto m = (int) ((float) topH * 0.03f);
    const auto leftW = juce::jmin ((int) ((float) areaW * 0.5f), areaW);

    // In Gain top left, Rise bottom left, Fall bottom right, Delay top right.
    const juce::Rectangle<int> cells[] = { { pad, 1, leftW, topH },
                                           { pad, 1 + topH, leftW, bottomH },
                                           { pad + leftW, 1 + topH, areaW - leftW, bottomH },
                                           { pad + leftW, 1, areaW - leftW, topH } };

    // cells[i] belongs to row i of knobControls(), so reordering the rows moves the knobs on
    // screen unless the cells are reordered too.
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& c = cells[i];
        const auto w = juce::jmax (c.getWidth() - 2 * m, 0), h = juce::jmax (c.getHeight() - 2 * m, 0);
        // An inner cell height of 100 gives a 28 pixel label, a gap of 4 and a knob of 68. The
        // limits on label and gap keep the knob's height from going negative.
        const auto labelH = juce::jmin ((int) ((float) h * 0.28f), h);
        labels[i].setBounds (c.getX() + m, c.getY() + m, w, labelH);
        const auto gap = juce::jmin ((int) ((float) labelH * 0.15f), h - labelH);
        knobs[i].setBounds (c.getX() + m, c.getY() + m + labelH + gap, w, h - labelH - gap);
    }
}

//==============================================================================
const ModPanelKit::Control& Mod_EnvfPanel::sideChainControl()
{
    static const ModPanelKit::Control row{ "c", "Ext",
                                           "If active, the env follower will react to the side chain input signal" };
    return row;
}

const std::array<ModPanelKit::Control, 4>& Mod_EnvfPanel::knobControls()
{
    static const std::array<ModPanelKit::Control, 4> rows{ {
        { "d", "In Gain", "Adjusts the input level", 0.5f, 0.5, inputGainText, true, 2 },
        { "e", "Rise", "Controls the smoothness of the attack portion", 0.0f, 0.0, ModPanelKit::percent, false, 2 },
        { "f", "Fall", "Controls the smoothness of the release portion", 0.3f, (double) 0.3f, ModPanelKit::percent,
          false, 2 },
        { "g", "Delay", "Sets the delay time", 0.0f, 0.0, delayText, false, 2 },
    } };
    return rows;
}

juce::String Mod_EnvfPanel::inputGainText (double v)
{
    // Maps 0..1 to -24..+24 dB, rounded down to a tenth: 0.75 gives floor (120) * 0.1, shown as
    // "+12 dB". The centre, 0.5, is 0 dB and gets no plus sign.
    return (v > 0.5 ? "+" : "") + FilterPageTexts::number (std::floor (v * 480.0 - 240.0) * 0.1) + " dB";
}

juce::String Mod_EnvfPanel::delayText (double v)
{
    // (82^v - 1) / 81 seconds, kept in single precision as the engine keeps it.
    const auto t = (float) ((std::pow (82.0, v) - 1.0) / 81.0);

    // At v = 0.5 t is about 0.09945, so floor (994.49) * 0.1 reads "99.4 ms". At v = 1 t is
    // exactly 1 and the text changes to seconds.
    if (t < 1.0f)
        return FilterPageTexts::number (std::floor ((double) t * 10000.0) * 0.1) + " ms";

    return FilterPageTexts::number (std::floor ((double) t * 100.0) * 0.01) + " s";
}

Mod_EnvfPanel::Mod_EnvfPanel (int type, ModDataHandler* modelToUse)
    : ModUnitPanel (type, modelToUse, sizeFactor, 1.0f)
    , display (modelToUse, type - 12)
{
    addAndMakeVisible (display);
    addAndMakeVisible (knobGrid);
    const auto& ext = sideChainControl();
    ModPanelKit::setUpSwitch (*this, extButton, switchLook.get(), *theme, ext.caption, ext.tooltip);
}

Mod_EnvfPanel::~Mod_EnvfPanel()
{
    // The button lets go of the shared look while switchLook still holds it.
    extButton.setLookAndFeel (nullptr);
}

void Mod_EnvfPanel::bindToModel (juce::ValueTree modMainTree, PropertyBinder& binder)
{
    // Has to come first: it may replace unitTree with the child already in the rack's tree, and
    // the calls below bind to whatever unitTree then is.
    beginBinding (modMainTree, binder);
    ModPanelKit::bindSwitch (extButton, unitTree, binder, prefix, sideChainControl());
    knobGrid.bindToTree (unitTree, binder, prefix);
    knobGrid.appendSlotSuffixes (excludedPresetSuffixes);
    finishBinding (modMainTree, binder);
}

void Mod_EnvfPanel::resetToDefaults()
{
    auto writer = resetWriter();
    // The unit comes back powered and expanded; the switch and the knobs take their defaults from
    // the rows they were bound with.
    writer.set ("a0", 1).set ("z0", 0).set ("0", 0).control (sideChainControl());

    for (const auto& row : knobControls())
        writer.control (row);
}

void Mod_EnvfPanel::powerStateChanged()
{
    // The power button is not in this list, so an unpowered unit can still be switched on again.
    enableWithPower (display, { &extButton, &knobGrid, &modDragItem, &ctrlSeqTarget });
}

void Mod_EnvfPanel::resized()
{
    if (! layOutFrameAndDisplay (display))
        return;

    const auto [left, top, innerW, remH] = insetBody();

    // With remH 200 and innerW 150 the top row is 40 high and the knobs get 160. The switch is 24
    // wide and 30 high, g is 4 and k is 1, which leaves the display 121 pixels starting 28 from
    // the left.
    const auto rowA = juce::jmin ((int) ((float) remH * 0.2f), remH);
    const auto rest = remH - rowA;
    const auto inset = (int) ((float) rowA * 0.13f);

    const auto btnW = juce::jmin ((int) ((float) rowA * 0.6f), innerW);
    extButton.setBounds (left, top + inset, juce::jmax (btnW, 0), juce::jmax (rowA - 2 * inset, 0));

    const auto g = juce::jmin (juce::jlimit (1, 8, (int) ((float) rowA * 0.1f)), innerW - btnW);
    const auto k = juce::jlimit (1, 6, (int) ((float) rowA * 0.035f));
    display.setBounds (left + btnW + g, top, juce::jmax (innerW - btnW - g - k, 0), rowA);
    knobGrid.setBounds (left, top + rowA, innerW, rest);
}
