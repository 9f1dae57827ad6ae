/*
 * Builds the page that edits two filters side by side and keeps its controls, the parameters and
 * the display's handles in step. Attachments tie the controls to the parameters; power and mode
 * decide which controls are enabled or visible, and changes of cutoff, reso or power reposition
 * the handles. A handle drag comes back through setCutoffAndReso, which sets the knobs, and
 * beginHandleGesture and endHandleGesture have to enclose it. The two filters share the knobs
 * array, four entries each, in an order that knobPrefixes, the tooltips and the defaults also
 * follow.
 */
#include "gui/filterpanels/Filter_DualPanel.h"

#include "gui/filterpanels/FilterPageStyle.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "model/FilterEngineData.h"
#include "gui/widgets/FollowingAttachment.h"

namespace
{
    namespace Style = ComponentStyleProperties;

    // Index into knobs and knobPrefixes: filter 0 has entries 0 to 3 and filter 1 has 4 to 7, so
    // resoOf (1) is 5, the prefix "A3_l".
    constexpr int cutoffOf (int filter) { return 4 * filter; }
    constexpr int resoOf (int filter) { return 4 * filter + 1; }
    constexpr int morphOf (int filter) { return 4 * filter + 2; }
    constexpr int driveOf (int filter) { return 4 * filter + 3; }

    int trunc (float v) { return (int) v; }

    juce::PathStrokeType outlineStroke() { return { 0.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt }; }

    struct KnobRow
    {
        const char* name;
        const char* tooltip;
    };

    constexpr KnobRow knobRows[4] = { { "Cutoff", "Sets the cutoff frequency" },
                                      { "Reso", "Sets the resonance level" },
                                      { "Morph", "Morphs the filter type between LP-BP-HP" },
                                      { "Drive", "Sets the drive amount" } };

    // Indexed by filter. loadFromTree spells the power, mode and type ids out again, so an id
    // changed here has to change there too.
    const juce::String powerIds[2] = { "A3_a0", "A3_h0" };
    const juce::String modeIds[2] = { "A3_b0", "A3_i0" };
    const juce::String typeIds[2] = { "A3_c0", "A3_j0" };
    const juce::String poleIds[2] = { "A3_s0", "A3_t0" };
} // namespace

// In the order of the knobs array. The knobs are attached with the bare prefix, while the stored
// value and the host's gesture use the prefix with "0" appended, as in "A3_d0".
const char* const Filter_DualPanel::knobPrefixes[10] = { "A3_d", "A3_e", "A3_f", "A3_g", "A3_k",
                                                         "A3_l", "A3_m", "A3_n", "A3_o", "A3_p" };

// The initialisers already read the theme, so it has to be constructed ahead of displayBackground.
// The order written here does not ensure that: members are initialised in the order of their
// declaration.
Filter_DualPanel::Filter_DualPanel (juce::AudioProcessorValueTreeState& parameterState, juce::ValueTree filterMainTree,
                                    PropertyBinder& binder, FilterEngineData& filterData)
    : displayBackground (theme->getColour (5)),
      display (filterData),
      dualTree (filterMainTree),
      parameters (parameterState),
      engineData (filterData)
{
    for (auto* c : std::initializer_list<juce::Component*> { &displayBackground, &boxFill, &boxOutlines[0], &boxOutlines[1],
                                                            &display, &modeSelectors[0], &modeSelectors[1],
                                                            &typeSelectors[0], &typeSelectors[1] })
        addAndMakeVisible (c);

    for (auto* path : { &boxFill, &boxOutlines[0], &boxOutlines[1] })
        path->setInterceptsMouseClicks (false, false);

    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i)
            setUpDualKnob (knobs[(size_t) (4 * j + i)], knobRows[i].name, 1.4);
    setUpDualKnob (knobs[offsetKnob], "Offset", 1.4);
    setUpDualKnob (knobs[smoothKnob], "Smooth", 1.4);

    const auto slotColour = theme->getColour (23).darker (0.3f);
    // These lines replace settings setUpDualKnob has just made, such as the slots beside the knob
    // and the text box colour, so they have to come after it.
    for (int k = 0; k < 8; ++k)
    {
        auto& knob = knobs[(size_t) k];
        knob.setBackgroundColour (theme->getColour (4));
        knob.setSubKnobColour (slotColour);
        knob.slotsBeside = 0;
        knob.knob.setColour (juce::Slider::textBoxBackgroundColourId, theme->getColour (22).darker (0.25f));
    }
    knobs[offsetKnob].slotsBeside = 0;
    knobs[offsetKnob].setCentreSnap (0.5, 0.01);
    knobs[smoothKnob].slotsBeside = 0;

    setUpDualKnob (cutoffBothKnob, "CF 1+2", 1.3);
    cutoffBothKnob.setCentreSnap (0.5, 0.01);
    cutoffBothKnob.slotsBeside = 0;

    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i)
            knobs[(size_t) (4 * j + i)].setKnobTooltip (knobRows[i].tooltip);
    knobs[offsetKnob].setKnobTooltip ("Controls the frequency offset of left and right");
    knobs[smoothKnob].setKnobTooltip ("Sets the smoothness of the cutoff changes");
    cutoffBothKnob.setKnobTooltip ("Controls cutoff frequency of both filter1 and filter2");

    setUpDualChannelLabel (channelLabels[0], "F1");
    setUpDualChannelLabel (channelLabels[1], "F2");
    for (int j = 0; j < 2; ++j)
        channelLabels[(size_t) j].setColour (juce::Label::textColourId, juce::Colour (channelColours[j]));

    for (auto& button : powerButtons)
    {
        setUpPowerButton (button);
        // The toggle Value reports a change of state whether it comes from a click, the host or
        // loadFromTree. JUCE delivers it to valueChanged a little later, not within the call that
        // made the change.
        button.getToggleStateValue().addListener (this);
    }

    setUpRouteButton();

    boxOutlines[0].setFill (juce::Colour (0xff0092d3));
    boxOutlines[1].setFill (juce::Colour (0xffaaa241));

    displayBackground.toBack();

    attachToParameters (binder);

    for (auto& box : poleSelectors)
        setUpPoleSelector (box);
}

Filter_DualPanel::~Filter_DualPanel()
{
    // A page deleted in the middle of a drag would otherwise leave the host with an open gesture.
    endHandleGesture();

    for (auto& button : powerButtons)
        button.getToggleStateValue().removeListener (this);

    for (auto& a : poleAttachments)
        a.reset();
    routeAttachment.reset();
    for (auto& a : powerAttachments)
        a.reset();

    // A look must not be destroyed while a component still points at it, so the controls hand
    // theirs back first, whatever order the members are destroyed in.
    for (auto& label : channelLabels)
        label.setLookAndFeel (nullptr);
    for (auto& button : powerButtons)
        button.setLookAndFeel (nullptr);
    routeButton.setLookAndFeel (nullptr);
    for (auto& box : poleSelectors)
        box.setLookAndFeel (nullptr);
    for (auto& knob : knobs)
        knob.knob.setLookAndFeel (nullptr);
    cutoffBothKnob.knob.setLookAndFeel (nullptr);
}

//==============================================================================
void Filter_DualPanel::setUpDualKnob (NqModulatableKnob& knob, const juce::String& name, double fontSize)
{
    addAndMakeVisible (knob);
    knob.knob.setName (name);

    FilterPageStyle::colourSectionKnob (knob, *theme);
    knob.slotSizeFraction = 0.25f;
    knob.slotsBeside = 1;
    knob.resized();

    knob.knob.setLookAndFeel (&knobLook.get());
    knob.knob.setColour (juce::Slider::rotarySliderOutlineColourId, theme->getColour (3));
    knob.knob.setColour (juce::Slider::textBoxBackgroundColourId, theme->getColour (22));
    knob.knob.getProperties().set ("fontface", "Medium");
    knob.knob.getProperties().set ("fontsize", fontSize);

    // The last two arguments let the user hold Ctrl, Alt or Cmd to swap between velocity and
    // normal dragging.
    knob.knob.setVelocityModeParameters (1.0, 1, theme->knobVelocityOffset, true,
                                         juce::ModifierKeys::ctrlAltCommandModifiers);
}

void Filter_DualPanel::setUpDualChannelLabel (juce::Label& label, const juce::String& text)
{
    FilterPageStyle::setUpCaption (*this, label, labelLook.get(),
                                   { text, juce::Justification::centred, theme->getColour (4), theme->getColour (3),
                                     0.85, "Bold" });
}

void Filter_DualPanel::setUpPowerButton (juce::TextButton& button)
{
    addAndMakeVisible (button);
    button.setButtonText ("power");
    button.setLookAndFeel (&powerLook.get());
    button.setClickingTogglesState (true);
    button.setTooltip ("Toggle the filter unit on/off");
    button.setColour (juce::TextButton::buttonOnColourId, theme->getColour (1));
    button.setColour (juce::TextButton::buttonColourId, theme->getColour (4));
    button.setColour (juce::TextButton::textColourOffId, theme->getColour (5).darker (2.0f));
    button.setColour (juce::TextButton::textColourOnId, theme->getColour (3).brighter (0.2f));
    button.getProperties().set ("svgname", "power");
    button.getProperties().set ("scale", 0.85);
}

void Filter_DualPanel::setUpRouteButton()
{
    FilterPageStyle::setUpPageSwitch (*this, routeButton, routeLook.get(), *theme, theme->getColour (5).darker (0.5f),
                                      "Selects the filter routing(serial/parallel)");
}

void Filter_DualPanel::setUpPoleSelector (juce::Slider& box)
{
    // Shown only in ladder mode, which the mode rule has already decided.
    addChildComponent (box);
    box.setName ("Filter Pole");
    box.setLookAndFeel (&poleLook.get());
    box.setTooltip ("Selects the pole");
    box.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    auto& props = box.getProperties();
    props.set ("barflag", 0);
    props.set ("dispbipolar", 0);
    props.set ("maxval", 1.0);
    props.set ("outline", 1);
    props.set ("fontsize", 0.9);
    box.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    box.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    box.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffd5d5d5));
    box.setColour (juce::Slider::thumbColourId, juce::Colour (0x26dcdcdc));
    box.setColour (juce::Slider::trackColourId, juce::Colour (0xff707070));
    box.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff909090));
    box.setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (0xffa0a0a0));
}

// Attaches first, installs the callbacks next and applies the power and mode rules last, so the
// rules see the values the attachments brought in.
void Filter_DualPanel::attachToParameters (PropertyBinder& binder)
{
    for (size_t k = 0; k < knobs.size(); ++k)
        knobs[k].attachToParameter (parameters, dualTree, binder, knobPrefixes[k]);

    for (int j = 0; j < 2; ++j)
        powerAttachments[(size_t) j] =
            std::make_unique<FollowingButtonAttachment> (parameters, powerIds[j], powerButtons[(size_t) j]);
    routeAttachment = std::make_unique<FollowingButtonAttachment> (parameters, "A3_q0", routeButton);

    for (int j = 0; j < 2; ++j)
    {
        modeSelectors[(size_t) j].attachToParameter (parameters, modeIds[j], j);
        typeSelectors[(size_t) j].attachToParameter (parameters, typeIds[j]);
    }

    cutoffBothKnob.attachToParameter (parameters, dualTree, binder, "A3_r");

    for (int j = 0; j < 2; ++j)
    {
        // A change of either slider moves the handle of its filter. onValueChange holds a single
        // function, so code that assigns another one later would cut the handle loose.
        knobs[(size_t) cutoffOf (j)].knob.onValueChange = [this, j] { updateHandlePosition (j); };
        knobs[(size_t) resoOf (j)].knob.onValueChange = [this, j] { updateHandlePosition (j); };
        powerButtons[(size_t) j].onClick = [this, j] { updateHandlePosition (j); };
    }

    // A parameter state without a pole id is accepted: that selector stays unattached and its
    // attachment null.
    for (int j = 0; j < 2; ++j)
        if (parameters.getParameter (poleIds[j]) != nullptr)
            poleAttachments[(size_t) j] =
                std::make_unique<FollowingSliderAttachment> (parameters, poleIds[j], poleSelectors[(size_t) j]);

    for (int j = 0; j < 2; ++j)
        updatePowerDependentControls (j);
    for (int j = 0; j < 2; ++j)
        updateModeDependentControls (j);
}

//==============================================================================
void Filter_DualPanel::resized()
{
    const auto W = getWidth();
    const auto H = getHeight();

    const auto m = juce::jlimit (1, 12, trunc ((float) W * 0.01f));
    juce::Rectangle<int> a (m, 1, juce::jmax (0, W - 2 * m), juce::jmax (0, H - 2));
    const auto h = a.getHeight();

    // The strip for smooth, offset and routing is cut off first, so later percentages refer to the
    // rest: of 980 pixels it takes 98, and the gap g comes from the remaining 882, where 11 is
    // held to 10.
    const auto strip = a.removeFromRight (trunc ((float) a.getWidth() * 0.1f));
    const auto g = juce::jlimit (1, 10, trunc ((float) a.getWidth() * 0.013f));
    a.removeFromLeft (g);
    a.removeFromRight (g);

    auto bottom = a.removeFromBottom (trunc ((float) h * 0.32f));
    const auto top = a;

    const auto d = juce::jlimit (1, 10, trunc ((float) top.getHeight() * 0.03f));
    displayBackground.setBounds (top.reduced (d));
    display.setBounds (top.reduced (d));
    // Comes after setBounds because the grid is built from the panel's current size. The display
    // has the same bounds, so grid and curves line up.
    displayBackground.rebuildGrid();

    auto rest = bottom;
    // Both boxes get the same width, 396 of 862 pixels for example, and the middle keeps what is
    // left together with the rounding, here 70.
    const auto left = rest.removeFromLeft (trunc ((float) bottom.getWidth() * 0.46f));
    const auto right = rest.removeFromRight (left.getWidth());
    const auto middle = rest;

    cutoffBothKnob.setBounds (middle.reduced (trunc ((float) middle.getWidth() * 0.05f),
                                              trunc ((float) bottom.getHeight() * 0.07f)));

    const auto px = juce::jmax (1, trunc ((float) left.getWidth() * 0.025f));
    const auto py = juce::jmax (1, trunc ((float) bottom.getHeight() * 0.03f));
    const std::array<juce::Rectangle<int>, 2> boxes { left.reduced (px, py), right.reduced (px, py) };

    juce::Path fill;
    for (int j = 0; j < 2; ++j)
    {
        juce::Path box;
        box.addRoundedRectangle (boxes[(size_t) j].toFloat(), 3.0f);
        fill.addPath (box);

        juce::Path outline;
        outlineStroke().createStrokedPath (outline, box);
        boxOutlines[(size_t) j].setPath (outline);
    }
    boxFill.setPath (fill);
    boxFill.setFill (theme->getColour (4));

    int knobHeight = 0;
    for (int j = 0; j < 2; ++j)
    {
        const auto box = boxes[(size_t) j];
        const auto bh = box.getHeight();
        const auto ky = box.getY() + trunc ((float) bh * 0.035f);
        const auto kh = juce::jmax (0, bh - 2 * trunc ((float) bh * 0.035f));
        knobHeight = kh;

        juce::Rectangle<int> inner (box.getX() + 1, ky, juce::jmax (0, box.getWidth() - 2), kh);
        auto column = inner.removeFromLeft (trunc ((float) inner.getWidth() * 0.24f));
        const auto knobArea = inner;

        column.removeFromLeft (trunc ((float) column.getWidth() * 0.09f));
        column.removeFromTop (trunc ((float) kh * 0.06f));
        column.removeFromBottom (trunc ((float) kh * 0.06f));

        auto firstRow = column.removeFromTop (trunc ((float) column.getHeight() * 0.28f));
        const auto r = firstRow.getHeight();
        // The power button gets a square as high as the row, the pole selector 1.2 times that from
        // the right, and the label what remains, so the label is the one that shrinks in a narrow
        // box.
        powerButtons[(size_t) j].setBounds (firstRow.removeFromLeft (r));
        firstRow.removeFromLeft (2);
        auto pole = firstRow.removeFromRight (trunc ((float) r * 1.2f));
        pole.removeFromLeft (1);
        pole.removeFromTop (1);
        pole.removeFromBottom (1);
        poleSelectors[(size_t) j].setBounds (pole);
        channelLabels[(size_t) j].setBounds (firstRow);

        column.removeFromTop (trunc ((float) r * 0.35f));
        // Mode takes 45 percent from the top and type 45 percent from the bottom, which leaves
        // about a tenth as the gap between them.
        const auto mh = trunc ((float) column.getHeight() * 0.45f);
        modeSelectors[(size_t) j].setBounds (column.removeFromTop (mh));
        typeSelectors[(size_t) j].setBounds (column.removeFromBottom (mh));

        const auto kw = trunc ((float) knobArea.getWidth() * 0.228f);
        const auto kg = trunc ((float) knobArea.getWidth() * 0.015f);
        // Centres the row: in 300 pixels, four knobs of 68 and three gaps of 4 take 284, and half
        // of the other 16 moves the start in by 8.
        const auto start = knobArea.getX() + trunc ((float) (knobArea.getWidth() - 4 * kw - 3 * kg) * 0.5f);
        for (int i = 0; i < 4; ++i)
            knobs[(size_t) (4 * j + i)].setBounds (start + i * (kw + kg), ky, kw, kh);
    }

    // The route button gets about the height of the knobs beside it, and the two strip knobs share
    // what is above. With h = 398 and knobs 110 high, u is 288, each strip knob gets 113 and the
    // gap 23, so they start at y = 20 and y = 156. jmin keeps u from going negative.
    const auto q = juce::jmin (h, knobHeight);
    const auto u = h - q;
    const auto bw = trunc ((float) u * 0.395f);
    const auto bg = trunc ((float) u * 0.08f);
    const auto y0 = 1 + trunc ((float) (u - 2 * bw - bg) * 0.5f);
    knobs[smoothKnob].setBounds (strip.getX(), y0, strip.getWidth(), bw);
    knobs[offsetKnob].setBounds (strip.getX(), y0 + bw + bg, strip.getWidth(), bw);
    routeButton.setBounds (strip.getX(), 1 + u, strip.getWidth(), juce::jmax (0, q - trunc ((float) q * 0.06f)));

    // Comes last, because a new size makes the display put both handles in its corner and sets the
    // sizes this calculation needs.
    updateHandlePosition (0);
    updateHandlePosition (1);
}

void Filter_DualPanel::enablementChanged()
{
    // Controls switched off while the section was disabled come back with it.
    for (int j = 0; j < 2; ++j)
        updatePowerDependentControls (j);
}

void Filter_DualPanel::valueChanged (juce::Value& value)
{
    for (int j = 0; j < 2; ++j)
        if (value.refersToSameSourceAs (powerButtons[(size_t) j].getToggleStateValue()))
        {
            updatePowerDependentControls (j);
            // The host may switch a filter without a click: its handle follows.
            updateHandlePosition (j);
        }
}

// 1 means ladder. The cast drops a fraction, so 0.9 counts as 0, and the limit keeps the result
// within the two modes.
int Filter_DualPanel::modeOf (int filterIndex)
{
    return juce::jlimit (0, 1, (int) modeSelectors[(size_t) filterIndex].getValueSlider().getValue());
}

void Filter_DualPanel::updatePowerDependentControls (int j)
{
    if (j < 0 || j > 1)
        return;

    // A disabled section switches the controls off whatever the button says. The button itself is
    // not in the list, so a filter that is off can be switched on again.
    const auto active = isEnabled() && powerButtons[(size_t) j].getToggleState();

    for (auto* c : std::initializer_list<juce::Component*> { &modeSelectors[(size_t) j], &typeSelectors[(size_t) j],
                                                            &channelLabels[(size_t) j], &poleSelectors[(size_t) j],
                                                            &knobs[(size_t) cutoffOf (j)], &knobs[(size_t) resoOf (j)] })
        c->setEnabled (active);

    knobs[(size_t) morphOf (j)].setEnabled (active && modeOf (j) == 0);
    knobs[(size_t) driveOf (j)].setEnabled (active);

    updateModeDependentControls (j);
}

void Filter_DualPanel::updateModeDependentControls (int j)
{
    if (j < 0 || j > 1)
        return;

    const auto ladder = modeOf (j) == 1;
    typeSelectors[(size_t) j].setVisible (ladder);
    poleSelectors[(size_t) j].setVisible (ladder);
    // Morph has no part in ladder mode. Power and section are tested again here, because a mode
    // change alone must not wake the knob of a filter that is off.
    knobs[(size_t) morphOf (j)].setEnabled (isEnabled() && powerButtons[(size_t) j].getToggleState() && ! ladder);
}

void Filter_DualPanel::updateHandlePosition (int j)
{
    if (j < 0 || j > 1)
        return;

    const auto cutoff = (float) knobs[(size_t) cutoffOf (j)].knob.getValue();
    const auto reso = (float) knobs[(size_t) resoOf (j)].knob.getValue();

    auto* handle = display.handles[(size_t) j].get();
    // While one handle is held, neither is moved: the drag owns the position, and values coming
    // back from the knobs would disturb it. An empty handleRect means the display has no layout
    // yet.
    if (display.activeHandle != nullptr || display.handleRect.getWidth() <= 0.0f || handle == nullptr)
        return;

    const auto shown = engineData.dualFilters[(size_t) j].on.get() && display.isEnabled();
    // A hidden handle keeps its old position; the call that shows it again also places it.
    handle->setVisible (shown);
    if (! shown)
        return;

    const auto s = display.handleRect.getWidth();
    const auto hw = (float) handle->getWidth();
    const auto hh = (float) handle->getHeight();
    // The reverse of Filter_DualDispPanel::applyHandleDrag: at 400 by 200 with a handle of 26,
    // cutoff 0.5 gives x = 374 * 0.5 = 187 and reso 1 gives y = 0. The half sizes only make up for
    // the difference between the rounded handle and the unrounded s.
    const auto x = std::max (0.0f, display.handleArea.getWidth() - hw) * cutoff + hw / 2.0f - s / 2.0f;
    const auto y = std::max (0.0f, display.handleArea.getHeight() - hh) * (1.0f - reso) + hh / 2.0f - s / 2.0f;
    handle->setBounds (juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (s), juce::roundToInt (s));
}

void Filter_DualPanel::setCutoffAndReso (float cutoff, float reso, int j)
{
    if (j < 0 || j > 1)
        return;

    // Synchronous, so the knob's listeners have run before this returns; on release that puts the
    // last write ahead of endHandleGesture.
    knobs[(size_t) cutoffOf (j)].knob.setValue (cutoff, juce::sendNotificationSync);
    knobs[(size_t) resoOf (j)].knob.setValue (reso, juce::sendNotificationSync);
}

void Filter_DualPanel::beginHandleGesture (int j)
{
    // A gesture still open is closed first, so each begin the host sees is matched by one end.
    endHandleGesture();
    if (j < 0 || j > 1)
        return;

    // Remembered because the end has to reach the same two parameters, for filter 1 "A3_k0" and
    // "A3_l0".
    gestureFilter = j;
    for (auto k : { cutoffOf (j), resoOf (j) })
        if (auto* parameter = parameters.getParameter (juce::String (knobPrefixes[k]) + "0"))
            parameter->beginChangeGesture();
}

void Filter_DualPanel::endHandleGesture()
{
    // Does nothing without an open gesture, so the destructor, beginHandleGesture and a release
    // can each call it without checking.
    if (gestureFilter < 0)
        return;

    for (auto k : { cutoffOf (gestureFilter), resoOf (gestureFilter) })
        if (auto* parameter = parameters.getParameter (juce::String (knobPrefixes[k]) + "0"))
            parameter->endChangeGesture();
    gestureFilter = -1;
}

//==============================================================================
void Filter_DualPanel::loadFromTree (juce::ValueTree tree)
{
    // A property the tree lacks gives the fallback, so a partial tree still sets all the controls
    // read below.
    const auto read = [&tree] (const juce::Identifier& id, double fallback)
    { return (float) (double) tree.getProperty (id, fallback); };

    modeSelectors[0].setSelectedIndex (read ("A3_b0", 0.0));
    modeSelectors[1].setSelectedIndex (read ("A3_i0", 0.0));
    typeSelectors[0].setSelectedIndex (read ("A3_c0", 0.0));
    typeSelectors[1].setSelectedIndex (read ("A3_j0", 0.0));

    cutoffBothKnob.setValueAndClearModulation (read ("A3_r0", 0.5));

    // In the order of knobPrefixes and with the same values resetToDefaults sets, so the two have
    // to change together. The loop runs over knobs.size(), so a knob added to the array needs an
    // entry here and in knobPrefixes.
    static constexpr double knobDefaults[10] = { 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.5, 0.3 };
    for (size_t k = 0; k < knobs.size(); ++k)
        knobs[k].setValueAndClearModulation (read (juce::String (knobPrefixes[k]) + "0", knobDefaults[k]));

    // A missing switch reads 0.5, which is off.
    powerButtons[0].setToggleState (read ("A3_a0", 0.5) > 0.5f, juce::sendNotification);
    powerButtons[1].setToggleState (read ("A3_h0", 0.5) > 0.5f, juce::sendNotification);
    routeButton.setToggleState (read ("A3_q0", 0.5) > 0.5f, juce::sendNotification);
}

// Differs from loading an empty tree in the switches: here the first filter is turned on, while
// missing values in loadFromTree leave both off.
void Filter_DualPanel::resetToDefaults()
{
    powerButtons[0].setToggleState (true, juce::sendNotification);
    powerButtons[1].setToggleState (false, juce::sendNotification);
    routeButton.setToggleState (false, juce::sendNotification);

    for (int j = 0; j < 2; ++j)
    {
        modeSelectors[(size_t) j].setSelectedIndex (0.0f);
        typeSelectors[(size_t) j].setSelectedIndex (0.0f);
    }

    for (int j = 0; j < 2; ++j)
    {
        knobs[(size_t) cutoffOf (j)].setValueAndClearModulation (1.0f);
        knobs[(size_t) resoOf (j)].setValueAndClearModulation (0.0f);
        knobs[(size_t) morphOf (j)].setValueAndClearModulation (0.0f);
        knobs[(size_t) driveOf (j)].setValueAndClearModulation (0.0f);
    }
    knobs[offsetKnob].setValueAndClearModulation (0.5f);
    knobs[smoothKnob].setValueAndClearModulation (0.3f);
    cutoffBothKnob.setValueAndClearModulation (0.5f);

    // Asks for a redraw from the list the display already holds; changed values reach it through
    // its own polling.
    display.requestCurveUpdate();
}

void Filter_DualPanel::connectModulationSlots()
{
    for (auto& knob : knobs)
        knob.connectSlotsToEditorValues();
    // This knob lives outside the knobs array, so it needs its own call here, as in the
    // constructor, the destructor and loadFromTree.
    cutoffBothKnob.connectSlotsToEditorValues();
}

void Filter_DualPanel::requestCurveUpdate() { display.requestCurveUpdate(); }
