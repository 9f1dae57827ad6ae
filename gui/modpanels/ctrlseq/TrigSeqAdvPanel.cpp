/*
 * Builds the sequencer's editor window: sixteen track rows with names, drag handles, probability
 * bars and dice beside the step grid, and a right-hand column of tempo and pattern controls. The
 * constructor creates and styles the parts, and bindToModel() then ties them to the state tree and
 * the host parameters. A change of pattern, from whatever source, comes back through
 * refreshFromState(), which reloads the grid and the bars. The dice hold no data: they find the
 * window among their parents and pass the click to its grid.
 */
#include "gui/modpanels/ctrlseq/TrigSeqAdvPanel.h"
#include "gui/widgets/TiledCachedImage.h"

#include "gui/editor/Plugin_MainPanel.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "model/PropertyBinder.h"

namespace
{
    // A single-precision product truncated toward zero.
    int part (float factor, int value)
    {
        return (int) (factor * (float) value);
    }
} // namespace

//==============================================================================
TrigSeqRndRstPanel::TrigSeqRndRstPanel()
{
    const auto outline = ComponentStyleProperties::colourText (juce::Colour (0xffd0d0d0).darker (1.5f));

    for (int i = 0; i < 16; ++i)
    {
        auto& button = buttons[(size_t) i];
        addAndMakeVisible (button);
        // The ID carries the track index, 0 to 15, which buttonClicked() reads back.
        button.setComponentID (juce::String (i));
        button.setButtonText ("Dice");
        button.setTooltip (tooltipText);
        button.setLookAndFeel (&buttonLook.get());
        button.getProperties().set ("outlinecolor", outline);
        button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1f1f1f));
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffd0d0d0));
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffa0a0a0));
        button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff4e4e4e));
        button.addListener (this);
    }
}

TrigSeqRndRstPanel::~TrigSeqRndRstPanel()
{
    // A look must not be destroyed while a component still uses it, so the buttons let go of
    // theirs first.
    for (auto& button : buttons)
        button.setLookAndFeel (nullptr);
}

// Row positions are worked out in floats and rounded one by one, so rounding errors do not add up
// down the column. A height of 322 gives a = 320 and rows of 20: button 0 lies at y = 2, button 15
// at y = 302, each 18 high, leaving 2 between neighbours.
void TrigSeqRndRstPanel::resized()
{
    const auto a = (float) juce::jmax (getHeight() - 2, 0);
    const auto row = a * 0.0625f;
    const auto y0 = (a - 16.0f * row) * 0.5f + 1.0f;
    const auto w = juce::jmax (juce::jmax (getWidth() - 2, 0) - 2, 0);

    for (int i = 0; i < 16; ++i)
        buttons[(size_t) i].setBounds (2, juce::roundToInt (y0 + 1.0f + (float) i * row), w,
                                       juce::roundToInt (juce::jmax (row - 2.0f, 0.0f)));
}

void TrigSeqRndRstPanel::buttonClicked (juce::Button* button)
{
    auto* dieButton = dynamic_cast<RndButton*> (button);
    auto* window = findParentComponentOfClass<TrigSeqAdvPanel>();

    // Outside a TrigSeqAdvPanel there is no grid to act on, and the click does nothing.
    if (dieButton == nullptr || window == nullptr)
        return;

    window->getGrid().randomiseOrClearTrack (dieButton->wasRightClicked(), button->getComponentID().getIntValue());
}

//==============================================================================
TrigSeqAdvPanel::TrigSeqAdvPanel (GateCtrlSeqData* playingStepSource)
    : panelColour (theme->getColour (7))
    , background (panelColour)
    , stepLeds (playingStepSource)
{
    background.setOpaque (true);
    TiledCachedImage::attachTo (background);
    addAndMakeVisible (background);

    closeButton.setButtonText ("Close");
    closeButton.setTooltip ("Closes the sequencer edio panel");
    closeButton.setLookAndFeel (&lfoButtonLook.get());
    closeButton.setClickingTogglesState (true);
    closeButton.getProperties().set ("outlinecolor", "505050");
    closeButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1f1f1f));
    closeButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x00101010));
    closeButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff606060));
    closeButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffdddddd));

    for (int i = 0; i < 16; ++i)
    {
        // The name counts from 1 and the index from 0: the first handle is "tsq1" with index 0.
        trackHandles[(size_t) i] = std::make_unique<DdItem2> ("tsq" + juce::String (i + 1), i);
        trackHandles[(size_t) i]->setIconColour (juce::Colour (handleArgb));
        trackHandles[(size_t) i]->setNumberHeightFactor (handleNumberHeightFactor);
    }

    syncButton.setButtonText ("sync");
    syncButton.setLookAndFeel (&syncLook.get());
    syncButton.setClickingTogglesState (true);
    syncButton.getProperties().set ("svgname", "sync");
    syncButton.getProperties().set ("outlinecolor",
                                    ComponentStyleProperties::colourText (juce::Colour (0xffd0d0d0).darker (0.4f)));
    syncButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffd0d0d0));
    syncButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1f1f1f));
    syncButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffa0a0a0));
    syncButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff4e4e4e));
    clockType.setButtonColour (juce::Colour (0xff1f1f1f));

    // The value bar is translucent, as in the main window, so the value
    // stays readable over it.
    const CtrlSeqStyle::NumberBoxColours boxColours{ panelColour, juce::Colour (0xffcccccc), juce::Colour (0xff707070),
                                                     theme->getColour (5).brighter (0.8f).withAlpha (
                                                         (juce::uint8) 0x33) };
    const auto styleBox = [&] (juce::Slider& box, const char* name, const char* tooltip, float fontSize)
    {
        CtrlSeqStyle::styleNumberBox (box, *numboxLook, name, tooltip, fontSize, boxColours);
        box.setColour (juce::Slider::backgroundColourId, panelColour);
        box.setColour (juce::Slider::trackColourId, juce::Colour (0xff707070));
        box.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff909090));
    };
    styleBox (freeRateBox, "Free Rate", "Sets the sequencer speed", 0.71f);
    styleBox (syncRateBox, "Sync Rate", "Sets the sequencer speed", 0.71f);
    styleBox (shuffleBox, "Shuffle", "Sets the shuffle amount +/- 100%", 0.58f);
    styleBox (sizeBox, "Size", "Sets the step size", 0.6f);

    CtrlSeqStyle::styleCaption (shuffleLabel, *labelLook, "Shuffle", panelColour, juce::Colour (0xffb0b0b0));
    CtrlSeqStyle::styleCaption (sizeLabel, *labelLook, "Size", panelColour, juce::Colour (0xffb0b0b0));

    // Both rate boxes become visible here although they share one place; updateRateControls()
    // hides one of them when the window is bound.
    for (auto* child : std::initializer_list<juce::Component*>{
             &closeButton, &clockType, &syncButton, &syncRateBox, &freeRateBox, &shuffleLabel, &shuffleBox, &sizeLabel,
             &sizeBox, &patternButtons, &grid, &dice, &trackNames, &stepLeds, &probabilities })
        addAndMakeVisible (child);

    for (auto& handle : trackHandles)
        addAndMakeVisible (*handle);

    background.toBack();

    // The window shows the pattern that its selector shows, whatever
    // changed the selection.
    patternButtons.onIndexChanged = [this] { refreshFromState(); };
    // Listening to the toggle value, not to clicks, also catches changes that the parameter
    // attachment makes.
    syncButton.getToggleStateValue().addListener (this);
}

TrigSeqAdvPanel::~TrigSeqAdvPanel()
{
    // The listener and the attachments refer to this window and its controls, so they are dropped
    // while those still exist, whatever the order of the members.
    syncButton.getToggleStateValue().removeListener (this);
    syncAttachment.reset();
    sliderAttachments.clear();

    for (auto* c : std::initializer_list<juce::Component*>{ &closeButton, &syncButton, &syncRateBox, &freeRateBox,
                                                            &shuffleLabel, &shuffleBox, &sizeLabel, &sizeBox })
        c->setLookAndFeel (nullptr);
}

// The order must match the fields of TempoControls. Four of them are plain sliders, so two swapped
// boxes would still compile and end up on each other's parameters.
CtrlSeqStyle::TempoControls TrigSeqAdvPanel::tempoControls()
{
    return { syncButton, clockType, syncRateBox, freeRateBox, shuffleBox, sizeBox };
}

void TrigSeqAdvPanel::bindToModel (juce::ValueTree tree, juce::AudioProcessorValueTreeState& parameters,
                                   PropertyBinder& binder)
{
    // Stored before the pattern buttons are attached: from the constructor on, a change of their
    // index calls refreshFromState(), which reads this tree.
    trigSeqTree = tree;

    binder.bindButton (tree, juce::String (prefix) + "a0", false, closeButton, true);
    closeButton.onClick = [this]
    {
        // The main panel deletes this window: not while its button is
        // still handling the click.
        juce::MessageManager::callAsync (
            [mainPanel =
                 juce::Component::SafePointer<Plugin_MainPanel> (findParentComponentOfClass<Plugin_MainPanel>())]
            {
                // Null if the main panel was destroyed before the message was delivered.
                if (mainPanel != nullptr)
                    mainPanel->closeTrigSeqEditor();
            });
    };

    patternButtons.attachToParameter (parameters, "S_i0");
    grid.setPatternTree (tree);
    trackNames.bindToModel (binder, prefix, tree);
    probabilities.bindToModel (binder, prefix, tree);
    // The track properties hold the values of the pattern last shown in
    // this window; the pattern may have changed since (the main window's
    // pattern buttons, automation): the bars show the stored row, so that an
    // edit never stores another pattern's values.
    probabilities.loadFromTree (tree);
    CtrlSeqStyle::attachTempoControls (parameters, tempoControls(), syncAttachment, sliderAttachments);
    // Called directly because the toggle value tells its listeners later, and not at all if
    // attaching left the button's state as it was.
    updateRateControls();
}

// Reloads just the parts that depend on the selected pattern; the tempo controls follow their
// parameters through the attachments.
void TrigSeqAdvPanel::refreshFromState()
{
    grid.loadPattern();
    probabilities.loadFromTree (trigSeqTree);
}

void TrigSeqAdvPanel::updateRateControls()
{
    CtrlSeqStyle::showRateControls (tempoControls());
}

void TrigSeqAdvPanel::valueChanged (juce::Value& value)
{
    // JUCE may hand a listener a different Value object than the one it was added to, so the
    // sources are compared, not the addresses.
    if (value.refersToSameSourceAs (syncButton.getToggleStateValue()))
        updateRateControls();
}

// Cuts the window into columns from left to right and the right-hand column into blocks from top
// to bottom. Each piece is capped at what the earlier ones left, so the order of the steps matters
// and a tiny window gives empty parts, not negative sizes. The numbers below are for a window of
// 1000 by 620, where m = 12, IW = 976 and IH = 596.
void TrigSeqAdvPanel::resized()
{
    const auto W = getWidth(), H = getHeight();
    background.setBounds (0, 0, W, H);

    const auto m = juce::jlimit (1, 18, part (0.02f, H));
    const auto m2 = juce::jlimit (1, 18, part (0.04f, H));
    const auto IW = juce::jmax (W - 2 * m, 0), IH = juce::jmax (H - 2 * m, 0);

    // The right-hand column takes RW = 141 from x = 847, of which g = 12 is a gap, leaving RW2 =
    // 129 for controls and W1 = 835 for the track area.
    const auto RW = juce::jmin (part (0.145f, IW), IW);
    const auto RX = m + IW - RW;
    const auto g = juce::jmin (juce::jlimit (1, 12, part (0.1f, RW)), RW);
    const auto RW2 = RW - g;
    const auto W1 = IW - RW;

    const auto T = juce::jmin (juce::jmax (part (0.04f, IH), 5), IH);
    const auto Y1 = m + T, H1 = IH - T;

    // u = 18 is the unit of the track columns: the names get 4.5 units, LW = 81, and the handles
    // one, PW = 18.
    const auto u = juce::jmax (part (0.022f, W1), 0);
    const auto LW = juce::jmin (part (4.5f, u), W1);
    trackNames.setBounds (m, Y1, LW - juce::jmin (part (0.02f, LW), LW), H1);

    const auto PW = juce::jmin (u, W1 - LW);
    // Side margins of the handle column, 8% each but at least 1 pixel if there is room: 1.44 and
    // 1.32, so PI is about 15.24. The bars and the dice are sized from PI too.
    const auto a = juce::jmin ((float) PW, juce::jmax (0.08f * (float) PW, 1.0f));
    const auto b = juce::jmin ((float) PW - a, juce::jmax (0.08f * ((float) PW - a), 1.0f));
    const auto PI = (float) PW - a - b;
    handleColumn = { (float) (m + LW) + a, (float) (Y1 + 1), juce::jmax (PI, 0.0f), (float) juce::jmax (H1 - 2, 0) };
    {
        const auto h16 = handleColumn.getHeight() * 0.0625f;

        for (int i = 0; i < 16; ++i)
        {
            const auto y = handleColumn.getY() + (float) i * h16;
            // Capped at the column's bottom, so that a float error cannot push the last handle
            // past it.
            const auto h = juce::jmin (handleColumn.getBottom() - y, h16);
            trackHandles[(size_t) i]->setBounds (juce::roundToInt (handleColumn.getX()), juce::roundToInt (y),
                                                 juce::roundToInt (handleColumn.getWidth()), juce::roundToInt (h));
        }
    }

    // 1.85 times PI gives QW = 28; less the margins p1 = 3 and p2 = 1 and a 1 pixel border on both
    // sides, the bars are 22 wide at x = 115.
    const auto QW = juce::jmin ((int) (1.85f * PI), W1 - LW - PW);
    const auto p1 = juce::jmin (part (0.11f, QW), QW);
    const auto p2 = juce::jmin (part (0.05f, QW - p1), QW - p1);
    probabilities.setBounds (m + LW + PW + p1 + 1, Y1 + 1, juce::jmax (QW - p1 - p2 - 2, 0), juce::jmax (H1 - 2, 0));

    const auto DW = juce::jmin ((int) (1.7f * PI), W1 - LW - PW - QW);
    const auto d1 = juce::jmin (part (0.1f, DW), DW);
    dice.setBounds (m + LW + PW + QW + 1, Y1 + 1, juce::jmax (DW - d1 - 2, 0), juce::jmax (H1 - 2, 0));

    // The grid takes all that is left, 683 from x = 164. The step LEDs share its left edge and
    // width, so that they line up with its columns, in the strip of height T above it.
    const auto GX = m + LW + PW + QW + DW;
    const auto GW = W1 - LW - PW - QW - DW;
    grid.setBounds (GX, Y1, GW, H1);
    stepLeds.setBounds (GX, m + 1, juce::jmax (GW, 0), juce::jmax (T - juce::jmin (T, 1) - 2, 0));

    // Reserves c0 = 36 at the bottom for the close button, a square of c = 18 set 7 from the
    // window's corner. The blocks above share the remaining R1 = 560.
    const auto c0 = juce::jmin (part (0.28f, RW2), IH);
    const auto c = c0 - juce::jmin (m2, c0);
    const auto CW = juce::jmin (RW2, c);
    closeButton.setBounds (W - CW - part (0.4f, c), H - c - part (0.4f, c), CW, c);
    const auto R1 = IH - c0;

    // The rate block is B1 = 145 high with t1 = 26 kept free at its top. e1 is negative (-4, cut
    // toward zero), so subtracting it moves the top down and adding it twice takes 8 off the
    // height: CY = 42 and CH = 111.
    const auto B1 = juce::jmin (part (0.26f, R1), R1);
    const auto t1 = juce::jmin (part (0.18f, B1), B1);
    const auto e1 = part (-0.04f, B1 - t1);
    const auto s = juce::jmax (part (0.04f, RW2), 1);
    const auto CX = RX + g + s, CW2 = juce::jmax (RW2 - 2 * s, 0);
    const auto CY = m + t1 - e1, CH = juce::jmax (B1 - t1 + 2 * e1, 0);
    const auto half = juce::jmin (part (0.5f, CW2), CW2);
    CtrlSeqStyle::layoutRateControls (tempoControls(), { CX, CY, half, CH });

    const auto gap3 = juce::jmin (part (0.05f, RW2), R1 - B1);
    const auto Y2 = m + B1 + gap3;
    const auto R3 = R1 - B1 - gap3;
    // Sized from R1, not from the rest, so this block is as high as the rate block while there is
    // room: 145 again.
    const auto B2 = juce::jmin (part (0.26f, R1), R3);
    const auto t2 = juce::jmin (part (0.18f, B2), B2);
    const auto e2 = part (-0.04f, B2 - t2);
    const auto top2 = Y2 + t2 - e2;
    const auto H2 = juce::jmax (B2 - t2 + 2 * e2, 0);
    const auto LW3 = juce::jmin (part (0.46f, CW2), CW2);
    CtrlSeqStyle::layoutShuffleAndSize (tempoControls(), shuffleLabel, sizeLabel, { CX, top2, CW2, H2 }, LW3);

    // The pattern buttons stand at the bottom of R5 = 252 with 48% of its height, 120 from y =
    // 440. The gap gap4 = 12 stays below them, above the close button's strip.
    const auto R4 = R3 - B2;
    const auto gap4 = juce::jmin (part (0.1f, RW2), R4);
    const auto R5 = R4 - gap4;
    const auto PH = juce::jmin (part (0.48f, R5), R5);
    patternButtons.setBounds (RX + g, Y2 + B2 + R5 - PH, RW2, PH);
}
