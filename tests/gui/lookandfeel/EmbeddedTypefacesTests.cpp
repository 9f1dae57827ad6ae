/*
 * These tests pin down which typeface object a request ends in and how caption text is laid out
 * and painted. The typeface getters are compared by pointer, first against themselves and then
 * against what the look returns for a font name, so the second check leans on the sharing proved
 * by the first. The layout tests read glyph positions from the arrangement without painting, and
 * the last test paints into an image and counts pixels.
 */
#include "gui/lookandfeel/EmbeddedTypefaces.h"
#include "gui/lookandfeel/FaceText.h"
#include "gui/lookandfeel/NqCLAF_Base.h"

#include <gtest/gtest.h>

namespace
{
    using Getter = juce::Typeface::Ptr (*)();

    // The height is fixed at 12 because the lookups made with this font are compared by typeface
    // alone; name and style flags are what vary.
    juce::Font fontNamed (const juce::String& name, int styleFlags = juce::Font::plain)
    {
        return juce::Font (name, 12.0f, styleFlags);
    }
}

TEST (EmbeddedTypefaces, EachFaceIsTheFontItsGetterNames)
{
    // The getter is kept as a function pointer rather than a ready typeface, so the loop can call
    // it twice and compare the two results.
    struct Case { Getter getter; const char* family; const char* style; };
    for (const auto& c : { Case { EmbeddedTypefaces::ubuntuLight, "Ubuntu", "Light" },
                           Case { EmbeddedTypefaces::ubuntuRegular, "Ubuntu", "Regular" },
                           Case { EmbeddedTypefaces::ubuntuMedium, "Ubuntu", "Medium" },
                           Case { EmbeddedTypefaces::ubuntuBold, "Ubuntu", "Bold" },
                           Case { EmbeddedTypefaces::ubuntuBoldSemi, "Ubuntu", "Bold" },
                           Case { EmbeddedTypefaces::barlowBold, "Barlow", "Bold" },
                           Case { EmbeddedTypefaces::kaushanScript, "Kaushan Script", "Regular" } })
    {
        SCOPED_TRACE (juce::String (c.family) + " " + c.style);
        const auto face = c.getter();
        // An assertion, not an expectation, since the next lines dereference the face.
        ASSERT_NE (face, nullptr);
        EXPECT_EQ (face->getName(), c.family);
        EXPECT_EQ (face->getStyle(), c.style);
        // Comparing the two pointers tests identity: a second parse of the same data would match
        // in name and style yet fail here.
        EXPECT_EQ (c.getter(), face) << "parsed once, then shared";
    }

    // The bold data backs two separate typefaces.
    EXPECT_NE (EmbeddedTypefaces::ubuntuBold(), EmbeddedTypefaces::ubuntuBoldSemi());
}

TEST (EmbeddedTypefaces, TheLookResolvesFontsByFaceNameOnly)
{
    // Holding the shared pointer for the whole test keeps one look alive across the cases.
    juce::SharedResourcePointer<NqCLAF_Base> look;

    struct Case { juce::String name; int style; Getter expected; };
    // Style flags are mixed in on purpose: "Regular" asked for in bold must still give the regular
    // face, and "Numb" gives the same face in italic and in bold. Several names may share a face,
    // as "Thin" and "Light" do.
    for (const auto& c : {
             Case { "Thin", juce::Font::plain, EmbeddedTypefaces::ubuntuLight },
             Case { "Light", juce::Font::plain, EmbeddedTypefaces::ubuntuLight },
             Case { "Regular", juce::Font::bold, EmbeddedTypefaces::ubuntuRegular },
             Case { "Medium", juce::Font::plain, EmbeddedTypefaces::ubuntuMedium },
             Case { "SemiBold", juce::Font::bold, EmbeddedTypefaces::ubuntuBoldSemi },
             Case { "Bold", juce::Font::plain, EmbeddedTypefaces::ubuntuBold },
             Case { "Black", juce::Font::plain, EmbeddedTypefaces::ubuntuBold },
             Case { "Numb", juce::Font::italic, EmbeddedTypefaces::barlowBold },
             Case { "Numb", juce::Font::bold, EmbeddedTypefaces::barlowBold },
             Case { "Numb2", juce::Font::bold, EmbeddedTypefaces::kaushanScript },
             // Case counts: lower-case names are unknown and fall back to Medium.
             Case { "medium", juce::Font::plain, EmbeddedTypefaces::ubuntuMedium },
             Case { "bold", juce::Font::bold, EmbeddedTypefaces::ubuntuMedium },
             Case { "numb", juce::Font::plain, EmbeddedTypefaces::ubuntuMedium },
             Case { "Ubuntu", juce::Font::bold, EmbeddedTypefaces::ubuntuMedium },
             Case { juce::Font::getDefaultSansSerifFontName(), juce::Font::plain, EmbeddedTypefaces::ubuntuMedium },
             Case { "", juce::Font::plain, EmbeddedTypefaces::ubuntuMedium } })
    {
        SCOPED_TRACE (c.name + " style " + juce::String (c.style));
        // Pointer equality is enough because a getter hands out the same object on every call.
        EXPECT_EQ (look->getTypefaceForFont (fontNamed (c.name, c.style)), c.expected());
    }
}

TEST (FaceText, FontHeightIsTheFractionOfTheBoundsWithinJucesLimits)
{
    // With a height of 20 the expected font height is 20 times the fraction, so 0.6 gives 12.
    const juce::Rectangle<float> bounds (0.0f, 0.0f, 300.0f, 20.0f);

    struct Case { float fraction; float height; };
    for (const auto& c : { Case { 0.5f, 10.0f }, Case { 0.6f, 12.0f }, Case { 1.0f, 20.0f },
                           Case { 0.001f, 0.1f } }) // 0.02 is below JUCE's smallest height
    {
        SCOPED_TRACE (c.fraction);
        // The layout takes a height in pixels, so the fraction is multiplied out here. The last
        // case passes 0.02 and expects it to be raised to 0.1.
        auto glyphs = layoutFaceText ("Cutoff", "Medium", bounds, bounds.getHeight() * c.fraction,
                                      juce::Justification::centred, FaceText::minimumScale);
        // Six letters must give six glyphs, which also makes reading glyph 0 below valid.
        ASSERT_EQ (glyphs.getNumGlyphs(), 6);
        const auto& glyph = glyphs.getGlyph (0);
        EXPECT_NEAR (glyph.getBottom() - glyph.getTop(), c.height, 1.0e-3f); // ascent + descent
    }
}

TEST (FaceText, WideLinesAreSqueezedToTheMinimumScaleThenCut)
{
    const auto text = juce::String ("FREQUENCY SHIFTER");
    // A minimum scale of 1 forbids squeezing and 1000 pixels leave ample room, so this layout
    // gives the natural widths that the other two are measured against.
    const auto natural = layoutFaceText (text, "Medium", { 0.0f, 0.0f, 1000.0f, 20.0f }, 12.0f,
                                         juce::Justification::centredLeft, 1.0f);
    auto naturalGlyphs = natural;
    // A count of -1 takes the glyphs through to the end, and true lets whitespace count towards
    // the width.
    const auto naturalWidth = naturalGlyphs.getBoundingBox (0, -1, true).getWidth();
    const auto firstWidth = naturalGlyphs.getGlyph (0).getRight() - naturalGlyphs.getGlyph (0).getLeft();
    // The line needs a scale of 1 / 1.5, about 0.67, to fit. For a natural width of 150 the bounds
    // are 100 wide, while a squeeze to 0.8 would still take 120, so one limit fits the text and
    // the other must cut it.
    const juce::Rectangle<float> bounds (0.0f, 0.0f, naturalWidth / 1.5f, 20.0f);

    auto squeezed = layoutFaceText (text, "Medium", bounds, 12.0f, juce::Justification::centredLeft,
                                    FaceText::minimumScale);
    // The full count together with the final R shows that nothing was dropped or replaced by dots.
    ASSERT_EQ (squeezed.getNumGlyphs(), text.length());
    EXPECT_EQ (squeezed.getGlyph (squeezed.getNumGlyphs() - 1).getCharacter(), 'R');
    EXPECT_NEAR (squeezed.getBoundingBox (0, -1, true).getWidth(), bounds.getWidth(), 0.5f);

    // The wide variant compresses only to 0.8 and ends the line with an ellipsis.
    auto cut = layoutFaceText (text, "Medium", bounds, 12.0f, juce::Justification::centredLeft,
                               FaceText::minimumScaleWide);
    // More than three glyphs means at least one letter stands before the dots, and the loop below
    // starts at a valid index.
    ASSERT_GT (cut.getNumGlyphs(), 3);
    EXPECT_LT (cut.getNumGlyphs(), text.length());
    for (int i = cut.getNumGlyphs() - 3; i < cut.getNumGlyphs(); ++i)
        EXPECT_EQ (cut.getGlyph (i).getCharacter(), '.');
    // The first letter survives the cut, so its width against the natural one reveals the
    // horizontal scale in use.
    EXPECT_NEAR (cut.getGlyph (0).getRight() - cut.getGlyph (0).getLeft(), 0.8f * firstWidth, 0.01f);
    EXPECT_LE (cut.getBoundingBox (0, -1, true).getRight(), bounds.getRight() + 0.5f);
}

TEST (FaceText, DrawsInTheGivenColourInsideTheBounds)
{
    // The image starts out cleared, so an alpha of 0 later means that nothing was painted there.
    juce::Image image (juce::Image::ARGB, 60, 20, true);
    {
        // The inner scope ends the graphics context before the pixels are read.
        juce::Graphics g (image);
        drawFaceText (g, "MMMM", "Bold", { 0.0f, 0.0f, 60.0f, 20.0f }, 0.9f, juce::Colour (0xff00ff00),
                      juce::Justification::centred);
    }

    int green = 0, other = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // Antialiased edges are part transparent but still have no red or blue, so they count
            // as green; a pixel of another hue would land in the other counter.
            const auto pixel = image.getPixelAt (x, y);
            if (pixel.getAlpha() == 0)
                continue;
            (pixel.getRed() == 0 && pixel.getBlue() == 0 ? green : other)++;
        }

    // The image has 60 x 20 = 1200 pixels, so this asks for real glyph coverage and not a few
    // stray dots.
    EXPECT_GT (green, 100);
    EXPECT_EQ (other, 0);
}
