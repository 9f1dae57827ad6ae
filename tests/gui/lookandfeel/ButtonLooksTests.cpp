/*
 * Paints small buttons off screen under one look at a time and checks single pixels, or counts of
 * pixels, against the colours expected for a state. The Button helper ties a look to a text button
 * with four known colours, and a test then changes toggle state, enablement, size or properties
 * and takes a new picture. Since each picture is painted afresh, no window or repaint request is
 * needed between two states. Sizes, icon choices and stroke widths that the looks expose as
 * functions are checked by calling them directly, without painting.
 */
#include "gui/lookandfeel/NqCLAF_FilterButtons.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"

#include <gtest/gtest.h>

namespace
{
    // A text button under one look, coloured so that every part is telling.
    template <typename Look>
    struct Button
    {
        // Declared before the button, so it is destroyed after it. Holders alive at the same time
        // share one look object, so two buttons in one test are painted by the same instance.
        juce::SharedResourcePointer<Look> look;
        juce::TextButton button;

        // The four colours differ from each other, so a pixel tells both the part it belongs to
        // and the state it was drawn for. The constants after this template repeat the values and
        // must change with them.
        Button (const juce::String& text, int w, int h)
        {
            button.setButtonText (text);
            button.setLookAndFeel (&look.get());
            button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff303030));
            button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffe0e0e0));
            button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff808080));
            button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff202020));
            button.setBounds (0, 0, w, h);
        }
        // A component has to let go of its look before that look is deleted, and this may be the
        // last holder of the shared one.
        ~Button() { button.setLookAndFeel (nullptr); }

        // One image pixel stands for one component pixel, so the coordinates in the tests are
        // button coordinates.
        juce::Image picture() { return button.createComponentSnapshot (button.getLocalBounds(), false); }

        // Counts exact matches only. A pixel on an antialiased edge holds a blend and is left out,
        // so a count above zero needs at least one pixel fully in that colour.
        int pixelsWith (juce::uint32 argb)
        {
            const auto image = picture();
            int count = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    count += image.getPixelAt (x, y).getARGB() == argb ? 1 : 0;
            return count;
        }

        // Counts pixels touched at all, however faintly. The snapshot starts out transparent, so
        // zero means that not even a soft edge was painted.
        int inkedPixels()
        {
            const auto image = picture();
            int count = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    count += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
            return count;
        }
    };

    constexpr juce::uint32 off = 0xff303030, on = 0xffe0e0e0, iconOff = 0xff808080, iconOn = 0xff202020;
}

TEST (FilterButtonLooks, ModeIconStrokeWidthFollowsTheHeight)
{
    // The values fit 0.08 x (height - 1), held between 1 and 4: 30 gives 0.08 x 29 = 2.32, 51 just
    // reaches 4, 80 stays there, and 13 would give 0.96 but is lifted to 1.
    for (auto [height, width] : { std::pair { 30, 2.32f }, std::pair { 51, 4.0f }, std::pair { 80, 4.0f },
                                  std::pair { 13, 1.0f }, std::pair { 14, 1.04f } })
        EXPECT_NEAR (NqCLAF_FilterModeButton::strokeWidthForHeight (height), width, 1.0e-5f) << height;

    juce::SharedResourcePointer<NqCLAF_FilterModeButton> look;
    for (const char* text : { "LP", "BP", "HP", "NOTCH", "LO", "BELL", "HI" })
        EXPECT_NE (look->iconFor (text), nullptr) << text;
    // Names match by exact case, so a lower-case name finds no icon.
    EXPECT_EQ (look->iconFor ("lp"), nullptr);

    // High-pass is the low-pass mirrored: its curve falls on the left.
    const auto lp = look->iconFor ("LP")->getBounds(), hp = look->iconFor ("HP")->getBounds();
    // Icons are drawn in a space 100 wide, so mirroring puts the left edge of one as far from 0 as
    // the right edge of the other is from 100.
    EXPECT_NEAR (lp.getX(), 100.0f - hp.getRight(), 1.0e-3f);
    EXPECT_TRUE (look->iconFor ("LO")->getBounds().getRight() == 100.0f);
}

TEST (FilterButtonLooks, PressedTypeButtonIsAlreadyLit)
{
    Button<NqCLAF_FiltTypeButton> b ("SVF", 60, 24);
    // The pixel (3, 12) lies near the left edge at half height, clear of the centred text, so it
    // shows the body colour alone.
    EXPECT_EQ (b.picture().getPixelAt (3, 12).getARGB(), off);
    b.button.setState (juce::Button::buttonDown);
    EXPECT_EQ (b.picture().getPixelAt (3, 12).getARGB(), on) << "held down before it toggles";
    b.button.setState (juce::Button::buttonNormal);
    b.button.setEnabled (false);
    // Toggled and disabled together: being disabled wins over the toggle state.
    b.button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (b.picture().getPixelAt (3, 12).getARGB(), off) << "disabled shows the off colour";
}

TEST (FilterButtonLooks, DisabledButtonsShowOnlyTheirBodies)
{
    {
        Button<NqCLAF_FiltRouteButton> route ("", 80, 40);
        // This exact colour marks the F1 box of the active diagram; the inactive one uses a darker
        // shade that is not counted.
        const auto enabledInk = route.pixelsWith (0xff55c0f0);
        EXPECT_GT (enabledInk, 0) << "the serial F1 box in full colour while off";
        route.button.setEnabled (false);
        EXPECT_EQ (route.pixelsWith (0xff55c0f0), 0);
        EXPECT_EQ (route.picture().getPixelAt (40, 20).getARGB(), off) << "the body alone";
    }
    {
        Button<NqCLAF_RotDirButton> rot ("2", 30, 30);
        const auto withIcon = rot.pixelsWith (iconOff);
        EXPECT_GT (withIcon, 0);
        rot.button.setEnabled (false);
        EXPECT_EQ (rot.pixelsWith (iconOff), 0) << "no icon when disabled";
        // 0x4c is 76 of 255, so the outline is drawn at about 30 percent opacity.
        EXPECT_EQ (rot.picture().getPixelAt (15, 0).getAlpha(), 0x4c) << "faint outline";
    }
}

TEST (FilterButtonLooks, RoutingDiagramSwapsWithTheToggle)
{
    Button<NqCLAF_FiltRouteButton> route ("", 80, 40);
    // darker (1.5) multiplies each channel by 1 / (1 + 1.5) = 0.4, which turns red 85, green 192
    // and blue 240 into 34, 76 and 96.
    const auto dimF1 = juce::Colour (0xff55c0f0).darker (1.5f).getARGB();
    const auto serialTop = route.picture();
    route.button.setToggleState (true, juce::dontSendNotification);
    const auto parallel = route.picture();

    // The F1 box of the serial row sits in the upper band, that of the
    // parallel diagram in the middle of the lower band.
    const auto at = [] (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getARGB(); };
    // Both diagrams are painted in either state and the toggle only decides which is bright, so
    // each of the two points changes between the full and the dimmed colour.
    EXPECT_EQ (at (serialTop, 18, 12), 0xff55c0f0u);
    EXPECT_EQ (at (parallel, 18, 12), dimF1);
    EXPECT_EQ (at (parallel, 31, 25), 0xff55c0f0u);
    EXPECT_EQ (at (serialTop, 31, 25), dimF1);
}

TEST (FilterButtonLooks, TriggerAndLockButtons)
{
    Button<NqCLAF_PauseButton> trigger ("", 30, 30);
    EXPECT_GT (trigger.pixelsWith (iconOff), 0) << "pause by default";
    // The look reads the property while painting, so the next picture already follows it.
    trigger.button.getProperties().set ("svgname", "stop");
    EXPECT_EQ (trigger.pixelsWith (off), 30 * 30) << "an unknown name leaves the background alone";

    Button<NqCLAF_LockButton> lock ("lock", 55, 25);
    EXPECT_EQ (lock.picture().getPixelAt (0, 0).getARGB(), 0xff202020u) << "default bgcolor in the corner";
    EXPECT_EQ (lock.pixelsWith (0xffe0e0e0), 0);
    lock.button.setToggleState (true, juce::dontSendNotification);
    EXPECT_GT (lock.pixelsWith (on), 0);
    EXPECT_GT (lock.pixelsWith (iconOn), 0) << "the padlock in the on colour";
}

TEST (IconButtonLooks, SvgNamesMapToTheirIcons)
{
    using namespace IconPathLibrary;
    // Only "minimize" is listed in both toggle states, with a different icon for each. A name in
    // the wrong case and an empty name give no icon rather than a default one.
    struct Case { const char* name; bool toggled; std::optional<IconId> icon; };
    for (const auto& c : { Case { "power", false, powerIcon }, Case { "minimize", true, triangleDownIcon },
                           Case { "minimize", false, triangleRightIcon }, Case { "menu", false, menuBarsIcon },
                           Case { "<", false, chevronLeftIcon }, Case { ">", false, chevronRightIcon },
                           Case { "mod", false, modNodesIcon }, Case { "show", false, playCircleIcon },
                           Case { "sync", false, metronomeIcon }, Case { "rev", false, backArrowIcon },
                           Case { "lock", true, lockIcon }, Case { "Power", false, std::nullopt },
                           Case { "", false, std::nullopt } })
        EXPECT_EQ (NqCLAF_SvgButton::iconForName (c.name, c.toggled), c.icon) << c.name;
}

TEST (IconButtonLooks, SvgButtonPaintsItsFillIconAndNothingWithoutAName)
{
    // All 900 pixels hold the plain fill, which shows that the fill has square corners and that
    // the button's text is not drawn.
    Button<NqCLAF_SvgButton> plain ("text never shows", 30, 30);
    EXPECT_EQ (plain.pixelsWith (off), 30 * 30);

    // Minimise on a disabled, toggled button: the down triangle in the off
    // icon colour.
    Button<NqCLAF_SvgButton> minimise ("", 30, 30);
    minimise.button.getProperties().set ("svgname", "minimize");
    minimise.button.setToggleState (true, juce::dontSendNotification);
    // Disabling makes fill and icon both fall back to their off colours, while the toggle still
    // picks the down triangle instead of the right one.
    minimise.button.setEnabled (false);
    const auto image = minimise.picture();
    EXPECT_EQ (image.getPixelAt (15, 9).getARGB(), iconOff) << "wide top part of the down triangle";
    EXPECT_EQ (image.getPixelAt (4, 21).getARGB(), off) << "narrow lower part";
    EXPECT_EQ (image.getPixelAt (3, 26).getARGB(), off);

    // With neither a background nor an icon name there is nothing left to paint.
    Button<NqCLAF_SvgButtonNoBg> noBg ("", 30, 30);
    EXPECT_EQ (noBg.inkedPixels(), 0);
}

TEST (IconButtonLooks, RoundedBoxesHonourSizeAndConnectedEdges)
{
    Button<NqCLAF_DirButton> thin ("x", 1, 20);
    EXPECT_EQ (thin.inkedPixels(), 0) << "a box 1 pixel wide draws nothing";

    Button<NqCLAF_DirButton> joined ("", 40, 20);
    joined.button.getProperties().set ("cornerfactor", 6.0);
    const auto rounded = joined.picture();
    joined.button.setConnectedEdges (juce::Button::ConnectedOnLeft);
    const auto square = joined.picture();
    // Partly transparent, because the rounded corner cuts into this pixel.
    EXPECT_LT (rounded.getPixelAt (1, 1).getAlpha(), 255);
    EXPECT_EQ (square.getPixelAt (1, 1).getARGB(), off) << "square top left";
    EXPECT_EQ (square.getPixelAt (1, 18).getARGB(), off) << "square bottom left";
    // In a box 40 wide, x = 38 mirrors x = 1, so this is the same corner pixel on the side that is
    // not connected.
    EXPECT_LT (square.getPixelAt (38, 1).getAlpha(), 255) << "right corners stay round";

    // Disabled: the box without text.
    Button<NqCLAF_DirButton> disabled ("WWW", 60, 24);
    disabled.button.setEnabled (false);
    EXPECT_EQ (disabled.pixelsWith (iconOff), 0);
}

TEST (IconButtonLooks, ArrowTextsAndGridInsets)
{
    // "<" draws the left arrow, anything else the right one: across the
    // middle row only the tip is inked, on the side it points to.
    const auto tipSide = [] (const char* text) {
        Button<NqCLAF_ArrowButton> b (text, 40, 40);
        const auto image = b.picture();
        int left = 0, right = 0;
        for (int x = 0; x < 40; ++x)
            (x < 20 ? left : right) += image.getPixelAt (x, 20).getARGB() == iconOff ? 1 : 0;
        // A tie counts as right, so "left tip" needs more inked pixels in the left half than in
        // the right.
        return left > right ? "left tip" : "right tip";
    };
    EXPECT_STREQ (tipSide ("<"), "left tip");
    EXPECT_STREQ (tipSide ("<<"), "right tip");

    // At the rate of 4.5 for 50, a size of 200 would get 18 and a size of 5 only 0.45; the inset
    // is held at 10 and 1 instead.
    EXPECT_FLOAT_EQ (NqCLAF_GridButton::cellInset (200), 10.0f);
    EXPECT_FLOAT_EQ (NqCLAF_GridButton::cellInset (5), 1.0f);
    EXPECT_FLOAT_EQ (NqCLAF_GridButton::cellInset (50), 4.5f);
}

TEST (IconButtonLooks, PresetButtonIconsAndDisabledDice)
{
    // The bands span the full width and are centred in the height: 5 + 20 + 5 and 7 + 16 + 7 both
    // make 30. A text without an icon has no band.
    EXPECT_EQ (NqCLAF_PresetButton::iconBand ("Undo", 40, 30), juce::Rectangle<float> (0.0f, 5.0f, 40.0f, 20.0f));
    EXPECT_EQ (NqCLAF_PresetButton::iconBand ("<", 40, 30), juce::Rectangle<float> (0.0f, 7.0f, 40.0f, 16.0f));
    EXPECT_FALSE (NqCLAF_PresetButton::iconBand ("Save", 40, 30).has_value());

    Button<NqCLAF_PresetButton> save ("Save", 80, 30);
    save.button.setToggleState (true, juce::dontSendNotification);
    // The property is a hex string in alpha, red, green, blue order, and it takes the place of the
    // button's own text colour for the toggled state.
    save.button.getProperties().set ("svgoncolor", "ff00ff00");
    EXPECT_GT (save.pixelsWith (0xff00ff00), 0) << "toggled text in svgoncolor";

    Button<NqCLAF_DiceButton> dice ("", 30, 30);
    EXPECT_GT (dice.inkedPixels(), 0);
    // Unlike the disabled box above, which keeps its body, this one leaves the picture fully
    // transparent.
    dice.button.setEnabled (false);
    EXPECT_EQ (dice.inkedPixels(), 0) << "a disabled dice button paints nothing at all";
}
