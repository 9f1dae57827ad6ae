/*
 * Paints three menu looks that differ in how much they take over. One draws its own background and
 * hands the items to JUCE's version 2 drawing, one replaces just the background, and the last
 * paints its items itself. In that last look an item's text is turned into a colour by kindColour,
 * and this colour then serves the highlight and, unless the caller passes another, the text and
 * submenu arrow. The looks keep no state between calls.
 */
#include "gui/lookandfeel/NqCLAF_PopupMenu.h"

#include "gui/lookandfeel/FaceText.h"

namespace
{
    void drawSeparator (juce::Graphics& g, juce::Rectangle<int> area)
    {
        // Two one-pixel lines, dark above light, make an engraved groove. Each removeFromTop cuts
        // its strip off r, so the next begins right below: in an area 10 high, 4 rows are skipped,
        // row 4 is dark and row 5 light.
        auto r = area.reduced (5, 0);
        r.removeFromTop (r.getHeight() / 2 - 1);

        g.setColour (juce::Colour (0x33000000));
        g.fillRect (r.removeFromTop (1));
        g.setColour (juce::Colour (0x66ffffff));
        g.fillRect (r.removeFromTop (1));
    }

    void drawFrame (juce::Graphics& g, int width, int height, juce::uint32 background, juce::uint32 frame,
                    int thickness)
    {
        // The fill covers the whole clip area and must come before the frame, or it would hide it.
        g.fillAll (juce::Colour (background));
        g.setColour (juce::Colour (frame));
        g.drawRect (0, 0, width, height, thickness);
    }
} // namespace

//==============================================================================
void NqCLAF_PopupMenu::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    drawFrame (g, width, height, backgroundArgb, frameArgb, 2);
}

void NqCLAF_PopupMenu::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                          bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                          const juce::String& text, const juce::String& shortcutKeyText,
                                          const juce::Drawable* icon, const juce::Colour* textColour)
{
    // The qualified call goes straight to the version 2 drawing and bypasses an override of any
    // class in between.
    juce::LookAndFeel_V2::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                             text, shortcutKeyText, icon, textColour);
}

//==============================================================================
void NqCLAF_PopupMenu2::drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height,
                                                           const juce::PopupMenu::Options&)
{
    // The colour is looked up in the application's default look, not in this one, so setting it on
    // this object has no effect here.
    g.fillAll (juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (juce::Colour (frameArgb));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width - 0.5f, (float) height - 0.5f), 0.8f);
}

//==============================================================================
void NqCLAF_ModAssignMenu::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    drawFrame (g, width, height, backgroundArgb, frameArgb, 1);
}

juce::Colour NqCLAF_ModAssignMenu::kindColour (const juce::String& itemText, juce::Colour fallback)
{
    struct Kind
    {
        const char* word;
        juce::uint32 argb;
    };

    // The modulator kind colours of the theme, by the menu's kind words.
    static constexpr Kind kinds[] = {
        { "LFO", 0xff00a960 },      { "2DLFO X", 0xff9fc24d },  { "2DLFO Y", 0xff9fc24d },
        { "RND", 0xfff8c100 },      { "ENVF", 0xffc82c55 },     { "XY PAD X", 0xfff8a39d },
        { "XY PAD Y", 0xfff8a39d }, { "STEP SEQ", 0xff915da3 }, { "SHAPER", 0xff7ecef4 },
        { "MACRO", 0xfffa8128 },    { "GATE SEQ", 0xff2cb4ad }, { "MATH", 0xffeae1cf },
    };

    // The index must be exactly one character: "2DLFO X1" becomes "2DLFO X" and matches, while
    // "LFO12" becomes "LFO1" and gets the fallback, as does an empty text. Whole words are
    // compared, case included, so the order of the table does not matter.
    const auto word = itemText.dropLastCharacters (1);
    for (const auto& kind : kinds)
        if (word == kind.word)
            return juce::Colour (kind.argb);

    return fallback;
}

juce::Rectangle<int> NqCLAF_ModAssignMenu::highlightBar (juce::Rectangle<int> r)
{
    // The side margin is 7 percent of the width, rounded down: a width of 150 gives 10 on each
    // side and a bar of 130. One row is left free above and below, and heights under 3 give an
    // empty bar.
    const auto m = (int) (0.07f * (float) r.getWidth());
    return { r.getX() + m, r.getY() + 1, juce::jmax (0, r.getWidth() - 2 * m),
             r.getHeight() < 3 ? 0 : r.getHeight() - 2 };
}

// Tick, shortcut text and icon are ignored. The steps depend on order: the highlight goes under
// the text, and the arrow takes its space before the text is laid out.
void NqCLAF_ModAssignMenu::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                              bool isActive, bool isHighlighted, bool, bool hasSubMenu,
                                              const juce::String& text, const juce::String&, const juce::Drawable*,
                                              const juce::Colour* textColour)
{
    if (isSeparator)
    {
        drawSeparator (g, area);
        return;
    }

    auto r = area.reduced (1);
    const auto kind = kindColour (text, findColour (juce::PopupMenu::textColourId));

    if (isHighlighted)
    {
        g.setColour (kind.withAlpha ((juce::uint8) 76));
        g.fillRect (highlightBar (r));
    }

    // A colour given by the caller wins over the kind colour, though the highlight above keeps the
    // kind's. setOpacity must follow setColour because it alters the current colour; it dims both
    // arrow and text of an inactive item.
    g.setColour (textColour != nullptr ? *textColour : kind.withAlpha ((juce::uint8) 255));
    if (! isActive)
        g.setOpacity (0.3f);

    auto font = getPopupMenuFont();
    // Just the height of the menu font is kept, capped so that it fits the row: an item 26 high
    // allows at most 20.
    font = makeFaceFont ("Medium", juce::jmin (font.getHeight(), (float) area.getHeight() / 1.3f));
    g.setFont (font);

    if (hasSubMenu)
    {
        const auto arrowH = 0.6f * font.getAscent();
        // Taking the arrow's strip off r narrows the area used for the text below, so a long text
        // cannot run under the arrow. The strip is never wider than r.
        const auto x = (float) r.removeFromRight (juce::jmin ((int) arrowH, r.getWidth())).getX();
        const auto halfH = (float) r.getCentreY();

        juce::Path arrow;
        arrow.addTriangle (x, halfH - arrowH * 0.5f, x, halfH + arrowH * 0.5f, x + arrowH * 0.6f, halfH);
        g.fillPath (arrow);
    }

    // Measured after the arrow's strip is gone, so the inset is a tenth of the width that remains
    // for the text.
    const auto inset = (int) (0.1f * (float) r.getWidth());
    g.drawFittedText (text, r.reduced (inset, 0), juce::Justification::centredLeft, 1);
}
