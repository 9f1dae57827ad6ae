/*
 * Runs the step sequencer unit in the rack: it binds the controls to the unit tree, keeps the
 * small step bars in line with it and opens or closes the large editor window. Step shapes and
 * connections are read from the tree on request, while gate and output level are fetched from the
 * knobs by one-shot timers. Button changes arrive in valueChanged, whether they come from a click
 * or not. While the window is open the bars, range slider and dice are hidden, and closing it
 * reads the shapes and connections again. The tree must be bound before any of this has values to
 * show.
 */
#include "gui/modpanels/stepseq/Mod_StepSeqPanel.h"

#include "gui/editor/Plugin_MainPanel.h"
#include "model/PropertyBinder.h"

namespace
{
    // A single-precision product truncated toward zero.
    int part (float factor, int value)
    {
        return (int) (factor * (float) value);
    }

    // Keeps each suffix at one letter and one digit by changing the letter at 10: for step values
    // 3 gives "l3", 10 gives "m0" and 15 gives "m5".
    juce::String stepSuffixOf (const char* low, const char* high, int i)
    {
        return i < 10 ? juce::String (low) + juce::String (i) : juce::String (high) + juce::String (i - 10);
    }

    // A stored number read as the whole number its text starts with: 1.5
    // reads 1, a missing property 0.
    int storedWholeNumber (const juce::ValueTree& tree, const juce::String& name)
    {
        return tree.getProperty (name, 0).toString().getIntValue();
    }
} // namespace

juce::String Mod_StepSeqPanel::valueSuffix (int step)
{
    return stepSuffixOf ("l", "m", step);
}

juce::String Mod_StepSeqPanel::shapeSuffix (int step)
{
    return stepSuffixOf ("s", "t", step);
}

juce::String Mod_StepSeqPanel::connectionSuffix (int k)
{
    return stepSuffixOf ("q", "r", k);
}

//==============================================================================
Mod_StepSeqPanel::Mod_StepSeqPanel (int type, ModDataHandler* modelToUse)
    : ModUnitPanel (type, modelToUse, 1.38f, 1.1f)
    , FrameMultiTimer (this)
    , stepBars (modelToUse, type - 24)
    , rateControl (theme->getColour (30))
{
    titleLabel.getProperties().set ("fontsize", 0.85f);

    addAndMakeVisible (backgroundShape);
    // The backdrop is decoration and must let clicks through to what lies under it.
    backgroundShape.setInterceptsMouseClicks (false, false);
    backgroundShape.setFill (theme->getColour (7));

    for (auto* child :
         std::initializer_list<juce::Component*>{ &stepBars, &rateControl, &numboxPanel, &expansionPanel })
        addAndMakeVisible (child);
    // Hidden until bindToModel has bound "z1", the stored state of the "Show" button.
    expansionPanel.setVisible (false);

    ModPanelKit::setUpShowButton (*this, showButton, circleArrowLook.get(), *theme);
    showButton.getToggleStateValue().addListener (this);

    addAndMakeVisible (rangeSlider);
    rangeSlider.setUpLook (rangeSliderLook.get(), theme->getColour (7));

    // "Open" has no outline and a see-through pressed face.
    ModPanelKit::setUpSwitch (*this, openButton, lfoButtonLook.get(), *theme, "Open",
                              "Opens the step seq editor window");
    openButton.getProperties().set ("outlinecolor", "0");
    openButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x00101010));
    openButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff101010));
    openButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffdddddd));
    ModPanelKit::setUpSwitch (*this, bipolarButton, lfoButtonLook.get(), *theme, "Bi", "Bipolar switch");

    addAndMakeVisible (diceButton);
    diceButton.setButtonText ("Dice");
    diceButton.setLookAndFeel (&diceLook.get());
    diceButton.getProperties().set ("fontsize", 0.7);
    diceButton.getProperties().set ("svg", 1);
    diceButton.getProperties().set ("outlinecolor", "0");
    diceButton.setColour (juce::TextButton::buttonOnColourId, theme->getColour (5));
    diceButton.setColour (juce::TextButton::buttonColourId, theme->getColour (5));
    diceButton.setColour (juce::TextButton::textColourOffId, theme->getColour (30).brighter (0.2f));
    diceButton.setColour (juce::TextButton::textColourOnId, theme->getColour (30).brighter (1.1f));
    diceButton.setTooltip ("Left click: randomize, Right click: initialize");
    diceButton.onClick = [this] { diceClicked(); };

    bipolarButton.getToggleStateValue().addListener (this);
    openButton.getToggleStateValue().addListener (this);

    // A window stored as open opens again with the editor.
    storedStateRecheck.start (300,
                              [this]
                              {
                                  powerStateChanged();
                                  // Deferred because the constructor runs before this panel has a
                                  // parent, and the main panel that opens the window is found
                                  // through the parents.
                                  updateEditorState();
                              });
}

Mod_StepSeqPanel::~Mod_StepSeqPanel()
{
    // The timers stop first, so no callback reaches the bars or knobs while the panel is being
    // taken down.
    for (int id : { gateTimer, outputTimer, presetTimer })
        stopTimer (id);

    showButton.getToggleStateValue().removeListener (this);
    bipolarButton.getToggleStateValue().removeListener (this);
    openButton.getToggleStateValue().removeListener (this);

    for (auto* c :
         std::initializer_list<juce::Component*>{ &showButton, &rangeSlider, &openButton, &bipolarButton, &diceButton })
        c->setLookAndFeel (nullptr);
}

void Mod_StepSeqPanel::bindToModel (juce::ValueTree modMainTree, PropertyBinder& binder)
{
    // Comes before the other bindings, which use unitTree and prefix.
    beginBinding (modMainTree, binder);
    binder.bindButton (unitTree, prefix + "c0", false, bipolarButton, true);

    rangeSlider.bindToTree (unitTree, binder, prefix);

    numboxPanel.bindToTree (unitTree, binder, prefix);
    numboxPanel.appendSlotSuffixes (excludedPresetSuffixes);
    expansionPanel.bindToTree (unitTree, binder, prefix);
    expansionPanel.appendSlotSuffixes (excludedPresetSuffixes);

    // The 11 and 0.5 appear again in resetToDefaults, written to "j0" and "k0"; change both places
    // together.
    rateControl.bindToTree (unitTree, binder, prefix, true, 11, 4.005f, 0.5f);
    excludedPresetSuffixes.insert (excludedPresetSuffixes.end(), { "j1", "j2", "j3", "j4", "k1", "k2", "k3", "k4" });

    stepBars.bindToTree (unitTree, binder, prefix);

    binder.bindButton (unitTree, prefix + "w0", false, openButton, true);
    // The window's open state joins the list of excluded suffixes, while "c0" and "z1" are not
    // added here.
    excludedPresetSuffixes.push_back ("w0");
    binder.bindButton (unitTree, prefix + "z1", false, showButton, true);
    expansionPanel.setVisible (isExpanded());

    stepBars.setBipolar (bipolarButton.getToggleState());
    // Hands the bars their first gate and level, in case no knob reports a change after binding.
    // The callback reads the knobs, so they have to be bound by then.
    startTimer (gateTimer, 50);
    startTimer (outputTimer, 50);
    refreshStepDisplay();

    finishBinding (modMainTree, binder);
}

void Mod_StepSeqPanel::resetToDefaults()
{
    // The window is closed before the tree is rewritten, while the toggle still shows that it was
    // open.
    if (openButton.getToggleState())
        if (auto* mainPanel = findParentComponentOfClass<Plugin_MainPanel>())
            mainPanel->closeStepSeqEditorOf (typeId);

    auto writer = resetWriter();
    writer.set ("a0", 1).set ("z0", 0).set ("z1", 0).set ("0", 0).set ("c0", 0).set ("w0", 0);
    writer.set ("d0", 0).set ("e0", 15);
    writer.set ("h0", 1).set ("i0", 0).set ("j0", 11).clearSlots ("j", 4);
    writer.set ("k0", 0.5).clearSlots ("k", 4);

    // Defaults come from the rows the knobs were built with, so knobs and reset cannot drift
    // apart.
    for (const auto& row : Mod_StepSeqNumboxPanel::controls())
        writer.control (row);
    for (const auto& row : Mod_StepSeqExpansionPanel::controls())
        writer.control (row);

    for (int i = 0; i < Mslider::numSteps; ++i)
    {
        writer.set (valueSuffix (i), 0).set (shapeSuffix (i), 0);
        // One loop clears steps and connections; it reaches every connection as long as there are
        // no more of them than steps.
        if (i < Mslider::numConnections)
            writer.set (connectionSuffix (i), 0);
    }

    // The window is closed now, whatever the button shows until its value
    // follows the tree.
    refreshStepDisplay();
}

float Mod_StepSeqPanel::getPanelHeightFactor() const
{
    return isExpanded() ? expandedSizeFactor : panelHeightFactor;
}

void Mod_StepSeqPanel::presetLoaded()
{
    // The update waits 200 ms and is then made by timerCallback, unless the window is open at that
    // moment.
    startTimer (presetTimer, 200);
}

void Mod_StepSeqPanel::powerStateChanged()
{
    enableWithPower (stepBars, { &numboxPanel, &openButton, &showButton, &rateControl, &bipolarButton, &expansionPanel,
                                 &rangeSlider, &modDragItem, &ctrlSeqTarget });
}

void Mod_StepSeqPanel::refreshAfterStateChange()
{
    refreshStepDisplay();
}

void Mod_StepSeqPanel::closeAdvancedEditor()
{
    if (openButton.getToggleState())
        if (auto* mainPanel = findParentComponentOfClass<Plugin_MainPanel>())
            mainPanel->closeStepSeqEditorOf (typeId);
}

void Mod_StepSeqPanel::refreshStepDisplay()
{
    std::array<bool, Mslider::numConnections> connected{};
    // Only a stored 1 joins two steps; a missing property, 0 or 2 leaves them apart.
    for (int k = 0; k < Mslider::numConnections; ++k)
        connected[(size_t) k] = storedWholeNumber (unitTree, prefix + connectionSuffix (k)) == 1;
    stepBars.setConnections (connected);

    std::array<int, Mslider::numSteps> shapes{};
    // Values outside 0..6 are pulled to the nearest end, so 9 shows as shape 6 and a missing one
    // as shape 0.
    for (int i = 0; i < Mslider::numSteps; ++i)
        shapes[(size_t) i] = juce::jlimit (0, 6, storedWholeNumber (unitTree, prefix + shapeSuffix (i)));
    stepBars.setStepShapes (shapes);
}

// Updates one step without reading the others again; a step number out of range is ignored.
void Mod_StepSeqPanel::refreshStepShape (int step)
{
    if (step >= 0 && step < Mslider::numSteps)
        stepBars.setStepShape (step, storedWholeNumber (unitTree, prefix + shapeSuffix (step)));
}

void Mod_StepSeqPanel::updateEditorState()
{
    // Starts a new undo step, so what follows is not undone together with earlier edits.
    if (undoManager != nullptr)
        undoManager->beginNewTransaction();

    const auto open = openButton.getToggleState();

    for (auto* c : std::initializer_list<juce::Component*>{ &stepBars, &rangeSlider, &diceButton })
        c->setVisible (! open);

    // Shapes and connections may have changed in the tree while the bars were hidden, so they are
    // read again before the bars are used.
    if (! open)
        refreshStepDisplay();

    auto* mainPanel = findParentComponentOfClass<Plugin_MainPanel>();
    // Without a main panel the children above have still been switched; only the window is left
    // alone.
    if (mainPanel == nullptr)
        return;

    if (open)
        mainPanel->openStepSeqEditor (typeId, unitTree);
    else
        mainPanel->closeStepSeqEditorOf (typeId);
}

void Mod_StepSeqPanel::diceClicked()
{
    auto* mainPanel = findParentComponentOfClass<Plugin_MainPanel>();
    if (mainPanel == nullptr)
        return;

    mainPanel->randomiseStepValues (diceButton.wasRightClicked() ? 1 : 0, typeId);
    // The main panel makes the change, so the shapes and connections are read back afterwards.
    refreshStepDisplay();
}

void Mod_StepSeqPanel::valueChanged (juce::Value& value)
{
    if (value.refersToSameSourceAs (bipolarButton.getToggleStateValue()))
    {
        stepBars.setBipolar (bipolarButton.getToggleState());
    }
    else if (value.refersToSameSourceAs (showButton.getToggleStateValue()))
    {
        // The unit's width changes with the column.
        expansionPanel.setVisible (isExpanded());
        // The rack may leave this panel's size as it was, and then JUCE does not call resized by
        // itself; the direct call places the column anyway.
        relayoutRack();
        resized();
    }
    else if (value.refersToSameSourceAs (openButton.getToggleStateValue()))
    {
        updateEditorState();
    }
    else
    {
        // A value that belongs to none of the three buttons is left to the base class.
        ModUnitPanel::valueChanged (value);
    }
}

void Mod_StepSeqPanel::timerCallback (int timerId)
{
    // Each timer fires once per start. The value is read now and not when the change was reported,
    // so the bars get the latest one.
    stopTimer (timerId);

    if (timerId == gateTimer)
        stepBars.setGateLength (numboxPanel.getGateKnob().knob.getValue());
    else if (timerId == outputTimer)
        stepBars.setOutputLevel (numboxPanel.getOutputKnob().knob.getValue());
    else if (timerId == presetTimer && ! openButton.getToggleState())
        updateEditorState();
}

void Mod_StepSeqPanel::resized()
{
    // Goes on only if the base class reports success, since everything below is measured from
    // bodyArea.
    if (! layOutFrameAndDisplay (stepBars))
        return;

    const auto X = bodyArea.getX(), Y = bodyArea.getY(), W = bodyArea.getWidth(), H = bodyArea.getHeight();
    // For a body of 500 x 300, m = 6 and g = 2, which leaves w = 488 and h = 286.
    const auto m = juce::jlimit (1, 12, part (0.022f, H));
    const auto x0 = X + m;
    auto y0 = Y + m, w = juce::jmax (W - 2 * m, 0), h = juce::jmax (H - 2 * m, 0);

    const auto g = juce::jmin (h, juce::jlimit (1, 8, part (0.01f, h)));
    y0 += g;
    h -= g;

    if (isExpanded())
    {
        // The extra column takes 28.3% off the right, and the rest of the layout works with the
        // reduced w. From 488 it takes 138, of which 12 are spacing, so the column is 126 wide and
        // w becomes 350.
        auto e = juce::jmin (w, part (0.283f, w));
        w -= e;
        const auto xe = x0 + w;
        const auto s = juce::jlimit (1, 8, part (0.05f, e));
        const auto s1 = juce::jmin (e, s);
        e -= s1;
        const auto s2 = juce::jmin (e, s);
        expansionPanel.setBounds (xe + s1 + s2, y0, e - s2, h);
    }

    // The upper 55% holds range slider, bars and buttons, the rest the knobs: 286 splits into t =
    // 157 and r = 129.
    const auto t = juce::jmin (h, part (0.55f, h));
    const auto r = h - t;

    const auto l = juce::jmin (w, juce::jmax (part (0.014f, w), 1));
    const auto xs = x0 + l;
    auto a = w - l;
    auto c = juce::jmin (a, part (0.125f, a));
    a -= c;
    c -= juce::jmin (c, 1);

    // Sixteen whole cells plus the bars' own frame.
    const auto d = a >= 20 ? a - (a - 4) % 16 : a;

    // The buttons start after the rounded width, so the pixels cut off above go to them.
    const auto bx = juce::jmin (x0 + w, xs + d + juce::jmax (part (0.1f, c), 1));
    const auto bw = x0 + w - bx;

    const auto rh = juce::jmin (t, part (0.165f, t));
    // The slider gets the same left edge and width d as the bars' area, so the two line up.
    rangeSlider.setBounds (xs, y0, d, rh);

    const auto q = juce::jmin (t - rh, juce::jlimit (1, 8, part (0.21f, rh)));
    const auto ys = y0 + rh + q, hs = t - rh - q;
    stepBars.setBounds (xs + 1, ys + 1, juce::jmax (d - 2, 0), juce::jmax (hs - 2, 0));

    juce::Path backdrop;
    // Reaches one pixel further left than the slider and covers the one-pixel rim left around the
    // bars.
    backdrop.addRoundedRectangle ((float) (xs - 1), (float) ys, (float) (d + 1), (float) hs, 1.0f);
    backdrop.addRectangle ((float) (xs - 1), (float) y0, (float) (d + 1), (float) rh);
    backgroundShape.setPath (backdrop);

    const auto bh = part (0.22f, t), bg = part (0.04f, t);
    // Four button rows and three gaps, centred in t: 157 gives bh = 34 and bg = 6, leaving 3
    // pixels, so the first row starts one pixel down.
    const auto by = y0 + (int) ((double) (t - 3 * bg - 4 * bh) * 0.5);
    openButton.setBounds (bx, by, bw, bh);
    diceButton.setBounds (bx, by + bh + bg, bw, bh);
    const auto k = part (0.16f, bw);
    // Narrower than its neighbours by 16% on each side and two pixels lower in height, but centred
    // in its row.
    bipolarButton.setBounds (bx + k, by + 2 * (bh + bg) + 1, juce::jmax (bw - 2 * k, 0), juce::jmax (bh - 2, 0));
    showButton.setBounds (bx, by + 3 * (bh + bg), bw, bh);

    const auto rb = juce::jmax (juce::jmin (r, part (0.94f, r)), 0);
    // The lower row is aligned to the bottom: of r = 129 it uses 121 and leaves the other 8 above
    // it.
    const auto yb = y0 + t + r - juce::jmin (r, part (0.94f, r));
    const auto cm = part (0.018f, w);
    const auto wb = juce::jmax (w - 2 * cm, 0);
    const auto xb = x0 + cm;

    // The rate control takes 40% of the row and the knobs the rest. With w = 488, wb = 472 and rw
    // = 188; the control is 182 wide and, after a gap of 18, the knobs get 266.
    const auto rw = juce::jmin (wb, part (0.4f, wb));
    const auto rg = juce::jmin (rw, juce::jlimit (1, 6, part (0.1f, rw)));
    rateControl.setBounds (xb + rg, yb, rw - rg, rb);

    const auto n = juce::jmin (wb - rw, part (0.1f, rw - rg));
    numboxPanel.setBounds (xb + rw + n, yb, wb - rw - n, rb);
}
