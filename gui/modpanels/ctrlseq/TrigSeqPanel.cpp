/*
 * Builds the control sequencer section, ties its widgets to the parameters and the pattern tree,
 * and computes its layout and painted art. Both panels hold the same tree, and the centre panel
 * reads the selected slot from it to draw the block overlay. Neither class listens to the tree
 * itself, so code that changes the patterns has to call updatePatternOverlay or refreshFromState
 * afterwards. Button changes arrive in the two valueChanged methods, which compare the source of
 * the Value to choose between the editor window, the rate controls and the power state. Layout
 * comes before drawing: the paths are rebuilt from the rectangles that resized has just stored.
 */
#include "gui/modpanels/ctrlseq/TrigSeqPanel.h"

#include "gui/editor/Plugin_MainPanel.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "model/GateCtrlSeqData.h"
#include "model/PropertyBinder.h"
#include "model/TrigSeqPatternEntry.h"
#include "gui/widgets/FollowingAttachment.h"

#include <cmath>

using CtrlSeqStyle::part;

namespace
{
    // The nearest whole number, halves to even.
    int nearest (float x)
    {
        return (int) std::lrint (x);
    }

    // Returns the line as a fillable shape, so it can be joined with other shapes in one path and
    // painted by a fill alone. The line is centred on the path: a thickness of 0.5 reaches 0.25 to
    // either side.
    juce::Path strokeOf (const juce::Path& path, float thickness)
    {
        juce::Path stroked;
        juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createStrokedPath (stroked, path);
        return stroked;
    }

    juce::Path roundedBox (juce::Rectangle<float> r, float corner)
    {
        juce::Path path;
        path.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), corner, corner, true, true, true,
                                  true);
        return path;
    }
} // namespace

//==============================================================================
TrigSeq_CenterPanel::TrigSeq_CenterPanel (GateCtrlSeqData* sequencerData)
    : stepLeds (sequencerData)
{
    openButton.setButtonText ("Open");
    openButton.setTooltip ("Opens the grid editor window");
    openButton.setClickingTogglesState (true);
    openButton.setLookAndFeel (&buttonLook.get());
    openButton.getProperties().set ("outlinecolor", "0");
    // The alpha byte is zero, so the button has no visible background of its own while it is on.
    openButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x00101010));
    openButton.setColour (juce::TextButton::buttonColourId, theme->getColour (7));
    openButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff505050));
    openButton.setColour (juce::TextButton::textColourOnId, theme->getColour (38).brighter (0.2f));

    gridPath.setFill (juce::Colour (0xff555555));
    overlayPath.setFill (theme->getColour (38).brighter (0.1f));

    // Later children paint over earlier ones, so the overlay has to follow the grid for the blocks
    // to cover the grid lines.
    for (auto* child :
         std::initializer_list<juce::Component*>{ &gridPath, &overlayPath, &patternButtons, &stepLeds, &openButton })
        addAndMakeVisible (child);

    gridPath.setInterceptsMouseClicks (false, false);
    overlayPath.setInterceptsMouseClicks (false, false);

    patternButtons.onIndexChanged = [this] { updatePatternOverlay(); };
    openButton.getToggleStateValue().addListener (this);

    // An editor window that was open when the state was saved opens again.
    editorReopen.start (reopenDelayMs, [this] { syncEditorWindow(); });
}

TrigSeq_CenterPanel::~TrigSeq_CenterPanel()
{
    // The look is a shared object that may be deleted with its last SharedResourcePointer, so the
    // button lets go of it here.
    openButton.getToggleStateValue().removeListener (this);
    openButton.setLookAndFeel (nullptr);
}

void TrigSeq_CenterPanel::bindToModel (juce::AudioProcessorValueTreeState& parameters, PropertyBinder& binder,
                                       juce::ValueTree tree)
{
    trigSeqTree = tree;
    // Binding can make the toggle Value refer to another source, which calls its listeners at
    // once. With the listener taken off, such a call does not reach this panel halfway through
    // binding; the delayed call set up in the constructor acts on the bound state later.
    openButton.getToggleStateValue().removeListener (this);
    binder.bindButton (tree, "A6_a0", false, openButton, true);
    openButton.getToggleStateValue().addListener (this);
    patternButtons.attachToParameter (parameters, "S_i0");
}

void TrigSeq_CenterPanel::valueChanged (juce::Value& value)
{
    if (! value.refersToSameSourceAs (openButton.getToggleStateValue()))
        return;

    syncEditorWindow();

    // The pattern edited in the window shows here.
    if (! openButton.getToggleState())
        updatePatternOverlay();
}

void TrigSeq_CenterPanel::syncEditorWindow()
{
    // Found by walking up the parents, so it is null while the panel is not yet inside a main
    // panel, as during construction. The call then does nothing, and the constructor's delayed
    // call tries again.
    auto* mainPanel = findParentComponentOfClass<Plugin_MainPanel>();

    if (mainPanel == nullptr)
        return;

    // isEnabled also takes the parents into account, so under a disabled parent the window is
    // closed even though the button is on.
    if (openButton.getToggleState() && isEnabled())
        mainPanel->openTrigSeqEditor();
    else
        mainPanel->closeTrigSeqEditor();
}

void TrigSeq_CenterPanel::resized()
{
    const auto W = getWidth(), H = getHeight();
    // Margins are at least one pixel, and the inner size is held at zero or more, so a tiny panel
    // yields empty rectangles instead of negative ones.
    const auto pv = juce::jmax (part (0.03f, H), 1), ph = juce::jmax (part (0.01f, W), 1);
    const auto rw = juce::jmax (W - 2 * ph, 0), rh = juce::jmax (H - 2 * pv, 0);

    const auto t = juce::jmin (part (0.22f, rh), rh);
    // The button's width follows the height of the top row, not the panel's width. Each gap after
    // it is capped by the space that remains, so the pattern buttons get exactly the rest of the
    // row, down to zero.
    const auto ow = juce::jmin (part (0.8f, t), rw);
    openButton.setBounds (ph, pv, ow, t);
    const auto g1 = juce::jmin (part (0.18f, ow), rw - ow);
    const auto g2 = juce::jmin (part (0.05f, rw - ow - g1), rw - ow - g1);
    patternButtons.setBounds (ph + ow + g1 + g2, pv, rw - ow - g1 - g2, t);

    // The small share subtracted here stays empty below the grid, because y starts directly under
    // the top row. The remaining height is then split from the top into a gap, the LED strip and
    // the grid. With L at 200 the gap is 12, the strip about 11.3 and the grid about 176.7, so a
    // row is about 11 high.
    auto L = (float) ((rh - t) - juce::jmin (part (0.01f, rh - t), rh - t));
    auto y = (float) (pv + t);
    const auto g = juce::jmin (0.06f * L, L);
    L -= g;
    y += g;
    const auto led = juce::jmin (0.06f * L, L);
    L -= led;
    // One pixel is taken off the strip's height to part the LEDs from the grid; the inner jmin
    // keeps the height from going below zero when the strip is thinner than that.
    stepLeds.setBounds (nearest ((float) ph), nearest (y), nearest ((float) rw),
                        nearest (led - juce::jmin (led, 1.0f)));

    // The factors are 1/16 and 1/32. Cells stay in floats, so rounding errors don't add up across
    // the grid: with rw at 400 a column is 12.5 wide and the last one starts 387.5 from the left
    // edge.
    const auto rowHeight = 0.0625f * L, columnWidth = 0.03125f * (float) rw;

    for (int r = 0; r < 16; ++r)
        for (int s = 0; s < 32; ++s)
            trackCells[(size_t) r][(size_t) s] = { (float) ph + (float) s * columnWidth,
                                                   y + led + (float) r * rowHeight, columnWidth, rowHeight };

    // The cells adjoin without gaps, so the first and the last one together span the whole grid.
    gridBounds = trackCells[0][0].getUnion (trackCells[15][31]);

    // Both calls read trackCells and gridBounds or the cells alone, so they must come after the
    // loop above.
    rebuildGrid();
    updatePatternOverlay();
}

void TrigSeq_CenterPanel::rebuildGrid()
{
    juce::Path frame;
    frame.addRectangle (gridBounds);
    auto lines = strokeOf (frame, 0.5f);

    // Row 0 is skipped because the frame already draws its top edge. Shifting the line up by 0.25,
    // half its thickness, places it wholly inside the row above, ending exactly at the cell
    // boundary.
    for (int r = 1; r < 16; ++r)
    {
        const auto& first = trackCells[(size_t) r][0];
        const auto& last = trackCells[(size_t) r][31];
        lines.addLineSegment ({ first.getX(), first.getY() - 0.25f, last.getRight(), last.getY() - 0.25f }, 0.5f);
    }

    // Stops before the last column, whose right edge belongs to the frame, which leaves 31 lines
    // between 32 columns. Here the shift puts the line just inside the right edge of its column.
    for (int s = 0; s < 31; ++s)
    {
        const auto& top = trackCells[0][(size_t) s];
        const auto& bottom = trackCells[15][(size_t) s];
        lines.addLineSegment ({ top.getRight() - 0.25f, top.getY(), bottom.getRight() - 0.25f, bottom.getBottom() },
                              0.5f);
    }

    gridPath.setPath (lines);
}

// Reads the blocks from the stored slot, not from the editor window, so an edit shows here once it
// has been written to the tree. The path is rebuilt from nothing, so a slot without entries clears
// the overlay.
void TrigSeq_CenterPanel::updatePatternOverlay()
{
    juce::Path overlay;
    const auto slot = trigSeqTree.getChildWithName (TrigSeqPatternEntry::slotType (patternButtons.getSelectedIndex()));

    for (const auto& entry : TrigSeqPatternEntry::readSlot (slot))
    {
        // The array access has no range check: an entry's track must be 0 to 15, and its start and
        // last step 0 to 31.
        const auto& startCell = trackCells[(size_t) entry.track][(size_t) entry.start];
        // end() is one past the last step. A block with start 4 and end() 7 covers cells 4 to 6;
        // with columns 12.5 wide it runs from 50 to 87.5, and is drawn from 50.5 with a width of
        // 36.5.
        const auto& endCell = trackCells[(size_t) entry.track][(size_t) (entry.end() - 1)];
        const auto right = endCell.getRight();
        // Keeps left from passing right, so an end cell lying before the start cell gives a zero
        // width. The half-pixel inset below leaves a one-pixel gap between blocks that touch.
        const auto left = juce::jmin (right, startCell.getX());
        overlay.addRoundedRectangle (left + 0.5f, startCell.getY() + 0.5f, juce::jmax (right - left - 1.0f, 0.0f),
                                     juce::jmax (startCell.getHeight() - 1.0f, 0.0f), 2.0f, 2.0f, true, true, true,
                                     true);
    }

    overlayPath.setPath (overlay);
}

//==============================================================================
TrigSeqPanel::TrigSeqPanel (juce::AudioProcessorValueTreeState& parameters, PropertyBinder& binder,
                            juce::ValueTree tree, GateCtrlSeqData& seqData)
    : panelColour (theme->getColour (5))
    , bandColour (theme->getColour (5).brighter (0.2f))
    , centerPanel (&seqData)
    , trigSeqTree (tree)
{
    for (int i = 0; i < 16; ++i)
    {
        // The text counts from 1 and the index from 0, so the first handle gets "tsq1" and 0, the
        // last "tsq16" and 15. The handles must exist before bindToModel runs, since
        // powerStateChanged dereferences them.
        trackHandles[(size_t) i] = std::make_unique<DdItem2> ("tsq" + juce::String (i + 1), i);
        trackHandles[(size_t) i]->setIconColour (juce::Colour (handleArgb));
    }

    CtrlSeqStyle::styleCaption (titleLabel, *labelLook, "CTRL SEQ", bandColour, juce::Colour (0xffeeeeee));
    titleLabel.setJustificationType (juce::Justification::centred);
    CtrlSeqStyle::styleCaption (shuffleLabel, *labelLook, "Shuffle", panelColour, juce::Colour (0xffb0b0b0));
    CtrlSeqStyle::styleCaption (sizeLabel, *labelLook, "Size", panelColour, juce::Colour (0xffb0b0b0));

    powerButton.setButtonText ("power");
    powerButton.setTooltip ("Toggles the CTRL SEQ on/off");
    powerButton.setClickingTogglesState (true);
    powerButton.setLookAndFeel (&svgButtonLook.get());
    powerButton.getProperties().set ("svgname", "power");
    powerButton.getProperties().set ("scale", 0.85);
    powerButton.setColour (juce::TextButton::buttonOnColourId, theme->getColour (1));
    powerButton.setColour (juce::TextButton::buttonColourId, bandColour);
    powerButton.setColour (juce::TextButton::textColourOffId, theme->getColour (5).darker (1.0f));
    powerButton.setColour (juce::TextButton::textColourOnId, theme->getColour (3).brighter (0.2f));

    syncButton.setButtonText ("sync");
    syncButton.setClickingTogglesState (true);
    syncButton.setLookAndFeel (&syncLook.get());
    syncButton.getProperties().set ("svgname", "sync");
    syncButton.getProperties().set ("outlinecolor",
                                    ComponentStyleProperties::colourText (theme->getColour (16).darker (0.4f)));
    syncButton.setColour (juce::TextButton::buttonOnColourId, theme->getColour (16));
    syncButton.setColour (juce::TextButton::buttonColourId, theme->getColour (17));
    syncButton.setColour (juce::TextButton::textColourOffId, theme->getColour (19));
    syncButton.setColour (juce::TextButton::textColourOnId, theme->getColour (18));

    // The cast picks the overload of withAlpha that takes 0 to 255, making 0x33 an opacity of 20
    // percent; a plain int would be ambiguous between that overload and the float one.
    const CtrlSeqStyle::NumberBoxColours boxColours{
        panelColour.darker (0.3f), juce::Colour (0xffcccccc), juce::Colour (0xff101010),
        theme->getColour (5).brighter (0.8f).withAlpha ((juce::uint8) 0x33)
    };
    CtrlSeqStyle::styleNumberBox (freeRateBox, *numboxLook, "Free Rate", "Sets the sequencer speed", 0.71f, boxColours);
    CtrlSeqStyle::styleNumberBox (syncRateBox, *numboxLook, "Sync Rate", "Sets the sequencer speed", 0.71f, boxColours);
    CtrlSeqStyle::styleNumberBox (shuffleBox, *numboxLook, "Shuffle", "Sets the shuffle amount +/- 100%", 0.58f,
                                  boxColours);
    CtrlSeqStyle::styleNumberBox (sizeBox, *numboxLook, "Size", "Sets the step size", 0.6f, boxColours);

    // The second false covers the composite's children too, so clicks on the frame art fall
    // through to the panel.
    frameComposite.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (frameComposite);
    frameComposite.toBack();

    for (auto& handle : trackHandles)
        addAndMakeVisible (*handle);

    for (auto* child : std::initializer_list<juce::Component*>{ &clockTypeButton, &centerPanel, &titleLabel,
                                                                &shuffleLabel, &sizeLabel, &powerButton, &syncButton,
                                                                &freeRateBox, &syncRateBox, &shuffleBox, &sizeBox })
        addAndMakeVisible (child);

    powerButton.getToggleStateValue().addListener (this);
    syncButton.getToggleStateValue().addListener (this);

    // Comes last because it ends by setting the visibility and enablement of the widgets created
    // and added above.
    bindToModel (parameters, binder, tree);
}

TrigSeqPanel::~TrigSeqPanel()
{
    // A DrawableComposite deletes the children it still has when it is destroyed. The frame parts
    // are members of an array, not heap objects, so they must be detached first.
    frameComposite.removeAllChildren();
    powerButton.getToggleStateValue().removeListener (this);
    syncButton.getToggleStateValue().removeListener (this);
    // The attachments refer to the buttons and boxes, so they are released while those still
    // exist.
    powerAttachment.reset();
    syncAttachment.reset();
    sliderAttachments.clear();

    for (auto* c :
         std::initializer_list<juce::Component*>{ &titleLabel, &shuffleLabel, &sizeLabel, &powerButton, &syncButton,
                                                  &freeRateBox, &syncRateBox, &shuffleBox, &sizeBox })
        c->setLookAndFeel (nullptr);
}

// Bundles references to this panel's own widgets for the CtrlSeqStyle functions. Nothing is
// copied, so changes made through the bundle act on the members, and it must not outlive the
// panel.
CtrlSeqStyle::TempoControls TrigSeqPanel::tempoControls()
{
    return { syncButton, clockTypeButton, syncRateBox, freeRateBox, shuffleBox, sizeBox };
}

void TrigSeqPanel::bindToModel (juce::AudioProcessorValueTreeState& parameters, PropertyBinder& binder,
                                juce::ValueTree tree)
{
    trigSeqTree = tree;
    centerPanel.bindToModel (parameters, binder, tree);
    powerAttachment = std::make_unique<FollowingButtonAttachment> (parameters, "S_g0", powerButton);
    CtrlSeqStyle::attachTempoControls (parameters, tempoControls(), syncAttachment, sliderAttachments);
    // Both updates are called directly, because a button whose state the binding leaves as it was
    // sends no change, and the views would then keep their earlier look.
    updateRateVisibility();
    powerStateChanged();
}

void TrigSeqPanel::valueChanged (juce::Value& value)
{
    if (value.refersToSameSourceAs (syncButton.getToggleStateValue()))
        updateRateVisibility();
    else if (value.refersToSameSourceAs (powerButton.getToggleStateValue()))
        powerStateChanged();
}

void TrigSeqPanel::updateRateVisibility()
{
    CtrlSeqStyle::showRateControls (tempoControls());
}

// The centre panel is hidden while the other widgets are just disabled. The power button is left
// out of the list, since it has to stay usable to switch the section on again.
void TrigSeqPanel::powerStateChanged()
{
    const auto on = powerButton.getToggleState();
    centerPanel.setVisible (on);

    for (auto& handle : trackHandles)
        handle->setEnabled (on);

    for (auto* c :
         std::initializer_list<juce::Component*>{ &syncButton, &clockTypeButton, &syncRateBox, &freeRateBox,
                                                  &shuffleBox, &sizeBox, &titleLabel, &shuffleLabel, &sizeLabel })
        c->setEnabled (on);
}

// Widgets are set through their own setters with notification, so their listeners hear of it as
// they would of a change by hand; names and patterns are written straight into the tree, without
// undo. Without a valid tree nothing at all is changed.
void TrigSeqPanel::resetToDefaults()
{
    if (! trigSeqTree.isValid())
        return;

    powerButton.setToggleState (false, juce::sendNotification);
    syncButton.setToggleState (true, juce::sendNotification);
    clockTypeButton.getButton (0).setToggleState (true, juce::sendNotification);

    syncRateBox.setValue (11.0, juce::sendNotificationSync);
    freeRateBox.setValue (0.5, juce::sendNotificationSync);
    shuffleBox.setValue (0.0, juce::sendNotificationSync);
    sizeBox.setValue (15.0, juce::sendNotificationSync);

    // If the button was on, this change reaches the centre panel's valueChanged, which closes the
    // editor window.
    centerPanel.getOpenButton().setToggleState (false, juce::sendNotification);
    centerPanel.getPatternButtons().getButton (0).setToggleState (true, juce::sendNotification);

    // Sixteen tracks are spread over two property prefixes with one digit each: index 9 is
    // "A6_l9", index 10 is "A6_m0" and index 15 is "A6_m5".
    for (int i = 0; i < 16; ++i)
    {
        const auto digit = juce::String (i < 10 ? i : i - 10);
        trigSeqTree.setProperty ((i < 10 ? "A6_l" : "A6_m") + digit, 1.0, nullptr);
    }

    // Rows are removed whole and their parent node stays. Each is looked up by name, so removing
    // one does not upset the search for the next, and rows that don't exist are passed over.
    if (auto probabilities = trigSeqTree.getChildWithName ("probptrn"); probabilities.isValid())
        for (int n = 1; n <= 12; ++n)
            if (auto row = probabilities.getChildWithName ("ptrn" + juce::String (n)); row.isValid())
                probabilities.removeChild (row, nullptr);

    for (int i = 0; i < 16; ++i)
    {
        // Same split as above, while the text counts from 1: index 11 writes "Track12" to "A6_k1".
        const auto digit = juce::String (i < 10 ? i : i - 10);
        trigSeqTree.setProperty ((i < 10 ? "A6_j" : "A6_k") + digit, "Track" + juce::String (i + 1), nullptr);
    }

    for (int p = 0; p < TrigSeqPatternEntry::numSlots; ++p)
    {
        auto slot = trigSeqTree.getChildWithName (TrigSeqPatternEntry::slotType (p));

        // Missing slots are created, so after the loop each index below numSlots has a child, and
        // that child has no properties. A ValueTree variable is a handle to shared data, so
        // clearing slot clears the node inside trigSeqTree.
        if (! slot.isValid())
        {
            slot = juce::ValueTree (TrigSeqPatternEntry::slotType (p));
            trigSeqTree.appendChild (slot, nullptr);
        }

        slot.removeAllProperties (nullptr);
    }

    // Needed even if the selected index did not change, since clearing the slots in the tree does
    // not redraw the overlay.
    centerPanel.updatePatternOverlay();
}

void TrigSeqPanel::refreshFromState()
{
    ++refreshCount;

    // This method closes the window but doesn't open it: with the button on, the window is left as
    // it is.
    if (! centerPanel.getOpenButton().getToggleState())
        if (auto* mainPanel = findParentComponentOfClass<Plugin_MainPanel>())
            mainPanel->closeTrigSeqEditor();

    centerPanel.updatePatternOverlay();
}

//==============================================================================
void TrigSeqPanel::resized()
{
    const auto W = getWidth(), H = getHeight();

    // The border grows with the height but is held between 1 and 8 pixels. A height of 502 gives
    // about 3.5, one of 102 gives 0.7 and is raised to 1, and one of 2002 gives 14 and is cut to
    // 8.
    auto pad = 0.007f * (float) juce::jmax (H - 2, 0);
    pad = juce::jmin (pad < 1.0f ? 1.0f : pad, 8.0f);
    const auto x0 = 1.0f + pad, y0 = 1.5f + pad;
    const auto fw = juce::jmax ((float) juce::jmax (W - 2, 0) - 2.0f * pad, 0.0f);
    const auto fh = juce::jmax (juce::jmax ((float) juce::jmax (H - 2, 0) - 2.0f * pad, 0.0f) - 1.0f, 0.0f);
    const auto hb = 0.08f * fh;

    // The rounded values place the child components, which need whole pixels; the float originals
    // are kept for the frame art at the end.
    const auto X = nearest (x0), Y = nearest (y0), Wf = nearest (fw), Hf = nearest (fh), Hh = nearest (hb);
    const auto m = juce::jlimit (1, 10, part (0.016f, Hf));
    const auto Wb = juce::jmax (Wf - 2 * m, 0), Hb = juce::jmax (Hf - 2 * m, 0);

    const auto th = juce::jmax (juce::jmax (Hh - 2 * part (0.15f, Hh), 0) - part (0.01f, Hh), 0);
    titleLabel.setBounds (X + part (0.25f, Wf), Y + part (0.15f, Hh), juce::jmax (Wf - 2 * part (0.25f, Wf), 0), th);
    // Takes its top from the title label and its size from the title's height, so the label's
    // bounds have to be set first.
    powerButton.setBounds (part (0.06f, W), titleLabel.getY(), juce::jmax (part (1.1f, th), 0), part (1.08f, th));

    // Splits the height into three rows, each capped by what is left, so their sum is exactly body
    // and none goes negative. A body of 200 gives about 52, 117 and 31.
    const auto body = Hb - juce::jmin (juce::jmax (part (0.01f, Hb), 1), Hb);
    const auto r1 = juce::jmin (part (0.26f, body), body);
    const auto r2 = juce::jmin (part (2.25f, r1), body - r1);
    const auto r3 = body - r1 - r2;
    const auto y3 = Y + m + r1 + r2;

    // Row 1: the tempo controls.
    {
        // The upper part of the row is left empty for the title and power button, which overlap
        // it; the controls start below.
        const auto s = juce::jmin (part (0.38f, r1), r1);
        const auto d = part (0.04f, r1 - s);
        const auto y1 = Y + m + s + d, h1 = juce::jmax (r1 - s - 2 * d, 0);
        const auto c = juce::jmax (part (0.02f, Wb), 1);
        const auto x1 = X + m + c, w1 = juce::jmax (Wb - 2 * c, 0);
        const auto lw = juce::jmin (part (0.41f, w1), w1), rw = w1 - lw;

        CtrlSeqStyle::layoutRateControls (tempoControls(), { x1, y1, lw, h1 });

        // The group is pushed to the right end of its share, so the width it doesn't use becomes
        // the gap to the rate controls.
        const auto kw = juce::jmin (part (0.92f, rw), rw), kx = x1 + lw + (rw - kw);
        CtrlSeqStyle::layoutShuffleAndSize (tempoControls(), shuffleLabel, sizeLabel, { kx, y1, kw, h1 },
                                            juce::jmin (part (0.47f, kw), kw));
    }

    // Row 2: the centre panel.
    const juce::Rectangle<float> area ((float) (X + m) + 0.01f * (float) Wb, (float) (Y + m + r1) + 0.05f * (float) r2,
                                       0.98f * (float) Wb, 0.9f * (float) r2);
    // Insets the centre panel from its backing by at least a pixel, so the backing and its dark
    // outline stay visible around it.
    const auto k = juce::jmax (0.02f * 0.9f * (float) r2, 1.0f);
    centerPanel.setBounds (nearest (area.getX() + k), nearest (area.getY() + k),
                           nearest (juce::jmax (area.getWidth() - 2.0f * k, 0.0f)),
                           nearest (juce::jmax (area.getHeight() - 2.0f * k, 0.0f)));

    // Row 3: the track handles, two rows of eight.
    {
        const auto c2 = juce::jmax (part (0.01f, Wb), 1);
        const auto wr = juce::jmax (Wb - 2 * c2, 0);
        const auto step = part (0.125f, wr);
        // A whole-pixel step may not fill the row exactly, so half of the difference goes to the
        // left to keep the eight columns centred.
        const auto left = X + m + c2 + part (0.5f, wr - 8 * step);
        const auto rows = juce::jmax (r3, 0);
        const auto half = juce::jmin (part (0.5f, rows), rows);
        const auto v = part (0.03f, half);

        for (int i = 0; i < 8; ++i)
        {
            // Handles i and 8 + i share a column, which puts tracks 1 to 8 in the upper row and 9
            // to 16 in the lower. One pixel off either side leaves two between neighbours.
            trackHandles[(size_t) i]->setBounds (left + 1 + i * step, y3 + v, juce::jmax (step - 2, 0),
                                                 juce::jmax (half - 2 * v, 0));
            trackHandles[(size_t) (8 + i)]->setBounds (left + 1 + i * step, y3 + half + v, juce::jmax (step - 2, 0),
                                                       juce::jmax (half - 2 * v, 0));
        }
    }

    // The frame art behind the children.
    {
        const juce::Rectangle<float> frame (x0, y0, fw, fh);
        auto ring = roundedBox (frame, 3.0f);
        ring.addRoundedRectangle (x0 + 1.0f, y0 + 1.0f + hb, juce::jmax (fw - 2.0f, 0.0f),
                                  juce::jmax (juce::jmax (fh - 2.0f, 0.0f) - hb, 0.0f), 4.5f);
        ring.closeSubPath();
        // With the even-odd rule the inner rectangle becomes a hole. What remains is a one-pixel
        // border at the left, right and bottom, and at the top a band hb + 1 high behind the
        // title. Non-zero winding would fill the whole frame.
        ring.setUsingNonZeroWinding (false);

        const auto backing = roundedBox (area, 2.0f);

        frameParts[0].setPath (roundedBox (frame, 2.0f));
        frameParts[0].setFill (theme->getColour (5));
        frameParts[1].setPath (ring);
        frameParts[1].setFill (bandColour);
        frameParts[2].setPath (backing);
        frameParts[2].setFill (theme->getColour (7));
        frameParts[3].setPath (strokeOf (backing, 0.5f));
        frameParts[3].setFill (juce::Colour (0xff050505));

        // Detaches the parts without deleting them, then adds them back in index order, which is
        // also the painting order: base, ring, backing, outline.
        frameComposite.removeAllChildren();

        for (auto& framePart : frameParts)
            frameComposite.addAndMakeVisible (framePart);
    }
}
