/*
 * Renders labels through their looks into transparent images and judges the result by peak alpha,
 * by counts of exact colours and by single pixels. One templated helper builds a label, applies
 * text, colours, properties and enabled state, takes the snapshot and detaches the look, so each
 * call is independent of the others. The background is red and the outline blue by default, so
 * drawing that a look should leave out is easy to detect.
 */
#include "gui/lookandfeel/NqCLAF_Labels.h"

#include <gtest/gtest.h>

namespace
{
    struct Drawn
    {
        juce::Image image;

        // Glyph edges are antialiased and fainter, but pixels fully inside a stroke reach the
        // alpha the text was drawn with, so the peak reveals that alpha.
        int maxAlpha() const
        {
            int most = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    most = juce::jmax (most, (int) image.getPixelAt (x, y).getAlpha());
            return most;
        }

        // Compares all four channels, so blended edge pixels are not counted, only fully covered
        // ones.
        int pixelsWith (juce::uint32 argb) const
        {
            int count = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    count += image.getPixelAt (x, y).getARGB() == argb ? 1 : 0;
            return count;
        }
    };

    template <typename Look>
    Drawn draw (const juce::String& text, bool enabled, juce::NamedValueSet properties = {},
                juce::Colour textColour = juce::Colours::white, int w = 120, int h = 24,
                juce::Justification justification = juce::Justification::centredLeft)
    {
        // Held by pointer before the label is created, so the look outlives the label that uses
        // it.
        juce::SharedResourcePointer<Look> look;
        juce::Label label;
        label.setLookAndFeel (&look.get());
        label.setText (text, juce::dontSendNotification);
        label.setJustificationType (justification);
        label.setColour (juce::Label::textColourId, textColour);
        label.setColour (juce::Label::backgroundColourId, juce::Colours::red);
        label.setColour (juce::Label::outlineColourId, juce::Colours::blue);
        // Properties are copied onto the label before the snapshot, because the looks read them
        // while painting.
        for (const auto& p : properties)
            label.getProperties().set (p.name, p.value);
        label.setBounds (0, 0, w, h);
        label.setEnabled (enabled);

        Drawn drawn { label.createComponentSnapshot (label.getLocalBounds(), false) };
        // The picture is already taken, so the look can be detached before the label and the
        // pointer go out of scope.
        label.setLookAndFeel (nullptr);
        return drawn;
    }

    // Names are turned into identifiers when stored, and a name given twice keeps its last value.
    juce::NamedValueSet props (std::initializer_list<std::pair<const char*, juce::var>> list)
    {
        juce::NamedValueSet set;
        for (const auto& [name, value] : list)
            set.set (name, value);
        return set;
    }
}

TEST (LabelLooks, TextAlphaFollowsTheEnabledStateNotTheColour)
{
    // Neither the red background nor the blue border of JUCE's drawing shows.
    const auto enabled = draw<NqCLAF_Label> ("MASTER", true, {}, juce::Colours::white.withAlpha (0.2f));
    EXPECT_EQ (enabled.pixelsWith (0xffff0000), 0);
    EXPECT_EQ (enabled.pixelsWith (0xff0000ff), 0);
    EXPECT_EQ (enabled.maxAlpha(), 255) << "a faint text colour is drawn opaque while enabled";

    // 0.38 x 255 = 96.9, which shows up as 97.
    EXPECT_EQ (draw<NqCLAF_Label> ("MASTER", false).maxAlpha(), 97) << "0.38 when disabled";
    EXPECT_EQ (draw<NqCLAF_LabelNoBg> ("MASTER", false).maxAlpha(), 97);
    EXPECT_EQ (draw<NqCLAF_TooltipLabel> ("Some tip", true).maxAlpha(), 178) << "tooltip text at 0.7";
    // Same value as while enabled: a tooltip label does not fade when it is disabled.
    EXPECT_EQ (draw<NqCLAF_TooltipLabel> ("Some tip", false).maxAlpha(), 178);
}

TEST (LabelLooks, Label2DrawsItsOutlineOnlyForOneAndItsTextOnlyWhileEnabled)
{
    struct Case { juce::var outline; bool enabled; bool frame; bool text; };
    // The outline is tried as number, as text, with a value other than 1 and absent. The number 1
    // and the text "1" have to behave alike, while 2 gives no frame. The disabled case shows that
    // frame and text depend on different conditions.
    for (const auto& c : { Case { 1, true, true, true }, Case { "1", true, true, true }, Case { 2, true, false, true },
                           Case { 1, false, true, false }, Case { juce::var(), true, false, true } })
    {
        SCOPED_TRACE (c.outline.toString() + (c.enabled ? " enabled" : " disabled"));
        // An empty set leaves the property off the label altogether, which is the real "not set"
        // case, instead of storing a void value under its name.
        auto set = c.outline.isVoid() ? juce::NamedValueSet() : props ({ { "outline", c.outline } });
        // An empty text guarantees that ink at the top middle comes from the frame and not from a
        // letter.
        const auto drawn = draw<NqCLAF_Label2> ("", c.enabled, set, juce::Colours::white);
        EXPECT_EQ (drawn.image.getPixelAt (60, 0).getAlpha() > 0, c.frame) << "top edge of the frame";

        const auto withText = draw<NqCLAF_Label2> ("WWWW", c.enabled, set, juce::Colours::white);
        EXPECT_EQ (withText.pixelsWith (0xffffffff) > 0, c.text);
    }
}

TEST (LabelLooks, MenuLabelFillsARoundedBoxInItsBackgroundColour)
{
    const auto drawn = draw<NqCLAF_MenuLabel> ("Preset", true);
    // The sample is 4 pixels from the right edge at half height, beyond the end of the
    // left-aligned text, so it shows the plain fill.
    EXPECT_EQ (drawn.image.getPixelAt (116, 12).getARGB(), 0xffff0000u);
    EXPECT_LT (drawn.image.getPixelAt (0, 0).getAlpha(), 255) << "rounded corner";
}

TEST (LabelLooks, IconLabelsDrawTheirIconsAndNothingForOtherTexts)
{
    EXPECT_GT (draw<NqCLAF_SvgLabel> ("Down", true).maxAlpha(), 0);
    EXPECT_GT (draw<NqCLAF_SvgLabel> ("Duck", true).maxAlpha(), 0);
    EXPECT_EQ (draw<NqCLAF_SvgLabel> ("down", true).maxAlpha(), 0) << "names are case-sensitive";
    EXPECT_EQ (draw<NqCLAF_SvgLabel> ("Up", false).maxAlpha(), 0) << "nothing while disabled";

    // "Down" points down: the lower middle is filled, the lower corners not.
    const auto down = draw<NqCLAF_SvgLabel> ("Down", true, {}, juce::Colours::white, 24, 24);
    // A triangle pointing up would be widest near the bottom and would cover (4, 18), so these two
    // pixels together settle the direction.
    EXPECT_EQ (down.image.getPixelAt (12, 13).getAlpha(), 255);
    EXPECT_EQ (down.image.getPixelAt (4, 18).getAlpha(), 0);

    // The info icon in the text colour at alpha 0.9, whatever the text says.
    const auto info = draw<NqCLAF_InfoSvgLabel> ("ignored", true, {}, juce::Colour (0xffafafaf), 18, 18);
    // 0.9 x 255 = 229.5, which is read back as 230. The text is not an icon name, yet the icon is
    // still drawn.
    EXPECT_EQ (info.maxAlpha(), 230);
}

TEST (LabelLooks, VerticalLabelFontFollowsTheWidth)
{
    juce::Label label;
    label.getProperties().set ("fontsize", 0.6);
    for (int height : { 40, 200 })
    {
        // 0.6 x 20 = 12 at both heights. The text is turned on its side, so the label's width is
        // what limits the letter height.
        label.setSize (20, height);
        EXPECT_FLOAT_EQ (NqCLAF_VerticalLabel::fontFor (label).getHeight(), 12.0f) << height;
    }

    // The text reads upwards: a tall narrow label gets ink along its height.
    const auto drawn = draw<NqCLAF_VerticalLabel> ("FILTER", true, {}, juce::Colours::white, 20, 120,
                                                   juce::Justification::centred);
    int rowsWithInk = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 20; ++x)
            if (drawn.image.getPixelAt (x, y).getAlpha() > 0)
            {
                ++rowsWithInk;
                break;
            }
    // Text that was not rotated would ink only about one line's height. The upper limit shows that
    // the word keeps its natural length and is not stretched over the 120 rows.
    EXPECT_GT (rowsWithInk, 30);
    EXPECT_LT (rowsWithInk, 80);
}
