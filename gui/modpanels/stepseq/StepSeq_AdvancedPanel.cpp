/*
 * Builds the large editor of one step sequencer and keeps its bars in line with the rows of
 * controls below them. Its controls are bound to the same kind of tree properties as the unit's,
 * so edits go to the tree, and changes are passed on to the bars. The connect and shape rows find
 * the window through their parent chain and ask it to refresh; the window then reads their current
 * state back and hands it to the bars. Randomising, presets and closing go through the main panel,
 * found in the same way, so they do nothing while the window has no such parent. The window must
 * be bound before its bars show the stored state.
 */
#include "gui/modpanels/stepseq/StepSeq_AdvancedPanel.h"

#include "gui/editor/Plugin_MainPanel.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/modpanels/stepseq/Mod_StepSeqPanel.h"
#include "model/PropertyBinder.h"

namespace
{
    // A single-precision product truncated toward zero.
    int part (float factor, int value)
    {
        return (int) (factor * (float) value);
    }

    const juce::Colour panelColour (0xff1f1f1f);

    // The sixteen step cells across a row: cell width and first cell's x.
    std::pair<int, int> rowCells (int width)
    {
        // This is the same division that the bars use for their own width, so cells and bars line
        // up when both have the same cell size. A width of 828 gives b = 826, c = 51 and 10 pixels
        // over, so the first cell starts at x = 6.
        const auto b = width - 2;
        const auto c = b / 16;
        return { c, 1 + (b - 16 * c) / 2 };
    }
} // namespace

//==============================================================================
StepConnectButtonPanel::StepConnectButtonPanel()
{
    const auto outline = ComponentStyleProperties::colourText (panelColour.brighter (0.2f));

    for (auto& toggle : toggles)
    {
        addAndMakeVisible (toggle);
        toggle.setButtonText ("Connect");
        toggle.setTooltip ("Connects this slider to the previous one");
        toggle.setLookAndFeel (&look.get());
        toggle.setClickingTogglesState (true);
        toggle.getProperties().set ("outlinecolor", outline);
        toggle.setColour (juce::TextButton::buttonColourId, panelColour);
        toggle.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffd0d0d0));
        toggle.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffa0a0a0));
        toggle.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff4e4e4e));
        // Listening to the state value rather than to clicks also catches changes that come from
        // the tree, such as undo or a loaded preset.
        toggle.getToggleStateValue().addListener (this);
    }
}

StepConnectButtonPanel::~StepConnectButtonPanel()
{
    for (auto& toggle : toggles)
    {
        toggle.getToggleStateValue().removeListener (this);
        toggle.setLookAndFeel (nullptr);
    }
}

void StepConnectButtonPanel::bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix)
{
    for (int k = 0; k < numToggles; ++k)
        binder.bindButton (tree, prefix + Mod_StepSeqPanel::connectionSuffix (k), false, toggles[(size_t) k], true);
}

std::array<bool, StepConnectButtonPanel::numToggles> StepConnectButtonPanel::getStates() const
{
    std::array<bool, numToggles> states{};
    // Entry k stands for the link between steps k and k + 1, counted from 0, which is the order
    // Mslider::setConnections() takes.
    for (int k = 0; k < numToggles; ++k)
        states[(size_t) k] = toggles[(size_t) k].getToggleState();
    return states;
}

void StepConnectButtonPanel::valueChanged (juce::Value&)
{
    // Outside the editor window there are no bars to update and the change is ignored here.
    if (auto* window = findParentComponentOfClass<StepSeq_AdvancedPanel>())
        window->applyConnections();
}

void StepConnectButtonPanel::resized()
{
    const auto [c, x0] = rowCells (getWidth());

    // Toggle k sits under step k + 1, the step that it joins to its left neighbour. The first cell
    // stays empty because the first step has nothing before it.
    for (int k = 0; k < numToggles; ++k)
        toggles[(size_t) k].setBounds (x0 + (k + 1) * c, 1, c, juce::jmax (getHeight() - 2, 0));
}

//==============================================================================
const char* const StepShapeButton::tooltips[numShapes] = { "Flat shape",        "Down shape", "Down curve shape",
                                                           "Down curve2 shape", "Up shape",   "Up curve shape",
                                                           "Up curve2 shape" };

StepShapeButton::StepShapeButton()
    : FrameMultiTimer (this)
{
    valueSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    valueSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    valueSlider.addListener (this);
    valueSlider.getValueObject().addListener (this);

    using Edge = juce::Button::ConnectedEdgeFlags;
    // The order follows the button numbers: 0 is the full-width button on top, 1 to 3 run down the
    // left column and 4 to 6 down the right one. A change of the layout in resized() needs a
    // matching change here.
    const int edges[numShapes] = {
        Edge::ConnectedOnBottom,
        Edge::ConnectedOnRight | Edge::ConnectedOnTop | Edge::ConnectedOnBottom,
        Edge::ConnectedOnRight | Edge::ConnectedOnTop | Edge::ConnectedOnBottom,
        Edge::ConnectedOnRight | Edge::ConnectedOnTop,
        Edge::ConnectedOnLeft | Edge::ConnectedOnTop | Edge::ConnectedOnBottom,
        Edge::ConnectedOnLeft | Edge::ConnectedOnTop | Edge::ConnectedOnBottom,
        Edge::ConnectedOnLeft | Edge::ConnectedOnTop,
    };

    for (int k = 0; k < numShapes; ++k)
    {
        auto& button = buttons[(size_t) k];
        addAndMakeVisible (button);
        button.setButtonText (juce::String (k));
        button.getProperties().set ("index", k);
        // JUCE applies a radio group among the children of one parent, so all sixteen selectors
        // can use the same number without switching each other off.
        button.setRadioGroupId (1000);
        button.setClickingTogglesState (true);
        button.setLookAndFeel (&look.get());
        button.getProperties().set ("outlinecolor", "ff444444");
        button.setColour (juce::TextButton::buttonColourId, panelColour);
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffd0d0d0).brighter (0.2f));
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff999999));
        button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff101010));
        button.setTooltip (tooltips[k]);
        button.setConnectedEdges (edges[k]);
        button.addListener (this);
    }

    buttons[0].setToggleState (true, juce::dontSendNotification);
}

StepShapeButton::~StepShapeButton()
{
    stopTimer (followTimer);
    valueSlider.getValueObject().removeListener (this);
    valueSlider.removeListener (this);

    for (auto& button : buttons)
    {
        button.removeListener (this);
        button.setLookAndFeel (nullptr);
    }
}

void StepShapeButton::bindToTree (int stepIndex, juce::ValueTree tree, PropertyBinder& binder, const juce::String& name)
{
    step = stepIndex;
    // The slider carries the bound number; the buttons are only its display and input. They have
    // to be kept in step with it by hand, in both directions.
    binder.bindSlider (tree, name, 0.0f, { 0.0, 7.0, 1.0 }, valueSlider);
    // The slider's range goes up to 7 but the buttons end at 6, so a stored 7 is shown as shape 6.
    showShape (juce::jlimit (0, numShapes - 1, (int) valueSlider.getValue()));
}

void StepShapeButton::showShape (int shape)
{
    // The number is stored even when no button matches it. The button is set without a
    // notification, so showing a shape does not count as a click and writes nothing back.
    currentShape = shape;
    if (shape >= 0 && shape < numShapes)
        buttons[(size_t) shape].setToggleState (true, juce::dontSendNotification);
}

void StepShapeButton::resized()
{
    const auto W = getWidth(), b = juce::jmax (getHeight() - 2, 0);
    // Four rows share the height, and what is left over is split above and below. For b = 100, r
    // is 24 and the rows take 96, so they start at y = 3.
    const auto r = part (0.241f, b);
    const auto top = 1 + (b - 4 * r) / 2;
    const auto inner = juce::jmax (W - 2, 0);
    // An odd pixel goes to the left column: an inner width of 39 gives 20 on the left and 19 on
    // the right.
    const auto half = juce::jmin (inner, inner / 2);
    const auto leftWidth = inner - half;

    buttons[0].setBounds (1, top, inner, r);

    for (int row = 1; row <= 3; ++row)
    {
        const auto y = top + row * r;
        buttons[(size_t) row].setBounds (1, y, leftWidth, r);
        buttons[(size_t) (row + 3)].setBounds (leftWidth + 1, y, half, r);
    }
}

void StepShapeButton::buttonClicked (juce::Button* button)
{
    // The button that the radio group switches off can report a click too; only the one that is
    // now on chooses the shape.
    if (button == nullptr || ! button->getToggleState())
        return;

    const auto shape = (int) button->getProperties().getWithDefault ("index", -1);
    if (shape == currentShape || shape < 0)
        return;

    // currentShape is set before the slider, because setting the slider starts the follow timer.
    // When that timer fires it finds the two equal and does not refresh a second time. The refresh
    // also reads currentShape through the window.
    currentShape = shape;
    valueSlider.setValue (shape, juce::sendNotificationSync);
    refreshOwnerBar();
}

void StepShapeButton::refreshOwnerBar()
{
    // The selector knows only its step number, so the nearest owner looks up the shape and passes
    // it to the right bar.
    if (auto* editorWindow = findParentComponentOfClass<StepSeq_AdvancedPanel>())
        editorWindow->refreshStepShape (step);
    else if (auto* unit = findParentComponentOfClass<Mod_StepSeqPanel>())
        unit->refreshStepShape (step);
}

void StepShapeButton::sliderValueChanged (juce::Slider*)
{
    startTimer (followTimer, followDelayMs);
}

void StepShapeButton::valueChanged (juce::Value&)
{
    startTimer (followTimer, followDelayMs);
}

void StepShapeButton::timerCallback (int timerId)
{
    // Each start is good for one run. The value is read only now, so several changes within the
    // delay lead to a single refresh with the latest one.
    stopTimer (timerId);

    const auto shape = (int) valueSlider.getValue();
    if (shape < 0 || shape == currentShape)
        return;

    showShape (shape);
    refreshOwnerBar();
}

//==============================================================================
StepShapeMenuPanel::StepShapeMenuPanel()
{
    for (auto& selector : selectors)
        addAndMakeVisible (selector);
}

void StepShapeMenuPanel::bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix)
{
    for (int i = 0; i < Mslider::numSteps; ++i)
        selectors[(size_t) i].bindToTree (i, tree, binder, prefix + Mod_StepSeqPanel::shapeSuffix (i));
}

void StepShapeMenuPanel::resized()
{
    const auto [c, x0] = rowCells (getWidth());

    // Each selector is inset by one pixel on both sides of its cell, which leaves a gap of two
    // pixels between neighbours.
    for (int i = 0; i < Mslider::numSteps; ++i)
        selectors[(size_t) i].setBounds (x0 + 1 + i * c, 1, juce::jmax (c - 2, 0), juce::jmax (getHeight() - 2, 0));
}

//==============================================================================
StepSeq_AdvancedPanel::StepSeq_AdvancedPanel (int type, ModDataHandler* model)
    : FrameMultiTimer (this)
    , background (panelColour)
    , stepBars (model, type - 24)
    , typeId (type)
    , prefix (prefixTable->getModPrefix (type))
{
    background.setOpaque (true);

    // The bipolar toggle and the gate and output sliders are left out of this list: they serve as
    // bound values whose changes are passed on to the bars.
    for (auto* child : std::initializer_list<juce::Component*>{ &background, &rangeSlider, &stepBars, &connectRow,
                                                                &shapeRow, &closeButton, &presetBar })
        addAndMakeVisible (child);
    presetBar.presetExtension = ".mstpsq";

    bipolarToggle.setClickingTogglesState (true);
    bipolarToggle.getToggleStateValue().addListener (this);
    stepBars.setBipolar (bipolarToggle.getToggleState());

    rangeSlider.setUpLook (rangeSliderLook.get(), panelColour);
    rangeSlider.setMinAndMaxValues (0.0, 15.0, juce::sendNotificationAsync);

    closeButton.setButtonText ("Close");
    closeButton.setTooltip ("Closes the shape editor");
    closeButton.setLookAndFeel (&lfoButtonLook.get());
    closeButton.setClickingTogglesState (true);
    closeButton.setColour (juce::TextButton::buttonColourId, panelColour);
    closeButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x00101010));
    closeButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff606060));
    closeButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffdddddd));
    closeButton.getProperties().set ("outlinecolor", "505050");

    // A slider's value object also reports changes that come from the tree, so the bars follow
    // edits made elsewhere.
    for (auto* slider : { &gateSlider, &outputSlider })
        slider->getValueObject().addListener (this);

    background.toBack();
}

StepSeq_AdvancedPanel::~StepSeq_AdvancedPanel()
{
    for (int id : { gateTimer, 1, outputTimer })
        stopTimer (id);

    // The listeners are removed before the members are destroyed, so no value can call back into a
    // window that is half gone.
    bipolarToggle.getToggleStateValue().removeListener (this);
    for (auto* slider : { &gateSlider, &outputSlider })
        slider->getValueObject().removeListener (this);

    rangeSlider.setLookAndFeel (nullptr);
    closeButton.setLookAndFeel (nullptr);
}

void StepSeq_AdvancedPanel::bindToModel (juce::ValueTree tree, PropertyBinder& binder)
{
    unitTree = tree;

    stepBars.bindToTree (tree, binder, prefix);
    binder.bindButton (tree, prefix + "c0", false, bipolarToggle, true);

    rangeSlider.bindToTree (tree, binder, prefix);

    binder.bindSlider (tree, prefix + "f0", 1.0f, { 0.0, 1.0 }, gateSlider);
    binder.bindSlider (tree, prefix + "g0", 1.0f, { 0.0, 1.0 }, outputSlider);
    connectRow.bindToTree (tree, binder, prefix);
    shapeRow.bindToTree (tree, binder, prefix);
    binder.bindButton (tree, prefix + "w0", false, closeButton, false);

    // The bars are filled directly from the bound controls, since changes to gate and output
    // otherwise arrive only after a timer. The shape row has to be bound before this point,
    // because binding is what sets each selector's current shape.
    std::array<int, Mslider::numSteps> shapes{};
    for (int i = 0; i < Mslider::numSteps; ++i)
        shapes[(size_t) i] = shapeRow.getSelector (i).getCurrentShape();
    stepBars.setStepShapes (shapes);
    stepBars.setBipolar (bipolarToggle.getToggleState());
    stepBars.setGateLength (gateSlider.getValue());
    stepBars.setOutputLevel (outputSlider.getValue());
    applyConnections();

    closeButton.onClick = [this]
    {
        // The main panel deletes this window: not while its button is
        // still handling the click.
        juce::MessageManager::callAsync (
            [mainPanel =
                 juce::Component::SafePointer<Plugin_MainPanel> (findParentComponentOfClass<Plugin_MainPanel>()),
             type = typeId]
            {
                // The pointer is null if the main panel was deleted before the message arrived, or
                // if the window had none above it. The type number is a copy, so the message does
                // not touch this window.
                if (mainPanel != nullptr)
                    mainPanel->closeStepSeqEditorOf (type);
            });
    };

    // Edits made from here on start their own undo step instead of joining whatever was recorded
    // before the window was bound.
    if (binder.undoManager != nullptr)
        binder.undoManager->beginNewTransaction();
}

void StepSeq_AdvancedPanel::randomise (int mode)
{
    if (mode != 0 && mode != 1)
        return;

    if (auto* mainPanel = findParentComponentOfClass<Plugin_MainPanel>())
        mainPanel->randomiseStepValues (mode, typeId);
}

void StepSeq_AdvancedPanel::presetBarDice (bool rightClick)
{
    // A plain click passes mode 0 and a right click mode 1, the two modes that randomise()
    // accepts.
    randomise (rightClick ? 1 : 0);
}

// The window's presets are its unit's: written and applied by the unit's
// panel in the rack, so both ways of saving give the same file.
std::unique_ptr<juce::XmlElement> StepSeq_AdvancedPanel::createPresetElement (const juce::String& presetName)
{
    // Without a main panel or a matching unit the result is a null pointer, so the caller has to
    // check it.
    if (auto* mainPanel = findParentComponentOfClass<Plugin_MainPanel>())
        if (auto* unit = mainPanel->findModUnit (typeId))
            return unit->createPresetTree (presetName);
    return {};
}

bool StepSeq_AdvancedPanel::applyPresetElement (const juce::ValueTree& preset)
{
    if (auto* mainPanel = findParentComponentOfClass<Plugin_MainPanel>())
        if (auto* unit = mainPanel->findModUnit (typeId))
        {
            // The return value says only that a unit was found to take the preset, not what the
            // preset changed.
            unit->applyPresetTree (preset);
            return true;
        }
    return false;
}

void StepSeq_AdvancedPanel::refreshStepShape (int step)
{
    if (step >= 0 && step < Mslider::numSteps)
        stepBars.setStepShape (step, shapeRow.getSelector (step).getCurrentShape());
}

void StepSeq_AdvancedPanel::applyConnections()
{
    const auto states = connectRow.getStates();
    // The bars are joined first, then the selectors follow. With toggle 4 on, the bar of step 4
    // (counted from 0) also covers step 5, and selector 5 disappears. It is only hidden: its
    // stored shape stays and shows again once the toggle is off.
    stepBars.setConnections (states);

    // A connected step has no shape of its own.
    for (int k = 0; k < StepConnectButtonPanel::numToggles; ++k)
        shapeRow.getSelector (k + 1).setVisible (! states[(size_t) k]);
}

void StepSeq_AdvancedPanel::valueChanged (juce::Value& value)
{
    // The bipolar switch takes effect at once. Gate and output can change many times during one
    // drag, and each update repaints all sixteen bars, so those two wait for a timer that gathers
    // the changes.
    if (value.refersToSameSourceAs (bipolarToggle.getToggleStateValue()))
        stepBars.setBipolar (bipolarToggle.getToggleState());
    else if (value.refersToSameSourceAs (gateSlider.getValueObject()))
        startTimer (gateTimer, followMs);
    else if (value.refersToSameSourceAs (outputSlider.getValueObject()))
        startTimer (outputTimer, followMs);
}

void StepSeq_AdvancedPanel::timerCallback (int timerId)
{
    // Stopping first makes this a single delayed update; the next change of the value starts the
    // timer again.
    stopTimer (timerId);

    if (timerId == gateTimer)
        stepBars.setGateLength (gateSlider.getValue());
    else if (timerId == outputTimer)
        stepBars.setOutputLevel (outputSlider.getValue());
}

void StepSeq_AdvancedPanel::resized()
{
    const auto W = getWidth(), H = getHeight();
    background.setBounds (0, 0, W, H);

    // Margin and gap grow with the height up to 18 pixels. In a window of 1000 by 500, both reach
    // that limit, which leaves w = 964 and h = 464.
    const auto m = juce::jlimit (1, 18, part (0.05f, H));
    const auto f = juce::jlimit (1, 18, part (0.04f, H));
    const auto w = juce::jmax (W - 2 * m, 0), h = juce::jmax (H - 2 * m, 0);

    // The width splits into the bars on the left and a narrow column on the right. For w = 964 the
    // column takes 134 and the bars 830; of the column, 12 pixels are the gap. Capping a part at
    // what is left keeps a very small window from producing negative sizes.
    const auto rw = juce::jmin (w, part (0.14f, w));
    const auto lw = w - rw;
    const auto gc = juce::jmin (rw, juce::jlimit (1, 12, part (0.1f, rw)));
    const auto cx = m + lw + gc, cw = rw - gc;

    // The foot of the right column is reserved for the square close button, whose size follows the
    // column width. With cw = 122, v is 34, and without the gap of 18 the button is 16 pixels wide
    // and high.
    const auto v = juce::jmin (h, part (0.28f, cw));
    const auto bh = v - juce::jmin (v, f);
    const auto bw = juce::jmin (cw, bh);
    const auto inset = part (0.4f, bh);
    closeButton.setBounds (W - bw - inset, H - bh - inset, bw, bh);

    // The preset bar takes the column above the button, with a little space at both ends. It is
    // worked out after the button because its height depends on v and bh.
    const auto rh = h - v;
    const auto t = juce::jmin (rh, part (0.05f, rh));
    const auto b = juce::jmin (rh - t, part (0.18f, bh));
    presetBarArea = { cx, m + t, cw, juce::jmax (rh - t - b, 0) };
    presetBar.setBounds (presetBarArea);

    // About two thirds of the height go to the range slider and the bars, the rest to the connect
    // and shape rows.
    const auto G = juce::jmin (h, part (0.63f, h));
    const auto u = h - G;

    // The bars' inner width must hold sixteen whole cells.
    auto I = lw;
    auto found = false;
    for (int tries = 0; tries < 256 && ! found; ++tries)
    {
        if ((I - 4) % 16 == 0)
            found = true;
        else
            I = juce::jmax (I - 1, 10);
    }
    // The narrowed bars are centred in lw, so their cells stay above those of the two rows, which
    // use the full width. With lw = 830 and m = 18, both put the first cell at x = 25. Without a
    // match the bars take the whole width.
    const auto barsX = found ? lw / 2 + m - I / 2 + 1 : m + 1;
    const auto barsW = juce::jmax (found ? I - 2 : lw - 2, 0);

    // Range slider, gap and bars stack from the top. For G = 292 they get 29, 6 and 257 pixels,
    // and the bars then lose 2 for the border.
    const auto rr = juce::jmin (G, part (0.102f, G));
    const auto gr = juce::jmin (G - rr, juce::jlimit (1, 8, part (0.23f, rr)));
    const auto hb = G - rr - gr;
    stepBars.setBounds (barsX, m + 1 + rr + gr, barsW, juce::jmax (hb - 2, 0));
    // The range slider shares the bars' x and width, so that its ends match the first and last
    // bar.
    rangeSlider.setBounds (barsX, m, barsW, rr);

    const auto q = juce::jmin (u, part (0.05f, hb));
    const auto u2 = u - q;
    const auto cr = juce::jmin (u2, part (0.2f, u2));
    connectRow.setBounds (m + 1, m + G + q + 1, juce::jmax (lw - 2, 0), juce::jmax (cr - 2, 0));

    const auto bottom = part (0.98f, H);
    // The shape row starts below the connect row and a small gap, but never below 98 percent of
    // the height. It then fills the space down to that limit, and its height becomes 0 when
    // nothing is left.
    const auto y = juce::jmin (bottom, m + G + q + cr + juce::jmin (u2 - cr, part (0.25f, cr)));
    shapeRow.setBounds (m + 1, y + 1, juce::jmax (lw - 2, 0), juce::jmax (bottom - y - 2, 0));
}
