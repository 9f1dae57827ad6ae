/*
 * Builds the unit of a random modulator and draws its live output as a moving trace. The engine
 * leaves phase, value and polarity in a record of the model; the display polls that record on a
 * timer and adds a point each time once the phase has first changed. The controls take a separate
 * path: they are bound to the unit's tree, and two tables of control rows drive their set-up,
 * binding and reset alike.
 */
#include "gui/modpanels/Mod_RndPanel.h"

#include "model/ModDataHandler.h"
#include "model/PropertyBinder.h"

namespace
{
    // Each channel c becomes 255 - (255 - c) x f, truncated.
    juce::Colour lightened (juce::Colour c, float f)
    {
        const auto channel = [f] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) * f); };
        return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
    }

    // Applied twice on the way to the screen, once to the stored trace colour and once for each
    // point: a channel of 100 becomes 114, then 126.
    constexpr float traceLightening = 0.9090909f;
} // namespace

//==============================================================================
SahDispPanel::SahDispPanel (ModDataHandler* modelToUse, int index)
    : SweepTraceDisplay (pollIntervalMs)
    , model (modelToUse)
    , unitIndex (index)
    , traceColour (lightened (theme->getColour (27), traceLightening))
{
    for (auto* shape : { &frame, &centreLine })
    {
        // Mouse events pass through the shapes to the display behind them.
        shape->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*shape);
    }

    addTraceDrawable();
}

void SahDispPanel::resized()
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    framePath = ModDisplayBase::framePath (W, H);
    plot = plotArea (W, H);
    centreLinePath.clear();
    // One pixel high and centred: at a height of 40 it runs from 19.5 to 20.5.
    centreLinePath.addRectangle (1.0f, (H - 2.0f) / 2.0f + 0.5f, juce::jmax (W - 2.0f, 0.0f), 1.0f);

    // Polling first brings the polarity up to date before the background is drawn. The flag is set
    // only afterwards, so the trace restarts at the next poll, not within this call.
    poll();
    layoutChanged = true;
    rebuildBackground();
}

void SahDispPanel::rebuildBackground()
{
    // A poll may come before the first layout, when there is no frame to draw yet.
    if (framePath.isEmpty())
        return;

    frame.setFill (theme->getColour (7));
    frame.setPath (framePath);
    centreLine.setFill (juce::Colour (0xff707070));
    // An empty path hides the line while the output is unipolar.
    centreLine.setPath (lastBipolar ? centreLinePath : juce::Path());
}

void SahDispPanel::poll()
{
    if (model == nullptr)
        return;

    // Field by field: the engine writes phase and value on the audio thread.
    const auto& record = model->rndUnits.at ((size_t) unitIndex);
    const auto bipolar = record.bipolar.get();

    if (bipolar != lastBipolar)
    {
        lastBipolar = bipolar;
        rebuildBackground();
    }

    const auto phase = record.displayPhase.get();

    if (phase != lastPhase)
    {
        // The value is read only when the phase has moved. The remembered phase is held between
        // 1e-8 and 1, so a raw phase of exactly 0 differs from it and counts as a change on the
        // next poll too.
        value = record.displayValue.get();
        lastPhase = juce::jlimit (1.0e-8f, 1.0f, phase);
        running = true;
    }

    if (layoutChanged)
    {
        // Points made for the old size do not fit the new plot, so the trace starts afresh.
        trace.restart();
        layoutChanged = false;
    }

    // Nothing is drawn until the phase has changed once. No code here clears the flag again, so if
    // the phase later stops, the trace goes on level at the last value.
    if (! running)
        return;

    addTracePoint (value, lightened (traceColour, traceLightening));
}

//==============================================================================
Mod_SahNumboxPanel::Mod_SahNumboxPanel()
    : ModKnobGroup (Mod_RndPanel::knobControls())
{
    setUpControls ((double) 0.88f, "Medium", { theme->getColour (27), 1.6f, (double) 0.8f, 1, 0.25f, true });
}

void Mod_SahNumboxPanel::resized()
{
    layOutColumn (0.45f, 0.05f);
}

//==============================================================================
const std::array<ModPanelKit::Control, 2>& Mod_RndPanel::switchControls()
{
    // The order matters: row i describes switches[i].
    static const std::array<ModPanelKit::Control, 2> rows{ {
        { "c", "Bi", "Bipolar switch, output signal becomes -1 ~ +1 range" },
        { "d", "Lin", "Linear interpolation between points" },
    } };
    return rows;
}

const std::array<ModPanelKit::Control, 2>& Mod_RndPanel::knobControls()
{
    static const std::array<ModPanelKit::Control, 2> rows{ {
        { "l", "Smooth", "Controls the start smoothness", 0.0f, 0.0, ModPanelKit::percent, false, 1 },
        { "m", "Output", "Controls the output level", 1.0f, 1.0, ModPanelKit::wholeHundred, false, 1 },
    } };
    return rows;
}

// Types count from 8 here, so type 10 shows record 2. The result must be a valid index of the
// model's units, since poll() reads with at(), which throws outside the range.
Mod_RndPanel::Mod_RndPanel (int type, ModDataHandler* modelToUse)
    : ModUnitPanel (type, modelToUse, sizeFactor, 1.1f)
    , display (modelToUse, type - 8)
    , rateControl (theme->getColour (27))
{
    for (auto* child : std::initializer_list<juce::Component*>{ &display, &switchRow, &rateControl, &knobColumn })
        addAndMakeVisible (child);

    // The switches are children of switchRow, not of the panel, so their bounds are relative to
    // the row and they are disabled along with it.
    for (size_t i = 0; i < switches.size(); ++i)
        ModPanelKit::setUpSwitch (switchRow, switches[i], switchLook.get(), *theme, switchControls()[i].caption,
                                  switchControls()[i].tooltip);
}

Mod_RndPanel::~Mod_RndPanel()
{
    for (auto& button : switches)
        button.setLookAndFeel (nullptr);
}

void Mod_RndPanel::bindToModel (juce::ValueTree modMainTree, PropertyBinder& binder)
{
    beginBinding (modMainTree, binder);

    for (size_t i = 0; i < switches.size(); ++i)
        ModPanelKit::bindSwitch (switches[i], unitTree, binder, prefix, switchControls()[i]);

    rateControl.bindToTree (unitTree, binder, prefix, false, 8, 20.005f, 0.3f,
                             RateCtrlPanel::SyncedSlots::own);
    // Must list the same "j" and "k" slots that resetToDefaults() clears; the knobs add their own
    // slot suffixes below.
    excludedPresetSuffixes.insert (excludedPresetSuffixes.end(), { "j1", "j2", "j3", "j4", "k1", "k2", "k3", "k4" });

    knobColumn.bindToTree (unitTree, binder, prefix);
    knobColumn.appendSlotSuffixes (excludedPresetSuffixes);

    finishBinding (modMainTree, binder);
}

void Mod_RndPanel::resetToDefaults()
{
    auto writer = resetWriter();
    writer.set ("a0", 1).set ("z0", 0).set ("0", 0);

    for (const auto& row : switchControls())
        writer.control (row);

    // The 8 and 0.3 repeat the values given to rateControl.bindToTree(), so change both places
    // together.
    writer.set ("h0", 0).set ("i0", 0).set ("j0", 8).clearSlots ("j", 4);
    writer.set ("k0", (double) 0.3f).clearSlots ("k", 4);

    for (const auto& row : knobControls())
        writer.control (row);
}

void Mod_RndPanel::powerStateChanged()
{
    enableWithPower (display, { &switchRow, &knobColumn, &rateControl, &modDragItem, &ctrlSeqTarget });
}

void Mod_RndPanel::resized()
{
    if (! layOutFrameAndDisplay (display))
        return;

    const auto [left, top, w, remH] = insetBody();

    // Rows are cut from the height in turn, each from what the last one left: of 210, the display
    // gets 71, the switches 41, and 98 remain for the rate control and knobs.
    const auto rowA = juce::jmin ((int) ((float) remH * 0.34f), remH);
    const auto rowB = juce::jmin ((int) ((float) (remH - rowA) * 0.3f), remH - rowA);
    auto rest = remH - rowA - rowB;
    const auto yB = top + rowA;
    auto yC = yB + rowB;

    const auto k = juce::jlimit (1, 6, (int) ((float) rowA * 0.035f));
    display.setBounds (left, top, juce::jmax (w - k, 0), rowA);

    const auto e = (int) ((float) rowB * 0.18f);
    const auto hb = juce::jmax (rowB - 2 * e, 0);
    const auto w2 = juce::jmax (w - 2, 0);
    const auto f = (int) ((float) w2 * 0.08f);
    switchRow.setBounds (left + 1 + f, yB + e, juce::jmax (w2 - 2 * f, 0), hb);

    // The two switches inside their row, centred.
    const auto iw = juce::jmax (switchRow.getWidth() - 2, 0), ih = juce::jmax (switchRow.getHeight() - 2, 0);
    const auto bw = (int) ((float) iw * 0.33f), d = (int) ((float) iw * 0.2f);
    // Centres both switches and the space between them. With iw at 110, bw is 36 and d is 22; the
    // 16 left over put the first at x 9 and the second at 67.
    const auto bx = 1 + (iw - 2 * bw - d) / 2;
    switches[0].setBounds (bx, 1, bw, ih);
    switches[1].setBounds (bx + bw + d, 1, bw, ih);

    const auto g = juce::jmin (juce::jlimit (1, 10, (int) ((float) hb * 0.15f)), rest);
    rest -= g;
    yC += g;

    const auto half = juce::jmin ((int) ((float) w * 0.5f), w);
    rateControl.setBounds (left + 1, yC + 1, juce::jmax (half - 2, 0), juce::jmax (rest - 2, 0));

    // The right column takes the remainder, so an odd pixel goes to it: a width of 201 splits into
    // 100 and 101, and with g2 at 6 the knobs are 95 wide.
    const auto r = w - half;
    const auto g2 = juce::jmin (juce::jlimit (1, 8, (int) ((float) r * 0.06f)), r);
    knobColumn.setBounds (left + half + g2, yC, r - g2, rest);
}
