/*
 * Implements an XY pad unit: a pad with a draggable handle and a dot for the published output, and
 * two number boxes with a drag item each. A press or drag on the pad stores the position and
 * triggers an asynchronous update, which sets the X and Y knobs. The knobs' value listener then
 * calls updateHandle, which reads the model's record and redraws the handle, so edits in the boxes
 * and on the pad take the same way back. The dot is separate: pollOutput draws it from the
 * record's display values.
 */
#include "gui/modpanels/Mod_XyPanel.h"

#include "engine/ModSourceNameTable.h"
#include "model/ModDataHandler.h"
#include "model/PropertyBinder.h"

//==============================================================================
XyDispPanel::XyDispPanel (ModDataHandler* modelToUse, int index)
    : ModDisplayBase (pollIntervalMs)
    , model (modelToUse)
    , unitIndex (index)
    , handleColour (theme->getColour (29).brighter (0.1f))
{
    // The shapes ignore the mouse so that presses reach the pad itself. Their order is the drawing
    // order, with the handle on top.
    for (auto* shape : std::initializer_list<juce::Component*>{ &frame, &crosshair, &outputDot, &handle })
    {
        shape->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*shape);
    }

    frame.setFill (theme->getColour (7));
    crosshair.setFill (juce::Colour (0xff505050));
    outputDot.setFill (handleColour.darker (2.0f));
    handle.setFill (handleColour);
}

XyDispPanel::~XyDispPanel()
{
    // A triggered update may still be queued, and it must not run on a pad that is being
    // destroyed.
    cancelPendingUpdate();
}

void XyDispPanel::resized()
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    // Set before anything else is placed, because markAt and updateHandle both measure with it.
    markSize = H * 0.16f;
    frame.setPath (framePath (W, H));

    const auto w = juce::jmax (W - 2.0f, 0.0f), h = juce::jmax (H - 2.0f, 0.0f);
    juce::Path cross;
    cross.addRectangle (1.0f, 1.0f + h / 2.0f - 0.5f, w, 1.0f);
    cross.addRectangle (1.0f + w / 2.0f - 0.25f, 1.0f, 0.5f, h);
    crosshair.setPath (cross);

    // Both marks are stored as finished paths in pixels, so a new size needs them rebuilt.
    pollOutput();
    updateHandle();
}

// Maps values from 0 to 1 to a square centred on the point, with y growing upwards, then shifts it
// to stay wholly inside. On a pad of 200 by 100 the mark is 16 wide; x 1 and y 1 give (192, -8),
// which moves to (184, 0).
juce::Rectangle<float> XyDispPanel::markAt (float x, float y) const
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    return juce::Rectangle<float> (W * x - markSize / 2.0f, (1.0f - y) * H - markSize / 2.0f, markSize, markSize)
        .constrainedWithin ({ 0.0f, 0.0f, W, H });
}

void XyDispPanel::updateHandle()
{
    const auto* parent = getParentComponent();

    // With no size, no model, or the pad or its direct parent disabled, the handle keeps its last
    // path.
    if (getWidth() <= 0 || getHeight() <= 0 || ! isEnabled() || (parent != nullptr && ! parent->isEnabled()) ||
        model == nullptr)
        return;

    const auto& record = model->xyUnits.at ((size_t) unitIndex);
    const auto x = record.x.value.get(), y = record.y.value.get();
    const auto W = (float) getWidth(), H = (float) getHeight();
    handleArea = { W * x - markSize / 2.0f, (1.0f - y) * H - markSize / 2.0f, markSize, markSize };

    juce::Path ellipse;
    ellipse.addEllipse (markAt (x, y));
    // Filled while pressed or hovered, otherwise a thin outline.
    handleFilled = pressed || overHandle;
    handle.setPath (handleFilled ? ellipse : strokedOutline (ellipse, 1.0f));
}

void XyDispPanel::pollOutput()
{
    if (model == nullptr)
        return;

    // Read one by one: the engine writes both on the audio thread, and a
    // stale pair only misplaces the dot for one tick.
    const auto& record = model->xyUnits.at ((size_t) unitIndex);
    const auto x = record.displayX.get(), y = record.displayY.get();

    // Nothing is drawn until the output first differs from the starting lastX and lastY. After
    // that every call rebuilds the dot, even for equal values, which lets resized reposition it.
    if (x == lastX && y == lastY && ! outputSeen)
        return;

    lastX = x;
    lastY = y;
    outputSeen = true;

    juce::Path dot;
    dot.addEllipse (markAt (lastX, lastY));
    outputDot.setPath (dot);
}

void XyDispPanel::activeStateChanged (bool)
{
    outputDot.setVisible (isActive());
    handle.setVisible (isActive());

    // updateHandle may have skipped changes while the pad was disabled, so the handle catches up
    // here.
    if (isActive())
        updateHandle();
}

// A press anywhere moves the point, not only one on the handle. JUCE merges triggers that arrive
// before the callback runs, so a fast drag sets the knobs once, with the latest position.
void XyDispPanel::mouseDown (const juce::MouseEvent& e)
{
    pressed = true;
    pressPosition = e.getPosition();
    triggerAsyncUpdate();
}

void XyDispPanel::mouseDrag (const juce::MouseEvent& e)
{
    pressPosition = e.getPosition();
    triggerAsyncUpdate();
}

void XyDispPanel::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    updateHandle();
}

void XyDispPanel::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const auto over = handleArea.getX() <= p.x && p.x < handleArea.getRight() && handleArea.getY() <= p.y &&
                      p.y < handleArea.getBottom();

    // Redraws only when the pointer enters or leaves the handle, not on every move.
    if (over != overHandle)
    {
        overHandle = over;
        updateHandle();
    }
}

void XyDispPanel::mouseExit (const juce::MouseEvent&)
{
    overHandle = false;
    updateHandle();
}

void XyDispPanel::handleAsyncUpdate()
{
    const auto W = getWidth(), H = getHeight();
    auto* panel = findParentComponentOfClass<Mod_XyPanel>();

    if (W <= 0 || H <= 0 || panel == nullptr)
        return;

    const auto x = juce::jlimit (0.0, 1.0, (double) pressPosition.x / (double) W);
    const auto y = 1.0 - juce::jlimit (0.0, 1.0, (double) pressPosition.y / (double) H);
    panel->numbers.knobs[0].knob.setValue (x, juce::sendNotification);
    panel->numbers.knobs[1].knob.setValue (y, juce::sendNotification);
}

//==============================================================================
Mod_XyNumboxPanel::Mod_XyNumboxPanel()
    : ModKnobGroup (Mod_XyPanel::boxControls())
{
    for (auto& item : dragItems)
        addAndMakeVisible (item);

    setUpControls (0.98, "Regular", { theme->getColour (29), 1.6f, 0.7, 2, 0.25f, true });
}

Mod_XyNumboxPanel::~Mod_XyNumboxPanel()
{
    // The knobs' values must drop this listener before the panel is gone.
    for (auto& box : knobs)
        box.knob.getValueObject().removeListener (this);
}

// The descriptions come from the caller because they depend on the unit. The base class binds the
// knobs, then this panel starts listening to them.
void Mod_XyNumboxPanel::bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix,
                                    const juce::String& xDescription, const juce::String& yDescription)
{
    dragItems[0].setDragDescription (xDescription);
    dragItems[1].setDragDescription (yDescription);
    ModKnobGroup::bindToTree (tree, binder, prefix);

    for (auto& box : knobs)
        box.knob.getValueObject().addListener (this);
}

// Closes the loop from either knob back to the pad; without a Mod_XyPanel above, it does nothing.
void Mod_XyNumboxPanel::valueChanged (juce::Value&)
{
    if (auto* panel = findParentComponentOfClass<Mod_XyPanel>())
        panel->pad.updateHandle();
}

// Lays out two equal columns, each with a caption and drag item above its knob. At 210 by 100 the
// columns are 96 wide and start at x 5 and 111. The top line is 27 high: the caption takes 65
// pixels and the drag item 27 by 25 after it. The knob follows at y 33 with a height of 63.
void Mod_XyNumboxPanel::resized()
{
    const auto W = getWidth(), H = getHeight();
    const auto m = juce::jmin (juce::jlimit (1, 8, (int) ((float) W * 0.02f)), W - 1);
    const auto w = W - 1 - m;
    const auto h2 = juce::jmax (H - 2, 0);
    const auto t = juce::jmin (1, h2);
    const auto h3 = h2 - t;
    const auto h4 = h3 - juce::jmin ((int) ((float) h3 * 0.035f), h3);
    const auto gap = (int) ((float) w * 0.05f), c = (int) ((float) w * 0.47f);
    auto x = m + (w - 2 * c - gap) / 2;
    const auto y0 = t + 1;

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto lh = juce::jmin ((int) ((float) h4 * 0.29f), h4);
        auto rest = h4 - lh;
        rest -= juce::jmin (1, rest);
        const auto k = c - juce::jmin ((int) ((float) lh * 0.1f), c);
        const auto d = juce::jmin ((int) ((float) lh * 1.1f), k);
        const auto lw = k - d;

        dragItems[i].setBounds (x + 1 + lw, y0 + 1, juce::jmax (d - 2, 0), juce::jmax (lh - 2, 0));
        labels[i].setBounds (x, y0, lw, lh);
        const auto drop = juce::jmax (1, (int) ((float) rest * 0.06f));
        knobs[i].setBounds (x, y0 + lh + juce::jmin (1, h4 - lh) + drop, c, juce::jmax (rest - drop, 0));
        x += gap + c;
    }
}

//==============================================================================
const std::array<ModPanelKit::Control, 2>& Mod_XyPanel::boxControls()
{
    // The order is fixed: the pad writes X to knob 0 and Y to knob 1. The default of 0.5 puts the
    // handle in the middle. Binding and reset both use these rows.
    static const std::array<ModPanelKit::Control, 2> rows{ {
        { "c", "X", "Sets the X value", 0.5f, 0.5, ModPanelKit::bipolarHundred, true, 2 },
        { "d", "Y", "Sets the Y value", 0.5f, 0.5, ModPanelKit::bipolarHundred, true, 2 },
    } };
    return rows;
}

Mod_XyPanel::Mod_XyPanel (int type, ModDataHandler* modelToUse)
    : ModUnitPanel (type, modelToUse, sizeFactor, 1.0f)
    , unitIndex (type - 16)
    , pad (modelToUse, type - 16)
{
    // Units count from type 16, so type 18 is unit 2.
    addAndMakeVisible (pad);
    addAndMakeVisible (numbers);
    // Each output has its own drag item below the pad.
    modDragItem.setVisible (false);
}

void Mod_XyPanel::bindToModel (juce::ValueTree modMainTree, PropertyBinder& binder)
{
    beginBinding (modMainTree, binder);

    juce::SharedResourcePointer<ModSourceNameTable> names;
    // Each unit takes two neighbouring entries of the name table, starting at 16: unit 1 uses 18
    // for X and 19 for Y.
    numbers.bindToTree (unitTree, binder, prefix, names->sourceNames[16 + 2 * unitIndex],
                        names->sourceNames[17 + 2 * unitIndex]);

    numbers.appendSlotSuffixes (excludedPresetSuffixes);
    finishBinding (modMainTree, binder);
    // Places the handle from the record once binding is complete, without waiting for a knob to
    // change.
    pad.updateHandle();
}

void Mod_XyPanel::resetToDefaults()
{
    auto writer = resetWriter();
    writer.set ("a0", 1).set ("z0", 0).set ("0", 0);

    // Going through the shared rows keeps the reset values equal to the bound defaults.
    for (const auto& row : boxControls())
        writer.control (row);
}

void Mod_XyPanel::powerStateChanged()
{
    enableWithPower (pad, { &numbers, &ctrlSeqTarget });
}

void Mod_XyPanel::resized()
{
    if (! layOutFrameAndDisplay (pad))
        return;

    const auto [left, top, A, R] = insetBody();

    const auto g = juce::jmin ((int) ((float) A * 0.955f), R);
    const auto r = juce::jlimit (1, 6, (int) ((float) g * 0.035f));
    pad.setBounds (left + A / 2 - g / 2, top, juce::jmax (g - r, 0), g);

    const auto R2 = R - g;
    const auto u = juce::jmin ((int) ((float) R2 * 0.06f), R2);
    numbers.setBounds (left, top + g + u, A, R2 - u);
}
