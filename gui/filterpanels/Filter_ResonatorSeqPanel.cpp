/*
 * Builds and runs the step-sequence strip: sixteen vertical bars, a highlight laid over them, and
 * the controls beside them. Host parameters reach the controls through attachments made in
 * bindToParameters, and two callbacks turn control changes into state: the power switch decides
 * what is enabled, the step-size box how many bars are. Bars and highlight share cellSpan and get
 * equal bounds, so they line up. The highlight polls on its own timer, which stops when it is
 * hidden.
 */
#include "gui/filterpanels/Filter_ResonatorSeqPanel.h"

#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "model/FilterEngineData.h"
#include "gui/widgets/FollowingAttachment.h"

namespace
{
    using SliderAttachment = FollowingSliderAttachment;

    // True for steps 0, 4, 8 and 12, which get the brighter colour.
    bool isBeat (int step) { return step % 4 == 0; }

    // The sixteen cells across an area starting one pixel in: width and left edge.
    std::pair<float, float> cellSpan (float areaWidth)
    {
        // One sixteenth of the width, so the centring term below comes to zero and the left edge
        // to 1. A width of 320 gives cells 20 wide, starting at 1, 21, 41 and so on up to 301.
        const auto c = areaWidth * 0.0625f;
        return { c, (areaWidth - 16.0f * c) * 0.5f + 1.0f };
    }
} // namespace

// The button does not own the look: the caller keeps it alive and takes it off the button again,
// as the panel's destructor does.
void styleResonatorPowerButton (juce::TextButton& button, juce::LookAndFeel& look, juce::Colour body,
                                const juce::String& tooltip)
{
    button.setButtonText ("Power");
    button.setLookAndFeel (&look);
    button.setClickingTogglesState (true);
    button.getProperties().set ("reducefactor", 0.18);
    button.getProperties().set ("svgname", "power");
    button.setTooltip (tooltip);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffffffff));
    button.setColour (juce::TextButton::buttonColourId, body);
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff202020));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffffff));
}

//==============================================================================
ResonatorMslider::ResonatorMslider()
    : beatColour (barColour.brighter (0.5f))
    , forwarder ([this] (juce::Point<int> point) { return enabledStepAt (point); })
{
    for (int i = 0; i < numSteps; ++i)
    {
        auto& step = steps[(size_t) i];
        step.setName (juce::String (i + 1));
        addAndMakeVisible (step);
        step.setLookAndFeel (&look.get());
        step.setSliderStyle (juce::Slider::LinearBarVertical);
        step.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        // With clicks off for the bar, mouse events land on the row, whose handlers pass them to
        // the forwarder. A bar that took them itself would keep the whole drag it started.
        step.setInterceptsMouseClicks (false, false);
        step.setVelocityModeParameters (1.0, 1, 0.05, true, juce::ModifierKeys::ctrlAltCommandModifiers);
        step.setColour (juce::Slider::backgroundColourId, theme->getColour (1));
        step.setColour (juce::Slider::rotarySliderOutlineColourId, barColour.withAlpha ((juce::uint8) 0x14));
        step.setColour (juce::Slider::trackColourId, barColour);
        step.setColour (juce::Slider::thumbColourId, isBeat (i) ? beatColour : barColour.darker (0.7f));
        step.setColour (juce::Slider::textBoxOutlineColourId,
                        juce::Colour (0xffa0a0a0).withAlpha ((juce::uint8) (isBeat (i) ? 0x00 : 0x1a)));
        step.setColour (juce::Slider::textBoxTextColourId, barColour.withAlpha ((juce::uint8) 0xe6));
        step.setTooltip ({});
    }
}

ResonatorMslider::~ResonatorMslider()
{
    // The attachments refer to the bars, so they go first; then the shared look is taken off
    // before the sliders are destroyed.
    for (auto& a : attachments)
        a.reset();
    for (auto& step : steps)
        step.setLookAndFeel (nullptr);
}

// The suffix stays a single digit, so two prefixes are needed: with "A7_f" and "A7_g", index 9
// binds to A7_f9 and index 12 to A7_g2.
void ResonatorMslider::attachToParameters (juce::AudioProcessorValueTreeState& parameters, const juce::String& f,
                                           const juce::String& g)
{
    for (int i = 0; i < numSteps; ++i)
    {
        const auto id = i < 10 ? f + juce::String (i) : g + juce::String (i - 10);
        // On a second call the old attachment must be gone before the new one is built; the
        // assignment alone would construct the new one first and briefly leave two on one slider.
        attachments[(size_t) i].reset();
        attachments[(size_t) i] = std::make_unique<SliderAttachment> (parameters, id, steps[(size_t) i]);
    }
}

// n is zero-based and inclusive: 3 enables four bars, 15 all sixteen, a negative n none. Values
// are not touched, so they are back in use when the sequence is lengthened again.
void ResonatorMslider::setLastActiveStep (int n)
{
    lastActiveStep = n;
    for (int i = 0; i < numSteps; ++i)
        steps[(size_t) i].setEnabled (i <= n);
}

// Tests the rounded cells from resized. Position and width are rounded separately, so neighbours
// can overlap or part by a pixel: in an area 330 wide, cell 1 covers 22 to 42 and cell 2 starts at
// 42, where the lower index wins. A point in a gap gives nullptr.
juce::Slider* ResonatorMslider::getStepSliderAt (juce::Point<int> point)
{
    for (int i = 0; i < numSteps; ++i)
        if (cells[(size_t) i].contains (point))
            return steps[(size_t) i].isVisible() ? &steps[(size_t) i] : nullptr;
    return nullptr;
}

// JUCE counts a component as disabled while its parent is, so with the sequence off this returns
// no bar, whatever the bar's own flag says.
juce::Slider* ResonatorMslider::enabledStepAt (juce::Point<int> point)
{
    auto* step = getStepSliderAt (point);
    return step != nullptr && step->isEnabled() ? step : nullptr;
}

void ResonatorMslider::resized()
{
    const juce::Rectangle<float> area (1.0f, 1.0f, (float) juce::jmax (0, getWidth() - 2),
                                       (float) juce::jmax (0, getHeight() - 2));
    const auto [c, x0] = cellSpan (area.getWidth());

    for (int i = 0; i < numSteps; ++i)
    {
        cells[(size_t) i] = juce::Rectangle<float> (x0 + (float) i * c, 1.0f, c, area.getHeight()).toNearestInt();
        steps[(size_t) i].setBounds (cells[(size_t) i]);
    }

    // Needs the new cells: the line runs at the row's vertical middle, one pixel inside the outer
    // cells.
    forwarder.setDragLine ((int) (area.getHeight() * 0.5f + 1.0f), cells.front().getX() + 1,
                           cells.back().getRight() - 1);
}

void ResonatorMslider::mouseDown (const juce::MouseEvent& e) { forwarder.mouseDown (e); }
void ResonatorMslider::mouseDrag (const juce::MouseEvent& e) { forwarder.mouseDrag (e); }
void ResonatorMslider::mouseUp (const juce::MouseEvent& e) { forwarder.mouseUp (e); }
void ResonatorMslider::mouseExit (const juce::MouseEvent& e) { forwarder.mouseExit (e, steps.data(), numSteps); }
void ResonatorMslider::mouseDoubleClick (const juce::MouseEvent& e) { forwarder.mouseDoubleClick (e); }

void ResonatorMslider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    forwarder.mouseWheelMove (e, wheel);
}

//==============================================================================
Resonator_MsliderLed::Resonator_MsliderLed (FilterEngineData& data)
    : FrameMultiTimer (this)
    , filterData (data)
{
    addAndMakeVisible (highlight);
    highlight.setFill (juce::Colour (highlightArgb));
    // A new JUCE component starts invisible, so this leaves the timer off until the owner makes
    // the highlight visible.
    visibilityChanged();
}

Resonator_MsliderLed::~Resonator_MsliderLed() { stopTimer (pollTimer); }

void Resonator_MsliderLed::resized()
{
    const juce::Rectangle<float> area (1.0f, 1.0f, (float) juce::jmax (0, getWidth() - 2),
                                       (float) juce::jmax (0, getHeight() - 2));
    const auto [c, x0] = cellSpan (area.getWidth());

    // Inset by a pixel on each side: in an area 320 wide, bar 2 spans 41 to 61 and its highlight
    // 42 to 60.
    for (int i = 0; i < ResonatorMslider::numSteps; ++i)
        cells[(size_t) i] = { x0 + (float) i * c + 1.0f, 2.0f, juce::jmax (0.0f, c - 2.0f),
                              juce::jmax (0.0f, area.getHeight() - 2.0f) };
}

void Resonator_MsliderLed::visibilityChanged()
{
    if (! isVisible())
        stopTimer (pollTimer);
    else if (! isTimerRunning (pollTimer))
        startTimer (pollTimer, pollIntervalMs);
}

void Resonator_MsliderLed::timerCallback (int timerId)
{
    if (timerId != pollTimer)
        return;

    // Written by the audio thread once per block; an atomic read, one
    // period old at worst.
    const auto step = filterData.resoSeqStep.get();
    if (step == lastShownStep)
        return;

    // Stored for -1 too, so a sequence that stops and restarts on the same step gets past the
    // check above and sets the highlight again.
    lastShownStep = step;

    // While the sequence is off (-1) the last highlight stays.
    if (step >= 0 && step < ResonatorMslider::numSteps)
    {
        juce::Path p;
        p.addRectangle (cells[(size_t) step]);
        highlight.setPath (p);
    }
}

//==============================================================================
Filter_ResonatorSeqPanel::Filter_ResonatorSeqPanel (FilterEngineData& filterData) : overlay (filterData)
{
    addAndMakeVisible (stepBars);
    addAndMakeVisible (overlay);
    addAndMakeVisible (clockType);

    addAndMakeVisible (powerButton);
    styleResonatorPowerButton (powerButton, powerLook.get(), theme->getColour (5), "Step sequence on/off");

    addAndMakeVisible (directionBox);
    directionBox.setTooltip ("Selects the running direction");
    directionBox.getProperties().set ("fontsize", 0.62);
    directionBox.getProperties().set ("arrowsize", 0.25);
    directionBox.setLookAndFeel (&menuLook.get());
    directionBox.setColour (juce::ComboBox::backgroundColourId, theme->getColour (5));
    directionBox.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff909090));
    directionBox.setColour (juce::ComboBox::textColourId, juce::Colour (0xffe0e0e0));
    // Item ids start at 1 because JUCE keeps 0 for no selection; ">" is therefore id 1 but index
    // 0, which resetToDefaults selects.
    directionBox.addItemList ({ ">", "<", "><1", "><2", "?" }, 1);

    setUpNumberBox (stepSizeBox, "Step Size", "Sets the step size");
    setUpNumberBox (speedBox, "Speed", "Sets the running speed");
    // The font size and look set here replace those from setUpNumberBox, so they must follow that
    // call.
    speedBox.getProperties().set ("fontsize", 0.7);
    speedBox.setLookAndFeel (&numboxLook.get());

    // The overlay lies on top of the bars with the same bounds and would otherwise take their
    // mouse events.
    overlay.setInterceptsMouseClicks (false, true);
}

Filter_ResonatorSeqPanel::~Filter_ResonatorSeqPanel()
{
    powerAttachment.reset();
    stepSizeAttachment.reset();
    speedAttachment.reset();
    directionAttachment.reset();
    powerButton.setLookAndFeel (nullptr);
    directionBox.setLookAndFeel (nullptr);
    stepSizeBox.setLookAndFeel (nullptr);
    speedBox.setLookAndFeel (nullptr);
}

void Filter_ResonatorSeqPanel::setUpNumberBox (juce::Slider& box, const juce::String& name, const juce::String& tooltip)
{
    addAndMakeVisible (box);
    box.setName (name);
    box.setTooltip (tooltip);
    box.setLookAndFeel (&sizeBoxLook.get());
    box.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    box.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    box.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    auto& props = box.getProperties();
    props.set ("barflag", 0);
    props.set ("dispbipolar", 0);
    props.set ("maxval", 1.0);
    props.set ("outline", 1);
    props.set ("fontsize", 0.9);
    box.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffd5d5d5));
    box.setColour (juce::Slider::thumbColourId, juce::Colour (0x26dcdcdc));
    box.setColour (juce::Slider::trackColourId, juce::Colour (0xff707070));
    box.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff909090));
    box.setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (0xffa0a0a0));
}

void Filter_ResonatorSeqPanel::bindToParameters (juce::AudioProcessorValueTreeState& parameters)
{
    stepBars.attachToParameters (parameters, "A7_f", "A7_g");
    clockType.attachToParameter (parameters, "A7_d0");

    powerAttachment = std::make_unique<FollowingButtonAttachment> (parameters, "A7_a0", powerButton);
    // Assigned after the attachment is made, so a value applied during its construction does not
    // reach this handler. The calls at the end of the method set the initial state instead; the
    // step-size box works the same way.
    powerButton.onClick = [this] { updateEnablement(); };

    stepSizeAttachment = std::make_unique<SliderAttachment> (parameters, "A7_b0", stepSizeBox);
    speedAttachment = std::make_unique<SliderAttachment> (parameters, "A7_c0", speedBox);
    stepSizeBox.onValueChange = [this] { applyStepSize(); };

    directionAttachment = std::make_unique<FollowingComboBoxAttachment> (parameters, "A7_e0", directionBox);
    updateEnablement();
    applyStepSize();
}

// The power button is not in the list, so the sequence can be switched back on. Disabling the bar
// row overrules its bars without changing the flags from setLastActiveStep.
void Filter_ResonatorSeqPanel::updateEnablement()
{
    const auto enabled = powerButton.getToggleState() && isEnabled();
    for (auto* c : std::initializer_list<juce::Component*> { &stepBars, &clockType, &stepSizeBox, &speedBox,
                                                             &directionBox })
        c->setEnabled (enabled);
    overlay.setVisible (enabled);
}

void Filter_ResonatorSeqPanel::applyStepSize()
{
    // The box holds the index of the last step, so 7 means eight steps. The finite test comes
    // before the cast because converting NaN to int is undefined; such a value leaves all sixteen
    // steps active.
    const auto value = stepSizeBox.getValue();
    stepBars.setLastActiveStep (std::isfinite (value) ? juce::jlimit (0, ResonatorMslider::numSteps - 1, (int) value)
                                                      : ResonatorMslider::numSteps - 1);
}

// Notifications are sent so that the attachments and callbacks react as they would to the user.
// The step size of 15 is the last index, which makes all sixteen bars active.
void Filter_ResonatorSeqPanel::resetToDefaults()
{
    powerButton.setToggleState (false, juce::sendNotificationSync);
    for (int i = 0; i < ResonatorMslider::numSteps; ++i)
        stepBars.getStep (i).setValue (0.0, juce::sendNotificationSync);
    stepSizeBox.setValue (15.0, juce::sendNotificationSync);
    directionBox.setSelectedItemIndex (0, juce::sendNotificationAsync);
    speedBox.setValue (11.0, juce::sendNotificationSync);
    clockType.setSelectedIndex (0.0f);
}

// The controls count as disabled along with this panel, but visibility does not follow enablement,
// so the overlay is hidden here, which also stops its polling.
void Filter_ResonatorSeqPanel::enablementChanged()
{
    overlay.setVisible (powerButton.getToggleState() && isEnabled());
}

void Filter_ResonatorSeqPanel::resized()
{
    using RF = juce::Rectangle<float>;
    const auto a = (float) juce::jmax (0, getWidth() - 2);
    const auto b = (float) juce::jmax (0, getHeight() - 2);

    // The control column takes 13% of the width. In a panel of 1002 by 62, l is 130 and gap 10.4,
    // so the bars run from 141 to 1001.
    const auto l = juce::jmin (a, a * 0.13f);
    const auto gap = juce::jmin (a - l, l * 0.08f);
    const auto bars = RF (1.0f + l + gap, 1.0f, a - l - gap, b).toNearestInt();
    stepBars.setBounds (bars);
    overlay.setBounds (bars);

    // Splits the column into rows t and d and into parts w (left) and v (right): 30 and 30 high,
    // 67.6 and 62.4 wide in the same example. The clamps keep a tiny panel from producing negative
    // sizes.
    const auto t = juce::jmin (b, b * 0.5f);
    const auto d = b - t;
    const auto v = juce::jmin (l, l * 0.48f);
    const auto w = juce::jmax (0.0f, l - v);

    const auto o = t - juce::jmin (t, t * 0.05f);
    const auto rowY = 1.0f + 0.12f * o;
    const auto h = juce::jmax (0.0f, o - 0.24f * o);
    // The power button is as wide as it is high unless the left part is narrower, and the
    // step-size box gets the rest: p is 21.66 and f 8.23, leaving about 37.7.
    const auto p = juce::jmin (w, h);
    powerButton.setBounds (RF (1.0f, rowY, p, h).toNearestInt());
    const auto f = juce::jmin (w - p, p * 0.38f);
    stepSizeBox.setBounds (RF (p + 1.0f + f, rowY, w - p - f, h).toNearestInt());

    directionBox.setBounds (RF (1.0f + 0.05f * w, 1.0f + t + 0.12f * o, w - 0.1f * w, juce::jmax (0.0f, d - 0.24f * o))
                                .toNearestInt());

    // k sets the clock buttons and the speed box off from the left part.
    const auto k = juce::jmin (v, v * 0.15f);
    const auto xr = 1.0f + l - v + k;
    const auto vr = v - k;
    clockType.setBounds (RF (xr + 0.03f * vr, 1.0f + 0.11f * t, vr - 0.06f * vr, t - 0.22f * t).toNearestInt());
    speedBox.setBounds (RF (xr + 1.0f, 1.0f + t + 0.03f * d, juce::jmax (0.0f, vr - 2.0f), juce::jmax (0.0f, d - 0.06f * d))
                            .toNearestInt());
}
