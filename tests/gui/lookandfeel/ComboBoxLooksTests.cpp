/*
 * Checks the looks of the combo boxes and of the tab bar, partly through their layout and font
 * functions and partly by reading pixels from a snapshot. BoxRig sets up a box whose background,
 * outline, arrow and text have clearly different colours, so a pixel tells which part was drawn
 * there. Looks take their options from the box's properties: fonts and arrow follow a new value at
 * the next call or paint, while the text label moves only when resized() runs, so tests that check
 * its bounds call that first.
 */
#include "gui/lookandfeel/EmbeddedTypefaces.h"
#include "gui/lookandfeel/NqCLAF_ComboBoxes.h"

#include <gtest/gtest.h>

namespace
{
    // A combo box drawn by one look, with one item per text and the first chosen.
    template <typename Look>
    struct BoxRig
    {
        BoxRig (int w, int h, const juce::StringArray& items = { "A" })
        {
            // Item ids start at 1 because a combo box keeps id 0 for "nothing selected".
            box.addItemList (items, 1);
            box.setSelectedItemIndex (0, juce::dontSendNotification);
            box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff0000ff));
            box.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff00ff00));
            box.setColour (juce::ComboBox::arrowColourId, juce::Colour (0xffff0000));
            box.setColour (juce::ComboBox::textColourId, juce::Colour (0xffffffff));
            // Setting the look makes the box build its text label anew, and the bounds set next
            // let the look place that label.
            box.setLookAndFeel (&look.get());
            box.setBounds (0, 0, w, h);
        }

        ~BoxRig() { box.setLookAndFeel (nullptr); }

        // The box's own text label (its only Label child).
        juce::Label* label()
        {
            // The label is a private child of the box, so it is found by type; callers check for
            // null before using it.
            for (auto* child : box.getChildren())
                if (auto* l = dynamic_cast<juce::Label*> (child))
                    return l;
            return nullptr;
        }

        juce::Image snapshot() { return box.createComponentSnapshot (box.getLocalBounds(), false, 1.0f); }

        // Must stay before the box, so that the look outlives the component drawn with it.
        juce::SharedResourcePointer<Look> look;
        juce::ComboBox box;
    };

    // Compares typefaces by identity, not by name. The pointer owns nothing and is valid only
    // while the font or another holder keeps the typeface.
    const juce::Typeface* faceOf (const juce::Font& font) { return font.getTypefacePtr().get(); }
} // namespace

TEST (NqCLAF_FlatMenu, ArrowStripAndTextLabelShareTheWidth)
{
    BoxRig<NqCLAF_FlatMenu> rig (80, 20);
    rig.box.getProperties().set ("arrowsize", 0.25);
    // Setting a property does not lay out the box again, so this call makes the look place the
    // label by the new arrow size.
    rig.box.resized();

    ASSERT_NE (rig.label(), nullptr);
    // The strip takes 0.25 x 80 = 20 pixels, which leaves 60 for the label, moved right by one
    // pixel.
    EXPECT_EQ (rig.label()->getBounds(), juce::Rectangle<int> (1, 0, 60, 20));
    EXPECT_EQ (rig.label()->getJustificationType(), juce::Justification::centred);

    // The triangle spans the strip from 60 to 80 with its tip at 70. It is centred on half the
    // height: 7.8 and 12.2 both lie 2.2 from 10.
    const auto p = NqCLAF_FlatMenu::arrowPoints (80.0f, 20.0f, 0.25);
    EXPECT_FLOAT_EQ (p[0].x, 60.0f);
    EXPECT_FLOAT_EQ (p[1].x, 80.0f);
    EXPECT_FLOAT_EQ (p[2].x, 70.0f);
    EXPECT_FLOAT_EQ (p[0].y, 7.8f);
    EXPECT_FLOAT_EQ (p[2].y, 12.2f);

    // The default strip is a tenth of the box.
    EXPECT_FLOAT_EQ (NqCLAF_FlatMenu::arrowPoints (80.0f, 20.0f, 0.1)[0].x, 72.0f);
}

TEST (NqCLAF_FlatMenu, ADisabledBoxFadesOnlyItsArrow)
{
    BoxRig<NqCLAF_FlatMenu> rig (80, 20);
    // Here the property works without resized(), since the arrow is computed while painting. With
    // the default strip it would start at x = 72 and miss the pixel tested at x = 70.
    rig.box.getProperties().set ("arrowsize", 0.25);
    const auto enabled = rig.snapshot();
    rig.box.setEnabled (false);
    const auto disabled = rig.snapshot();

    // Inside the triangle, and inside the box away from text and arrow.
    EXPECT_EQ (enabled.getPixelAt (70, 9).getARGB(), 0xffff0000u);
    // Red at 0.4 over opaque blue gives about 102 red and 153 blue; the tolerance of 2 covers
    // rounding in the blend.
    const auto faded = juce::Colour (0xff0000ff).overlaidWith (juce::Colour (0xffff0000).withAlpha (0.4f));
    EXPECT_NEAR (disabled.getPixelAt (70, 9).getRed(), faded.getRed(), 2);
    EXPECT_NEAR (disabled.getPixelAt (70, 9).getBlue(), faded.getBlue(), 2);
    EXPECT_EQ (enabled.getPixelAt (5, 3).getARGB(), 0xff0000ffu);
    EXPECT_EQ (disabled.getPixelAt (5, 3).getARGB(), 0xff0000ffu);
}

TEST (NqCLAF_FlatMenu, FontIsTheNamedFaceAtTheHeightFraction)
{
    BoxRig<NqCLAF_FlatMenu> rig (80, 20);
    auto font = rig.look->getComboBoxFont (rig.box);
    EXPECT_EQ (faceOf (font), EmbeddedTypefaces::forFaceName ("SemiBold").get());
    // Without properties the height is 0.6 of the box, 0.6 x 20 = 12. The 0.62 set below gives
    // 12.4, which rounds to the same 12, so there only the face changes.
    EXPECT_FLOAT_EQ (font.getHeight(), 12.0f);

    rig.box.getProperties().set ("fontface", "Light");
    rig.box.getProperties().set ("fontsize", 0.62);
    font = rig.look->getComboBoxFont (rig.box);
    EXPECT_EQ (faceOf (font), EmbeddedTypefaces::forFaceName ("Light").get());
    EXPECT_FLOAT_EQ (font.getHeight(), 12.0f) << "0.62 x 20 rounded";
}

TEST (NqCLAF_StepShapeMenu, OnlyExactShapeNamesShowAnIconAndTheTextNever)
{
    juce::SharedResourcePointer<NqCLAF_StepShapeMenu> look;
    for (const auto& name : NqCLAF_StepShapeMenu::shapeNames())
        EXPECT_NE (look->iconFor (name), nullptr) << name;
    // Neither another case nor a similar name falls back to a shape.
    EXPECT_EQ (look->iconFor ("Down"), nullptr);
    EXPECT_EQ (look->iconFor ("downc3"), nullptr);

    BoxRig<NqCLAF_StepShapeMenu> rig (60, 20, { "downc2", "Down" });
    rig.box.resized();
    ASSERT_NE (rig.label(), nullptr);
    // The label stays in place but is transparent, so the chosen text can select the icon without
    // being seen.
    EXPECT_EQ (rig.label()->findColour (juce::Label::textColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (rig.label()->getBounds(), juce::Rectangle<int> (2, 0, 54, 20));

    // The icon is stroked in the text colour; "Down" draws none.
    const auto withIcon = rig.snapshot();
    rig.box.setSelectedItemIndex (1, juce::dontSendNotification);
    const auto without = rig.snapshot();
    int lit = 0, litWithout = 0;
    for (int y = 3; y < 17; ++y)
        for (int x = 7; x < 45; ++x)
        {
            // Only the white of the icon is high in both red and green: the background is blue,
            // the outline green and the arrow red. The threshold leaves out faint antialiased
            // edges.
            lit += withIcon.getPixelAt (x, y).getRed() > 0xc0 && withIcon.getPixelAt (x, y).getGreen() > 0xc0;
            litWithout += without.getPixelAt (x, y).getRed() > 0xc0 && without.getPixelAt (x, y).getGreen() > 0xc0;
        }
    EXPECT_GT (lit, 10);
    EXPECT_EQ (litWithout, 0);
}

TEST (NqCLAF_GateSeqSizeMenu, TwoCharacterSizesUseASmallerFont)
{
    EXPECT_DOUBLE_EQ (NqCLAF_GateSeqSizeMenu::fontFraction (0.6, 1), 0.6);
    // The second argument is the number of characters: two shrink the fraction to 0.6 x 0.65 =
    // 0.39.
    EXPECT_DOUBLE_EQ (NqCLAF_GateSeqSizeMenu::fontFraction (0.6, 2), 0.6 * 0.65);

    BoxRig<NqCLAF_GateSeqSizeMenu> rig (40, 40, { "8", "16" });
    const auto one = rig.look->getComboBoxFont (rig.box);
    rig.box.setSelectedItemIndex (1, juce::dontSendNotification);
    const auto two = rig.look->getComboBoxFont (rig.box);

    EXPECT_EQ (faceOf (one), EmbeddedTypefaces::forFaceName ("Medium").get());
    EXPECT_NEAR (one.getHeightInPoints(), 24.0f, 0.01f);
    // 0.39 x 40 = 15.6, rounded to a whole 16.
    EXPECT_NEAR (two.getHeightInPoints(), 16.0f, 0.01f);

    rig.box.resized();
    ASSERT_NE (rig.label(), nullptr);
    EXPECT_EQ (rig.label()->getBounds(), juce::Rectangle<int> (0, 0, 36, 39));
}

TEST (NqCLAF_TabbedComp, TabWidthsStayBetweenTheirLimits)
{
    juce::SharedResourcePointer<NqCLAF_TabbedComp> look;
    juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
    bar.setLookAndFeel (&look.get());
    bar.setBounds (0, 0, 2000, 20);
    bar.addTab ("A", juce::Colours::grey, -1);
    bar.addTab (juce::String::repeatedString ("Long tab text ", 20), juce::Colours::grey, -1);

    // A single letter is widened to the lower limit of 44, and the text of 280 characters is cut
    // to the upper limit of 200.
    EXPECT_EQ (look->getTabButtonBestWidth (*bar.getTabButton (0), 20), 44);
    EXPECT_EQ (look->getTabButtonBestWidth (*bar.getTabButton (1), 20), 200);
    // A negative overlap keeps neighbouring tabs one pixel apart.
    EXPECT_EQ (look->getTabButtonOverlap (20), -1);
    EXPECT_EQ (look->getTabButtonSpaceAroundImage(), 0);

    // The first flag keeps the tab's own colour; without it the tab is dark grey whatever its
    // colour. The second flag shifts the fill towards the other end, darker for the coloured tab
    // and brighter for the grey one, where 32 becomes about 52.
    EXPECT_EQ (NqCLAF_TabbedComp::tabFill (juce::Colour (0xff8080c0), true, false), juce::Colour (0xff8080c0));
    EXPECT_EQ (NqCLAF_TabbedComp::tabFill (juce::Colour (0xff8080c0), true, true),
               juce::Colour (0xff8080c0).darker (0.15f));
    EXPECT_EQ (NqCLAF_TabbedComp::tabFill (juce::Colour (0xff8080c0), false, false), juce::Colour (0xff202020));
    EXPECT_EQ (NqCLAF_TabbedComp::tabFill (juce::Colour (0xff8080c0), false, true),
               juce::Colour (0xff202020).brighter (0.1f));

    bar.setLookAndFeel (nullptr);
}
