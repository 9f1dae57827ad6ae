/*
 * Shows a step sequence as a row of editable bars, together with the slider for the part of it
 * that plays. Binding ties the bars to tree properties, while shape, gate, output and bipolar
 * settings arrive through setters that store them in the bars' component properties and repaint. A
 * change of connections runs the layout again, which rebuilds the list of areas that hit testing
 * reads, so the mouse finds the bars as they are laid out. In the row's timer callback a slow
 * timer decides whether the fast one, which moves the highlight, should run.
 */
#include "gui/modpanels/stepseq/StepSeqBars.h"

#include <cmath>
#include "model/DefaultFill.h"

#include "model/ModDataHandler.h"
#include "model/FiniteTreeValue.h"
#include "model/PropertyBinder.h"

namespace
{
    // The count starts again at 0 with the second letter, so a step's suffix stays one letter and
    // one digit: with "l" and "m", step 9 gives "l9" and step 10 gives "m0".
    juce::String stepSuffix (const char* low, const char* high, int i)
    {
        return i < 10 ? juce::String (low) + juce::String (i) : juce::String (high) + juce::String (i - 10);
    }
} // namespace

//==============================================================================
Mslider::Mslider (ModDataHandler* modelToUse, int index)
    : FrameMultiTimer (this)
    , model (modelToUse)
    , unitIndex (index)
    , forwarder ([this] (juce::Point<int> point) { return findSliderAt (point); })
    , baseColour (0xff915da3)
    , brightColour (baseColour.brighter (0.2f))
    , darkColour (baseColour.darker (0.1f))
{
    for (int i = 0; i < numSteps; ++i)
    {
        auto& bar = bars[(size_t) i];
        addAndMakeVisible (bar);
        bar.setName (juce::String (i + 1));
        bar.setLookAndFeel (&look.get());
        bar.setSliderStyle (juce::Slider::LinearBarVertical);
        bar.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        bar.setInterceptsMouseClicks (false, false);
        bar.setVelocityModeParameters (1.0, 1, 0.05, true, juce::ModifierKeys::ctrlAltCommandModifiers);
        // Starting values for the properties, valid until the owner pushes the bound state through
        // the setters.
        bar.getProperties().set ("gate", 1.0);
        bar.getProperties().set ("shape", 0);
        bar.setColour (juce::Slider::thumbColourId, barColourOf (i));
        bar.setTooltip ({});
    }

    // Hiding a parent does not call visibilityChanged() on this component, so the slow timer
    // catches that case within about a second.
    startTimer (watchTimer, watchIntervalMs);
}

Mslider::~Mslider()
{
    stopTimer (pollTimer);
    stopTimer (1);
    stopTimer (watchTimer);

    // JUCE expects that no component still refers to a look when the look is destroyed, so the
    // bars let go of it first.
    for (auto& bar : bars)
        bar.setLookAndFeel (nullptr);
}

void Mslider::bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix)
{
    for (int i = 0; i < numSteps; ++i)
        binder.bindSlider (tree, prefix + stepSuffix ("l", "m", i), 0.0f, { 0.0, 1.0 }, bars[(size_t) i]);
}

void Mslider::setStepShapes (const std::array<int, numSteps>& shapes)
{
    for (int i = 0; i < numSteps; ++i)
        setStepShape (i, shapes[(size_t) i]);
}

void Mslider::setStepShape (int step, int shape)
{
    if (step < 0 || step >= numSteps)
        return;

    // Setting a component property does not redraw anything by itself, hence the explicit repaint.
    bars[(size_t) step].getProperties().set ("shape", shape);
    bars[(size_t) step].repaint();
}

int Mslider::connectedAfter (int n) const
{
    // Counts the unbroken run of connections that starts at n. With connections 4 and 5 set, step
    // 4 gives 2, step 5 gives 1 and step 6 gives 0. The last step has no connection after it, so
    // the bound makes it 0.
    auto count = 0;
    while (n + count < numConnections && connections[(size_t) (n + count)])
        ++count;
    return count;
}

void Mslider::setConnections (const std::array<bool, numConnections>& connected)
{
    connections = connected;

    for (int n = 0; n < numSteps; ++n)
        bars[(size_t) n].getProperties().set ("numconnect", (double) connectedAfter (n));

    // The row keeps its size here, so JUCE would not lay it out again; the direct call widens,
    // shows or hides the bars.
    resized();
}

void Mslider::setOnEveryBar (const juce::Identifier& property, const juce::var& value)
{
    for (auto& bar : bars)
    {
        bar.getProperties().set (property, value);
        bar.repaint();
    }
}

void Mslider::setBipolar (bool bipolar)
{
    setOnEveryBar ("biflag", bipolar ? 1 : 0);
}

void Mslider::setOutputLevel (double value)
{
    setOnEveryBar ("output", value);
}

void Mslider::setGateLength (double value)
{
    setOnEveryBar ("gate", value);
}

void Mslider::resized()
{
    // One pixel is left free on each side, and the rest of the division by sixteen is split
    // between both ends. A width of 330 gives w = 328, s = 20 and 8 pixels over, so the first bar
    // starts at x = 5.
    const auto w = juce::jmax (getWidth() - 2, 0), h = juce::jmax (getHeight() - 2, 0);
    const auto s = w / numSteps;
    const auto x0 = 1 + (w - numSteps * s) / 2;

    barAreas.clear();
    barSteps.clear();

    for (int n = 0; n < numSteps; ++n)
    {
        auto& bar = bars[(size_t) n];
        // Step 0 has no predecessor, so it keeps its bar whatever the connections are.
        const auto ownBar = n == 0 || ! connections[(size_t) (n - 1)];
        bar.setVisible (ownBar);

        if (! ownBar)
            continue;

        // barAreas and barSteps grow together: entry i of one belongs to entry i of the other, and
        // findSliderAt() relies on that.
        barAreas.emplace_back (x0 + n * s, 1, s * (1 + connectedAfter (n)), h);
        barSteps.push_back (n);
        bar.setBounds (barAreas.back());
    }

    // Reading front() and back() needs at least one area, which step 0 guarantees.
    forwarder.setDragLine (h / 2 + 1, barAreas.front().getX() + 1, barAreas.back().getRight() - 1);
}

juce::Slider* Mslider::findSliderAt (juce::Point<int> point)
{
    for (size_t i = 0; i < barAreas.size(); ++i)
        if (barAreas[i].contains (point))
        {
            auto& bar = bars[(size_t) barSteps[i]];
            return bar.isVisible() ? &bar : nullptr;
        }

    return nullptr;
}

void Mslider::mouseExit (const juce::MouseEvent& e)
{
    forwarder.mouseExit (e, bars.data(), numSteps);
}

void Mslider::mouseDown (const juce::MouseEvent& e)
{
    forwarder.mouseDown (e);
}

void Mslider::mouseDrag (const juce::MouseEvent& e)
{
    forwarder.mouseDrag (e);
}

void Mslider::mouseUp (const juce::MouseEvent& e)
{
    forwarder.mouseUp (e);
}

void Mslider::mouseDoubleClick (const juce::MouseEvent& e)
{
    forwarder.mouseDoubleClick (e);
}

void Mslider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    forwarder.mouseWheelMove (e, wheel);
}

void Mslider::visibilityChanged()
{
    updateAnimation();
}

void Mslider::parentHierarchyChanged()
{
    updateAnimation();
}

void Mslider::enablementChanged()
{
    updateAnimation();
}

void Mslider::updateAnimation()
{
    if (FrameMultiTimer::isShowingCached (*this) && isEnabled())
    {
        // This method runs every second from the watch timer as well, so a poll that is already
        // running is left alone.
        if (! isTimerRunning (pollTimer))
            startTimer (pollTimer, pollIntervalMs);
    }
    else
    {
        stopTimer (pollTimer);
    }
}

void Mslider::timerCallback (int timerId)
{
    if (timerId == watchTimer)
    {
        updateAnimation();
        return;
    }

    if (timerId != pollTimer || model == nullptr || unitIndex < 0 || unitIndex >= (int) model->stepSeqUnits.size())
        return;

    const auto step = model->stepSeqUnits[(size_t) unitIndex].displayStep.get();

    if (step == litStep)
        return;

    // litStep is -1 until a step has been lit, and then there is no bar to give its normal colour
    // back.
    if (litStep >= 0)
        bars[(size_t) litStep].setColour (juce::Slider::thumbColourId, barColourOf (litStep));

    // The limit keeps a step number from the engine inside the array before it is used as an
    // index.
    litStep = juce::jlimit (0, numSteps - 1, step);
    bars[(size_t) litStep].setColour (juce::Slider::thumbColourId, juce::Colour (playingArgb));
}

//==============================================================================
RangeSlider::RangeSlider()
{
    setSliderStyle (juce::Slider::TwoValueHorizontal);
}

void RangeSlider::setUpLook (juce::LookAndFeel& look, juce::Colour background)
{
    setLookAndFeel (&look);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    setColour (juce::Slider::backgroundColourId, background);
    setColour (juce::Slider::thumbColourId, juce::Colour (0xff915da3).brighter (0.1f));
    setRange (0.0, 15.0, 1.0);
    setTooltip ("Sets the range of steps that are played");
}

void RangeSlider::bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix)
{
    {
        // Missing properties are written before anything reads them; the block ends the fill
        // before the binding starts.
        const DefaultFill filling;
        for (const auto& [suffix, value] : { std::pair<const char*, double>{ "d0", 0.0 }, { "e0", 15.0 } })
            if (! tree.hasProperty (prefix + suffix))
                tree.setProperty (prefix + suffix, value, nullptr);
    }

    // The stored range first, so binding finds nothing to write back over
    // a loaded state's text.
    const auto stored = [&tree] (const juce::Identifier& id, double fallback) {
        // An infinite or NaN number in the tree is replaced by the default before it can reach the
        // slider.
        const auto value = (double) tree.getProperty (id, fallback);
        return std::isfinite (value) ? value : fallback;
    };
    setMinAndMaxValues (stored (prefix + "d0", 0.0), stored (prefix + "e0", 15.0), juce::dontSendNotification);
    getMinValueObject().referTo (binder.guarded (FiniteTreeValue::of (tree, prefix + "d0", nullptr, 0.0)));
    getMaxValueObject().referTo (binder.guarded (FiniteTreeValue::of (tree, prefix + "e0", nullptr, 15.0)));
}

void RangeSlider::mouseDown (const juce::MouseEvent& e)
{
    // The thumb positions at the press are kept in pixels, because a drag of the whole range is
    // measured from them.
    const auto width = (float) getWidth();
    lowerAtPress = (float) valueToProportionOfLength (getMinValue()) * width;
    upperAtPress = (float) valueToProportionOfLength (getMaxValue()) * width;
    const auto r = (float) getLookAndFeel().getSliderThumbRadius (*this);
    const auto x = (float) e.x;

    // A press counts as a range drag only if it clears both thumbs by more than a pixel. At width
    // 320 with range 4 to 11 and a thumb radius of 6, that is x between about 92.3 and 227.7.
    wholeRangeDrag = x > lowerAtPress + r + 1.0f && x < upperAtPress - (r + 1.0f);

    if (! wholeRangeDrag)
        juce::Slider::mouseDown (e);
}

void RangeSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! wholeRangeDrag)
    {
        if (isEnabled())
            juce::Slider::mouseDrag (e);
        return;
    }

    const auto width = (float) getWidth();
    if (width <= 0.0f)
        return;

    // Each move starts from the press positions, so rounding to whole steps does not add up. At
    // width 320, range 4 to 11 and d = 40 give 5.875 and 12.875, which snap to 6 and 13.
    const auto d = (float) e.getDistanceFromDragStartX();
    const auto at = [&] (float position)
    { return proportionOfLengthToValue (juce::jlimit (0.0, 1.0, (double) (position / width))); };

    // Once one end sits at its limit the other one stops as well, so the
    // range keeps its span.
    const auto lowerBefore = getMinValue();

    if (getMaxValue() < getMaximum())
        setMinValue (at (lowerAtPress + d), juce::sendNotificationAsync, false);

    // The test uses the lower value from before this move. Dragging 1 to 5 left by one step has
    // just set the lower end to 0; testing that new value would leave the upper end at 5 and widen
    // the range.
    if (lowerBefore > getMinimum())
        setMaxValue (at (upperAtPress + d), juce::sendNotificationAsync, false);
}

void RangeSlider::valueChanged()
{
    const auto lower = getMinValue(), upper = getMaxValue();

    if (lower != upper)
        return;

    // Equal ends are moved one step apart, upwards where there is room: 7 and 7 become 7 and 8,
    // while 15 and 15 become 14 and 15. The setter calls this method again, which then returns
    // because the ends differ.
    if (upper + 1.0 <= getMaximum())
        setMaxValue (upper + 1.0, juce::sendNotificationAsync, false);
    else
        setMinValue (lower - 1.0, juce::sendNotificationAsync, false);
}
