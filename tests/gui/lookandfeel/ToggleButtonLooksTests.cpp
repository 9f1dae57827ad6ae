/*
 * Paints buttons under the toggle looks into images and checks single pixels or counts of one
 * colour; the thumb geometry and the icon choice are static functions, tested by value without
 * drawing. The Switch helper ties a button to a shared look and gives each colour role its own
 * value, so a pixel tells which part painted it. Its background() calls the look directly with a
 * chosen hover flag, while picture() takes the button's whole paint, text included.
 */
#include "gui/lookandfeel/NqCLAF_ToggleButtons.h"

#include <gtest/gtest.h>

namespace
{
    // All four are opaque and different, so an exact match identifies the colour role behind a
    // pixel.
    constexpr juce::uint32 body = 0xff303030, bodyOn = 0xffe0e0e0, textOff = 0xff808080, textOn = 0xff202020;

    // A text button under one look, with colours that tell every part apart.
    template <typename Look>
    struct Switch
    {
        // Declared before the button, so it is destroyed after it; switches with the same look
        // type share one instance.
        juce::SharedResourcePointer<Look> look;
        juce::TextButton button;

        Switch (const juce::String& text, int w, int h, bool on)
        {
            button.setButtonText (text);
            button.setLookAndFeel (&look.get());
            button.setColour (juce::TextButton::buttonColourId, juce::Colour (body));
            button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (bodyOn));
            button.setColour (juce::TextButton::textColourOffId, juce::Colour (textOff));
            button.setColour (juce::TextButton::textColourOnId, juce::Colour (textOn));
            button.setBounds (0, 0, w, h);
            button.setToggleState (on, juce::dontSendNotification);
        }
        // The button does not own its look, so it lets go of it before the shared pointer can
        // release it.
        ~Switch() { button.setLookAndFeel (nullptr); }

        // The background as JUCE draws it, with or without the hover flag.
        juce::Image background (bool highlighted)
        {
            // The image starts out cleared, so alpha 0 means that nothing was painted there.
            juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
            juce::Graphics g (image);
            look->drawButtonBackground (g, button, juce::Colour(), highlighted, false);
            return image;
        }

        juce::Image picture() { return button.createComponentSnapshot (button.getLocalBounds(), false); }

        int pixelsWith (const juce::Image& image, juce::uint32 argb) const
        {
            int count = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    count += image.getPixelAt (x, y).getARGB() == argb ? 1 : 0;
            return count;
        }
    };
}

TEST (ToggleButtonLooks, PrePostThumbSitsInsideTheBodyOnEitherSide)
{
    // The expected thumb lies 2.7 inside a body that is itself inset by 1, hence 3.7 at the left
    // and top. The height is 20 - 2 x 3.7 = 12.6 and the width 1.1 x 12.6 = 13.86.
    const auto off = NqCLAF_PrePostButton::thumbBounds (60, 20, false);
    EXPECT_NEAR (off.getX(), 3.7f, 1.0e-4f);
    EXPECT_NEAR (off.getY(), 3.7f, 1.0e-4f);
    EXPECT_NEAR (off.getWidth(), 13.86f, 1.0e-4f); // held to 1.1 x its height
    EXPECT_NEAR (off.getHeight(), 12.6f, 1.0e-4f);

    const auto on = NqCLAF_PrePostButton::thumbBounds (60, 20, true);
    // The on position is measured from the right: 59 - 2.7 = 56.3, less the width of 13.86, gives
    // 42.44.
    EXPECT_NEAR (on.getX(), 42.44f, 1.0e-4f);
    EXPECT_NEAR (on.getRight(), 56.3f, 1.0e-4f); // 2.7 inside the body's right edge at 59

    // A tiny switch keeps a thumb of no negative size.
    const auto tiny = NqCLAF_PrePostButton::thumbBounds (3, 3, true);
    // The same insets would leave 3 - 7.4 = -4.4 here, so the size has to be limited at zero.
    EXPECT_GE (tiny.getWidth(), 0.0f);
    EXPECT_GE (tiny.getHeight(), 0.0f);
}

TEST (ToggleButtonLooks, PrePostShowsThumbOnlyWhileEnabled)
{
    Switch<NqCLAF_PrePostButton> on ("", 60, 20, true);
    // Column 49 and row 10 lie well inside the thumb, which spans 42.44 to 56.3 across and 3.7 to
    // 16.3 down.
    EXPECT_EQ (on.picture().getPixelAt (49, 10).getARGB(), bodyOn); // thumb at the right
    EXPECT_EQ (on.picture().getPixelAt (10, 2).getARGB(), body); // above the text

    on.button.setEnabled (false);
    EXPECT_EQ (on.picture().getPixelAt (49, 10).getARGB(), body);
    // Counting over the whole picture also rules out a thumb that merely moved to the other side.
    EXPECT_EQ (on.pixelsWith (on.picture(), bodyOn), 0);
}

TEST (ToggleButtonLooks, LfoButtonIconsFollowTextAndToggle)
{
    using Icons = IconPathLibrary::IconId;
    // The origin is not at zero, so an icon area that lost its offset would fail. Reduced by 3 it
    // becomes (3, 5, 44, 14), reduced by 2 it becomes (2, 4, 46, 16).
    const juce::Rectangle<float> area (0.0f, 2.0f, 50.0f, 20.0f);

    struct Case
    {
        const char* text;
        bool toggled;
        // Empty where the text has no icon; the area of such a row is not compared.
        std::optional<Icons> icon;
        juce::Rectangle<float> area;
    };
    const Case cases[] = {
        { "Sync", false, Icons::metronomeIcon, area },
        { "SC", true, Icons::plugConnectedIcon, area.reduced (3.0f) },
        { "SC", false, Icons::plugDisconnectedIcon, area.reduced (3.0f) },
        { "Lin", false, Icons::lineChartIcon, area.reduced (2.0f) },
        { "duck", true, Icons::duckIcon, area },
        { "----", true, std::nullopt, area },
        { "sync", false, std::nullopt, area }, // the comparison is case-sensitive
    };

    for (const auto& c : cases)
    {
        const auto choice = NqCLAF_LfoButton::iconFor (c.text, c.toggled, area);
        EXPECT_EQ (choice.icon, c.icon) << c.text;
        if (c.icon)
            EXPECT_EQ (choice.area, c.area) << c.text;
    }
}

TEST (ToggleButtonLooks, LfoButtonFillsWhenOnAndEnabledOnly)
{
    Switch<NqCLAF_LfoButton> placeholder ("----", 40, 20, true);
    EXPECT_EQ (placeholder.picture().getPixelAt (20, 10).getARGB(), bodyOn); // a toggled "----" still fills
    EXPECT_EQ (placeholder.pixelsWith (placeholder.picture(), textOn), 0);  // but shows no icon

    Switch<NqCLAF_LfoButton> disabled ("Sync", 40, 20, true);
    disabled.button.setEnabled (false);
    const auto image = disabled.picture();
    EXPECT_EQ (image.getPixelAt (20, 10).getAlpha(), 0); // outline only
    EXPECT_EQ (disabled.pixelsWith (image, bodyOn), 0);
}

TEST (ToggleButtonLooks, SyncOutlineIsSixtyPercentUntilHovered)
{
    Switch<NqCLAF_SyncButton> sync ("sync", 30, 20, false);
    // The property holds the colour as hex text, alpha first: this is opaque red.
    sync.button.getProperties().set ("outlinecolor", "ffff0000");

    // The frame covers the top pixel row completely: opaque red only while hovered.
    EXPECT_EQ (sync.background (true).getPixelAt (15, 0).getARGB(), 0xffff0000);
    const auto calm = sync.background (false).getPixelAt (15, 0);
    // Without hover the pixel must differ from the opaque red yet still lean towards red, which
    // shows that the outline is weakened, not missing.
    EXPECT_NE (calm.getARGB(), 0xffff0000u);
    EXPECT_GT (calm.getRed(), calm.getGreen());
}

TEST (ToggleButtonLooks, SplitSwitchesMarkTheSelectedHalf)
{
    for (bool on : { false, true })
    {
        Switch<NqCLAF_AbButton> ab ("", 20, 40, on);
        // The halves are stacked, 20 pixels each, so row 10 samples the upper and row 30 the lower
        // one. Off marks the upper half, on the lower one.
        const auto image = ab.background (false);
        // Near the left edge of each half, clear of the letters.
        EXPECT_EQ (image.getPixelAt (3, 10).getARGB(), on ? body : 0xffd0d0d0u) << on;
        EXPECT_EQ (image.getPixelAt (3, 30).getARGB(), on ? 0xffd0d0d0u : body) << on;

        Switch<NqCLAF_PosOrNegButton> sign ("", 40, 20, on);
        const auto signs = sign.background (false);
        // Here the halves lie side by side and the two text colours swap with the toggle: off
        // gives textOff at the left and textOn at the right. Column 36 mirrors column 3 in a width
        // of 40.
        EXPECT_EQ (signs.getPixelAt (3, 3).getARGB(), on ? textOn : textOff) << on;
        EXPECT_EQ (signs.getPixelAt (36, 3).getARGB(), on ? textOff : textOn) << on;
    }
}

TEST (ToggleButtonLooks, CtrlPanelButtonDrawsOnlyKnownIcons)
{
    // The frame is blue here, so every pixel in the off-text colour is an icon's.
    Switch<NqCLAF_CtrlPanelButton> unknown ("Foo", 40, 20, false);
    // This property makes the look draw an icon chosen by the button text instead of the text
    // itself.
    unknown.button.getProperties().set ("svg", 1);
    unknown.button.getProperties().set ("outlinecolor", "ff0000ff");
    EXPECT_EQ (unknown.pixelsWith (unknown.background (false), textOff), 0);

    Switch<NqCLAF_CtrlPanelButton> menu ("Menu", 40, 20, false);
    menu.button.getProperties().set ("svg", 1);
    menu.button.getProperties().set ("outlinecolor", "ff0000ff");
    EXPECT_GT (menu.pixelsWith (menu.background (false), textOff), 0);

    // Without "svg" the text is drawn in the label text colour.
    Switch<NqCLAF_CtrlPanelButton> text ("Foo", 40, 20, false);
    // Green is used nowhere else on this button, so a green pixel can only come from the text.
    text.button.setColour (juce::Label::textColourId, juce::Colour (0xff00ff00));
    EXPECT_GT (text.pixelsWith (text.background (false), 0xff00ff00), 0);
}
