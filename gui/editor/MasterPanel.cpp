/*
 * Builds a vertical strip of a title, three knobs and a lock button, tying the knobs to host
 * parameters and the button to the state tree. The constructor sets up each knob before attaching
 * it; later value changes travel through the attachments. Positions follow from the strip's own
 * size in resized. The controls borrow shared look objects, which the destructor detaches before
 * the members are destroyed.
 */
#include "gui/editor/MasterPanel.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "model/PropertyBinder.h"
#include "gui/widgets/FollowingAttachment.h"

MasterPanel::MasterPanel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree mainTree,
                          PropertyBinder& binder)
    : titleColour (theme->getColour (5).brighter (0.3f))
{
    titleLabel.setLookAndFeel (&titleLook.get());
    titleLabel.setText ("MASTER", juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setColour (juce::Label::backgroundColourId, titleColour);
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (0xffeeeeee));
    titleLabel.getProperties().set ("fontsize", 0.88);
    titleLabel.getProperties().set ("fontface", "Medium");
    addAndMakeVisible (titleLabel);

    setUpKnob (gainKnobs[0], "In", "Controls the input gain", 1.55);
    setUpKnob (gainKnobs[1], "Out", "Controls the output gain", 1.55);
    setUpKnob (mixKnob, "D/W", "Adjusts the dry/wet balance", 1.4);

    using Attachment = FollowingSliderAttachment;
    // The attachments are declared after the knobs, so they are destroyed first, while the knobs
    // they were given still exist.
    attachments[0] = std::make_unique<Attachment> (parameters, "A0_h0", gainKnobs[0]);
    attachments[1] = std::make_unique<Attachment> (parameters, "A0_i0", gainKnobs[1]);
    attachments[2] = std::make_unique<Attachment> (parameters, "A0_j0", mixKnob);

    lockButton.setButtonText ("lock");
    lockButton.setLookAndFeel (&lockLook.get());
    lockButton.setClickingTogglesState (true);
    lockButton.setTooltip ("Locks master In/Out knobs, if locked they will not be affected by a preset changes");
    ComponentStyleProperties::setColour (lockButton, "bgcolor", theme->getColour (5));
    lockButton.getProperties().set ("svgname", "lock");
    lockButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffe0e0e0));
    lockButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff303030));
    lockButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff808080));
    lockButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff202020));
    addAndMakeVisible (lockButton);
    binder.bindButton (mainTree, "lock", false, lockButton, true);

    // Each click is its own undo step: the transaction opens when the button
    // goes down, before the click toggles it.
    lockButton.onStateChange = [this, undo = binder.undoManager] {
        // onStateChange also fires for hovering and release, hence the test for buttonDown. The
        // undo pointer is read once, at construction, so a manager assigned to the binder later
        // would not be used.
        if (undo != nullptr && lockButton.getState() == juce::Button::buttonDown)
            undo->beginNewTransaction();
    };
}

MasterPanel::~MasterPanel()
{
    // The shared looks must not be in use while the members go.
    titleLabel.setLookAndFeel (nullptr);
    lockButton.setLookAndFeel (nullptr);
    for (auto* knob : { &gainKnobs[0], &gainKnobs[1], &mixKnob })
        knob->setLookAndFeel (nullptr);
}

void MasterPanel::setUpKnob (Knob& knob, const juce::String& name, const juce::String& tooltip, double fontSize)
{
    addAndMakeVisible (knob);
    knob.setName (name);
    knob.setTooltip (tooltip);
    knob.setLookAndFeel (&knobLook.get());
    // Holding Ctrl or Alt swaps between normal and velocity dragging. Combining the two flags
    // gives an int, so it is cast back to the enum the call takes.
    knob.setVelocityModeParameters (1.0, 1, theme->knobVelocityOffset, true,
                                    (juce::ModifierKeys::Flags) (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier));
    knob.centreSnapOn = true;
    knob.getProperties().set ("iscenter", true);
    knob.getProperties().set ("fontface", "Medium");
    knob.getProperties().set ("fontsize", fontSize);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    // The sweep runs clockwise from 225 to 495 degrees, measured from the top: 270 degrees in all,
    // with its middle at 360, straight up.
    knob.setRotaryParameters (1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, true);
    knob.setColour (juce::Slider::backgroundColourId, theme->getColour (5));
    knob.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff000000));
    knob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffc0c0c0));
    knob.setColour (juce::Slider::thumbColourId, juce::Colour (0xffb0b0b0));
}

// The lock is not consulted, so locked gains are reset too. With synchronous notification, a
// changed value has reached the knob's listeners before the next line runs.
void MasterPanel::resetToDefaults()
{
    gainKnobs[0].setValue (0.5, juce::sendNotificationSync);
    gainKnobs[1].setValue (0.5, juce::sendNotificationSync);
    mixKnob.setValue (1.0, juce::sendNotificationSync);
}

void MasterPanel::resized()
{
    const auto w0 = juce::jmax (0, getWidth() - 2), h0 = juce::jmax (0, getHeight() - 2);
    // Close to the rim in the frame art, which is 0.007 of the filter box's height, so the two
    // should change together. In an 85 x 318 strip, h0 is 316 and e is 2.21.
    const auto e = juce::jlimit (1.0f, 8.0f, 0.007f * (float) h0);
    const juce::Rectangle<float> inner (1.0f + e, 1.5f + e, juce::jmax (0.0f, (float) w0 - 2.0f * e),
                                        juce::jmax (0.0f, juce::jmax (0.0f, (float) h0 - 2.0f * e) - 1.0f));
    const auto nearest = [] (float v) { return (int) std::nearbyint (v); }; // ties to even
    const juce::Rectangle<int> r (nearest (inner.getX()), nearest (inner.getY()), nearest (inner.getWidth()),
                                  nearest (inner.getHeight()));

    const auto m = juce::jlimit (1, 10, (int) (0.016f * (float) r.getHeight()));
    const auto v = nearest (0.08f * inner.getHeight());

    const auto sideInset = (int) (0.1f * (float) r.getWidth());
    const auto topInset = (int) (0.15f * (float) v);
    // In that 85 x 318 strip, r is 79 x 311 and v is 25, so the title is 25 - 2 * 3 - 0 = 19 high.
    titleLabel.setBounds (r.getX() + sideInset, r.getY() + topInset, r.getWidth() - 2 * sideInset,
                          v - 2 * topInset - (int) (0.01f * (float) v));

    auto body = r.reduced (m);
    body.removeFromTop ((int) (0.8f * (float) v));
    body.removeFromBottom ((int) (0.1f * (float) v));
    body = body.reduced ((int) (0.09f * (float) body.getWidth()), (int) (0.03f * (float) body.getHeight()));

    const auto k = juce::jmin (body.getHeight(), (int) (0.12f * (float) body.getHeight()));
    // Placed from the strip's bottom edge, not from body: with k at 31 its band starts at 318 - 40
    // = 278. Removing k from body afterwards keeps the knobs above it, ending at 270.
    lockButton.setBounds (juce::Rectangle<int> (body.getX(), getHeight() - (int) (1.3f * (float) k), body.getWidth(), k)
                              .reduced ((int) (0.05f * (float) body.getWidth()), (int) (0.1f * (float) k)));
    body.removeFromBottom (k);

    // The factor is just under a third, so a height of 234 gives 77, not 78. The last knob takes
    // whatever is left, here 80, before the same inset n.
    const auto rh = juce::jmin (body.getHeight(), (int) ((float) body.getHeight() * 0.333333f));
    const auto n = (int) (0.14f * (float) rh);
    gainKnobs[0].setBounds (body.removeFromTop (rh).reduced (0, n));
    mixKnob.setBounds (body.removeFromTop (rh).reduced (0, n));
    gainKnobs[1].setBounds (body.reduced (0, n));
}
