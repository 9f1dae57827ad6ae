/*
 * Builds a knob from a slider that holds the value and up to three small slots that modulate it.
 * The value is bound through bindToTree or a parameter attachment, and both paths end in
 * bindSlots. Slot changes come back through showSlotAmount and showSlotSource, which store them as
 * properties of the slider. slotCount must be set before binding, because inactive slots are
 * skipped there, and the layout fields are plain members that take effect at the next resized().
 */
#include "gui/widgets/NqModulatableKnob.h"

#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/widgets/EditorEdit.h"
#include "gui/widgets/RealtimeModifiers.h"
#include "model/PropertyBinder.h"
#include "gui/widgets/FollowingAttachment.h"

namespace
{
    constexpr float oneThird = 0.333333f;

    // Slots count from 0 but property names from 1, so slot 0 writes Mod1, mod1trkcolor and
    // polindex1. The knob looks read the same names, so both sides must change together.
    juce::Identifier modAmountId (int slotIndex)
    {
        return "Mod" + juce::String (slotIndex + 1);
    }

    juce::Identifier modColourId (int slotIndex)
    {
        return "mod" + juce::String (slotIndex + 1) + "trkcolor";
    }

    juce::Identifier polarityId (int slotIndex)
    {
        return "polindex" + juce::String (slotIndex + 1);
    }

    // Room between n slots of size s in a row of length length, and where the
    // first starts, so the row is centred.
    std::pair<int, int> slotRow (int length, int s, int n)
    {
        // The free length is shared between the gaps and the two ends. For length 98, s = 24 and n
        // = 2, 50 pixels are free: the gap is 16 and the offset (98 - 48 - 16) / 2 = 17. Rounding
        // leftovers go to the ends.
        const auto fraction = n == 2 ? oneThird : 1.0f / (float) (n + 1);
        const auto gap = (int) ((float) (length - n * s) * fraction);
        return { gap, (length - n * s - (n - 1) * gap) / 2 };
    }
} // namespace

//==============================================================================
FxKnob::FxKnob() = default;

FxKnob::~FxKnob() = default;

void FxKnob::mouseDown (const juce::MouseEvent& event)
{
    NqSlider::mouseDown (event);
}

void FxKnob::mouseDrag (const juce::MouseEvent& event)
{
    // A right-button drag belongs to the context menu, not to the value.
    if (RealtimeModifiers::get().isRightButtonDown())
        return;

    if (isEnabled())
        NqSlider::mouseDrag (event);
}

double FxKnob::snapValue (double attemptedValue, DragMode)
{
    if (centreSnapOn && snapLow <= attemptedValue && attemptedValue < snapHigh)
        return centreValue;
    return attemptedValue;
}

//==============================================================================
NqModulatableKnob::NqModulatableKnob()
{
    addAndMakeVisible (knob);
    knob.setName ("----");
    knob.setTooltip ("Nothing");
    knob.setLookAndFeel (&plainLook.get());

    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    knob.setRotaryParameters (1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, true);
    knob.setRange (0.0, 1.0, 0.0);

    knob.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff000000));
    knob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffdddddd));
    knob.setColour (juce::Slider::thumbColourId, juce::Colour (0xffb4b4b4));
    knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x0000a1e9));
    knob.setColour (juce::Slider::trackColourId, juce::Colour (0x00e4007f));

    // Uses velocityOffset as it stands during construction. Assigning the member later does not
    // reach the slider, so whoever changes it must call this again.
    knob.setVelocityModeParameters (1.0, 1, velocityOffset, true, juce::ModifierKeys::ctrlAltCommandModifiers);

    for (size_t i = 0; i < slots.size(); ++i)
    {
        slots[i].setSlotIndex ((int) i);
        addChildComponent (slots[i]);
        slots[i].setVisible ((int) i < slotCount);
    }
}

NqModulatableKnob::~NqModulatableKnob()
{
    // The shared looks are members declared after knob and so are destroyed before it; the knob
    // has to let go of its look first.
    knob.setLookAndFeel (nullptr);
    attachment.reset();
}

void NqModulatableKnob::bindSlots (juce::ValueTree tree, PropertyBinder& binder, const juce::String& slotPrefix)
{
    for (int i = 0; i < activeSlotCount(); ++i)
        slots[(size_t) i].bindToTree (tree, binder, slotPrefix + juce::String (2 * i + 1),
                                      slotPrefix + juce::String (2 * i + 2));
}

void NqModulatableKnob::bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix,
                                    float defaultValue, juce::NormalisableRange<double> range,
                                    const juce::String& slotPrefix)
{
    binder.bindSlider (tree, prefix + "0", defaultValue, range, knob);
    bindSlots (tree, binder, slotPrefix.isNotEmpty() ? slotPrefix : prefix);
}

void NqModulatableKnob::attachToParameter (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree tree,
                                           PropertyBinder& binder, const juce::String& prefix)
{
    knob.setParameterID (prefix + "0");
    attachToParameterWithoutID (parameters, tree, binder, prefix);
}

void NqModulatableKnob::attachToParameterWithoutID (juce::AudioProcessorValueTreeState& parameters,
                                                    juce::ValueTree tree, PropertyBinder& binder,
                                                    const juce::String& prefix)
{
    // Released first, because the assignment below would otherwise build the new attachment while
    // the old one still drives the same slider.
    attachment.reset();
    attachment = std::make_unique<FollowingSliderAttachment> (parameters, prefix + "0", knob);
    bindSlots (tree, binder, prefix);
}

void NqModulatableKnob::setValueAndClearModulation (float value)
{
    const EditorEdit edit (*this);
    // Sent synchronously, so listeners hear the new value before the slots are emptied. The edit
    // object lives until the end of the method and spans all of these changes.
    knob.setValue ((double) value, juce::sendNotificationSync);
    for (int i = 0; i < activeSlotCount(); ++i)
    {
        slots[(size_t) i].setAmount (0.0);
        slots[(size_t) i].setSourceRow (0);
    }
}

void NqModulatableKnob::connectSlotsToEditorValues()
{
    for (int i = 0; i < activeSlotCount(); ++i)
        slots[(size_t) i].connectToEditorValues();
}

float NqModulatableKnob::shapedAmount (double amount) const
{
    const auto a = (float) amount;
    // Zero skips the curve, so an empty slot publishes exactly 0 whatever the curve returns there.
    // The curve is given positive input only: -0.5 yields -curve (0.5).
    if (a == 0.0f)
        return 0.0f;

    const auto& curve = curveTables->get (0);
    return a > 0.0f ? curve (a) : -curve (-a);
}

void NqModulatableKnob::showSlotAmount (int slotIndex, double amount)
{
    // Setting a property does not redraw the slider, hence the explicit repaint.
    knob.getProperties().set (modAmountId (slotIndex), (double) shapedAmount (amount));
    knob.repaint();
}

void NqModulatableKnob::showSlotSource (int slotIndex, juce::Colour colour, int polarity)
{
    auto& props = knob.getProperties();
    props.set (modColourId (slotIndex), ComponentStyleProperties::colourText (colour));
    props.set (polarityId (slotIndex), polarity);
}

void NqModulatableKnob::setBackgroundColour (juce::Colour colour)
{
    backgroundColour = colour;
    knob.setColour (juce::Slider::backgroundColourId, colour);
    for (int i = 0; i < activeSlotCount(); ++i)
        slots[(size_t) i].setBackgroundColour (colour);
    if (labelMode == 1)
        label.setColour (juce::Label::backgroundColourId, colour);
    repaint();
}

void NqModulatableKnob::setSubKnobColour (juce::Colour colour)
{
    for (int i = 0; i < activeSlotCount(); ++i)
        slots[(size_t) i].getAmountKnob().setColour (juce::Slider::rotarySliderOutlineColourId, colour);
}

void NqModulatableKnob::setFontSize (float size)
{
    knob.getProperties().set ("fontsize", (double) size);
}

void NqModulatableKnob::setKnobTooltip (const juce::String& text)
{
    knob.setTooltip (text);
}

void NqModulatableKnob::setCentreSnap (double centre, double halfWidth)
{
    knob.getProperties().set ("iscenter", halfWidth > 0.0 ? 1 : 0);
    // Snapping is decided by the interval, not by this flag alone. A centre of 0.5 with a half
    // width of 0.01 catches 0.49 up to but not including 0.51. A half width of zero leaves an
    // empty interval, so nothing snaps, and a negative one is collapsed to the same below.
    knob.centreSnapOn = true;
    knob.centreValue = centre;
    knob.snapLow = centre - halfWidth;
    knob.snapHigh = centre + halfWidth;
    if (knob.snapLow > knob.snapHigh)
        knob.snapLow = knob.snapHigh;
}

void NqModulatableKnob::enablementChanged()
{
    const auto enabled = isEnabled();
    for (int i = 0; i < activeSlotCount(); ++i)
        slots[(size_t) i].setEnabled (enabled);

    if (labelMode == 1)
        label.setVisible (enabled);

    // With both flags off, the slider lets clicks pass through to whatever lies behind it.
    knob.setInterceptsMouseClicks (enabled, enabled);
}

void NqModulatableKnob::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto count = activeSlotCount();

    // Runs over the whole array, not just the active slots, so that slots beyond a reduced
    // slotCount are hidden.
    for (int i = 0; i < (int) slots.size(); ++i)
        slots[(size_t) i].setVisible (i < count);

    if (! numberBoxLayout)
    {
        const auto width = juce::jmax (0, w - 2);
        const auto height = juce::jmax (0, h - 2);

        if (slotsBeside == 0)
        {
            // At 100 by 100 with a fraction of 0.25, height is 98 and s is 24. The knob covers y =
            // 1 to 74 and the slots start at y = 75, which leaves one free pixel between them.
            const auto s = juce::jmin (height, (int) (slotSizeFraction * (float) height));
            knob.setBounds (1, 1, width, juce::jmax (0, height - s - 1));
            const auto [gap, offset] = slotRow (width, s, count);
            for (int i = 0; i < count; ++i)
                slots[(size_t) i].setBounds (1 + offset + i * (s + gap), height - s + 1, s, s);
        }
        else
        {
            const auto s = juce::jmin (width, (int) (slotSizeFraction * (float) width));
            knob.setBounds (1, 1, juce::jmax (0, width - s - 1), height);
            const auto [gap, offset] = slotRow (height, s, count);
            for (int i = 0; i < count; ++i)
                slots[(size_t) i].setBounds (width - s + 1, 1 + offset + i * (s + gap), s, s);
        }
        return;
    }

    if (count == 2 && slotsBeside != 0)
    {
        // The slots get a strip of their own at the right. At 120 by 40 with a fraction of 0.25,
        // side is 20 and the knob 97 wide; two slots of 9 start at x = 101 and 110.
        const auto side = juce::jmin (w, (int) (2.0f * slotSizeFraction * (float) h));
        knob.setBounds (0, 0, juce::jmin (w - side, (int) (0.97f * (float) (w - side))), h);
        const auto s = h < (int) (0.5f * (float) side) ? h : (int) (0.48f * (float) side);
        const auto gap = (int) ((float) (side - 2 * s) * oneThird);
        const auto x = (w - side) + (side - 2 * s - gap) / 2;
        const auto y = h / 2 - s / 2;
        slots[0].setBounds (x, y, s, s);
        slots[1].setBounds (x + s + gap, y, s, s);
    }
    else if (count == 2)
    {
        // A knob narrower than its two slots shrinks them to fit side by side.
        const auto s = juce::jmin (h, (int) (0.42f * (float) h), w / 2);
        // At 80 by 60, s is 25, so 35 pixels remain above the slots and the knob takes 32 of them.
        // The slots then start at x = 10 and 44, with a gap of 9.
        knob.setBounds (0, 0, w, juce::jmin (h - s, (int) (0.92f * (float) (h - s))));
        const auto gap = (int) ((float) (w - 2 * s) * oneThird);
        const auto x = (w - 2 * s - gap) / 2;
        slots[0].setBounds (x, h - s, s, s);
        slots[1].setBounds (x + s + gap, h - s, s, s);
    }
    else if (count == 1)
    {
        // A single slot sits at the right whatever slotsBeside says. At 100 by 20 it is 21 wide
        // and starts at x = 79, while the knob takes 75.
        const auto s = juce::jmin (w, (int) (1.08f * (float) h));
        knob.setBounds (0, 0, juce::jmin (w - s, (int) (0.95f * (float) (w - s))), h);
        slots[0].setBounds (w - s, 0, s, h);
    }
}
