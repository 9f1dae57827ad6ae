/*
 * Gives two windows the same tempo controls: number texts, styling, parameter attachments and
 * layout. The functions keep no state; the controls come in as a struct of references, and the
 * attachments are stored in variables of the caller, who decides how long they live. Attaching
 * does not choose which rate box is seen, so showRateControls() has to follow it and each later
 * change of the sync button.
 */
#include "gui/modpanels/ctrlseq/CtrlSeqStyle.h"

#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/widgets/RateCtrlPanel.h"
#include "gui/widgets/SelectorButtonRows.h"
#include "gui/widgets/FollowingAttachment.h"
#include "gui/widgets/OwnedDelay.h"

#include <memory>

namespace CtrlSeqStyle
{
    juce::String syncRateText (double value, int clockType)
    {
        return RateCtrlPanel::divisionText (value, clockType);
    }

    juce::String freeRateText (double value)
    {
        // The sequencer runs freely at 0.01 to 2 Hz.
        return RateCtrlPanel::hertzText (value, 2.0);
    }

    // floor rounds toward minus infinity, so 0.355 gives "35%" while -0.355 gives "-36%"; a plain
    // cast would cut the latter to -35.
    juce::String shuffleText (double value)
    {
        return juce::String ((int) std::floor (value * 100.0)) + "%";
    }

    // The stored value counts from 0: 15 is shown as "16".
    juce::String sizeText (double value)
    {
        return juce::String ((int) value + 1);
    }

    // The box does not own the look. The caller has to set the box's look back to null before the
    // look is destroyed.
    void styleNumberBox (juce::Slider& box, juce::LookAndFeel& look, const juce::String& name,
                         const juce::String& tooltip, float fontSize, const NumberBoxColours& colours)
    {
        box.setName (name);
        box.setTooltip (tooltip);
        box.setLookAndFeel (&look);
        box.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        box.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        box.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        box.getProperties().set ("outline", 1);
        box.getProperties().set ("fontsize", fontSize);
        box.setColour (juce::Slider::textBoxBackgroundColourId, colours.background);
        box.setColour (juce::Slider::textBoxTextColourId, colours.text);
        box.setColour (juce::Slider::textBoxOutlineColourId, colours.outline);
        box.setColour (juce::Slider::thumbColourId, colours.thumb);
    }

    void styleCaption (juce::Label& label, juce::LookAndFeel& look, const juce::String& text, juce::Colour background,
                       juce::Colour textColour)
    {
        label.setLookAndFeel (&look);
        label.setText (text, juce::dontSendNotification);
        label.setEditable (false);
        label.getProperties().set ("bgcolor", ComponentStyleProperties::colourText (background));
        label.getProperties().set ("fontsize", 0.88);
        label.getProperties().set ("fontface", "Medium");
        label.setColour (juce::Label::backgroundColourId, background);
        label.setColour (juce::Label::textColourId, textColour);
        label.setJustificationType (juce::Justification::centredLeft);
    }

    void attachTempoControls (juce::AudioProcessorValueTreeState& parameters, const TempoControls& controls,
                              std::unique_ptr<FollowingButtonAttachment>& syncAttachment,
                              SliderAttachments& sliderAttachments)
    {
        using SliderAttachment = FollowingSliderAttachment;

        syncAttachment = std::make_unique<FollowingButtonAttachment> (parameters, "S_b0", controls.syncButton);
        controls.clockType.attachToParameter (parameters, "S_c0");

        // Earlier attachments go first, so that calling this again never leaves a box with two.
        sliderAttachments.clear();
        const auto attach = [&] (const char* id, juce::Slider& box, std::function<juce::String (double)> text)
        {
            // The text function is set after the attachment is made, so it is the one that stays.
            // Assigning it redraws nothing, hence the repaint.
            sliderAttachments.push_back (std::make_unique<SliderAttachment> (parameters, id, box));
            box.textFromValueFunction = std::move (text);
            box.repaint();
        };

        // Refers to the button itself and not to the struct, which may be a temporary that is gone
        // when the text function runs. The button must live as long as the rate box can ask for
        // its text.
        auto& clockType = controls.clockType;
        attach ("S_d0", controls.syncRate,
                [&clockType] (double v) { return syncRateText (v, clockType.getSelectedIndex()); });
        attach ("S_e0", controls.freeRate, freeRateText);
        attach ("S_f0", controls.shuffle, shuffleText);
        controls.shuffle.getProperties().set ("biflag", 1.0);
        attach ("S_h0", controls.size, sizeText);

        // The clock type's buttons follow their parameter a little later
        // (their mirror timer); the rate text follows them. The delay lives
        // in the handler, so it goes with the clock type's slider; the rate
        // box is a sibling that may go first.
        controls.clockType.getValueSlider().onValueChange =
            [box = juce::Component::SafePointer<juce::Slider> (&controls.syncRate),
             repaintLater = std::make_shared<OwnedDelay>()]
        {
            // The delay is held by a shared pointer because std::function needs a handler that can
            // be copied; the copies share one delay.
            repaintLater->start (150,
                                 [box]
                                 {
                                     if (box != nullptr)
                                         box->repaint();
                                 });
        };
    }

    // The two rate boxes have the same bounds, so exactly one may be visible. The button's state
    // is read once here and not followed.
    void showRateControls (const TempoControls& controls)
    {
        const auto sync = controls.syncButton.getToggleState();
        controls.syncRate.setVisible (sync);
        controls.clockType.setVisible (sync);
        controls.freeRate.setVisible (! sync);
    }

    // Each size is capped at the space left, so a small area gives empty controls, not negative
    // sizes. For 100 by 56: the top row is 22 high, the button 22 wide, and the clock type starts
    // 25 from the left and is 75 wide. The rate box starts 28 down and is 28 high.
    void layoutRateControls (const TempoControls& controls, juce::Rectangle<int> area)
    {
        const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
        const auto row = juce::jmin (part (0.4f, h), h);
        const auto buttonWidth = juce::jmin (part (1.03f, row), w);
        controls.syncButton.setBounds (x, y, buttonWidth, row);
        const auto gap = juce::jmin (part (0.18f, buttonWidth), w - buttonWidth);
        controls.clockType.setBounds (x + buttonWidth + gap, y, w - buttonWidth - gap, row);
        const auto gap2 = juce::jmin (part (0.3f, row), h - row);
        controls.syncRate.setBounds (x, y + row + gap2, w, h - row - gap2);
        controls.freeRate.setBounds (controls.syncRate.getBounds());
    }

    // For 100 by 56 and a column width of 46: captions 19 high, a gap of 5, boxes 32 high, and
    // "Size" starting 54 from the left. With a column width of 60, "Size" shrinks to 40 so that
    // the columns do not overlap. columnWidth must not exceed the area's width.
    void layoutShuffleAndSize (const TempoControls& controls, juce::Label& shuffleLabel, juce::Label& sizeLabel,
                               juce::Rectangle<int> area, int columnWidth)
    {
        const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
        const auto labelHeight = juce::jmin (part (0.35f, h), h);
        const auto gap = juce::jmin (part (0.28f, labelHeight), h - labelHeight);
        const auto boxY = y + labelHeight + gap, boxHeight = h - labelHeight - gap;
        shuffleLabel.setBounds (x, y, columnWidth, labelHeight);
        controls.shuffle.setBounds (x, boxY, columnWidth, boxHeight);

        const auto sizeWidth = juce::jmin (columnWidth, w - columnWidth);
        sizeLabel.setBounds (x + w - sizeWidth, y, sizeWidth, labelHeight);
        controls.size.setBounds (x + w - sizeWidth, boxY, sizeWidth, boxHeight);
    }
} // namespace CtrlSeqStyle
