/*
 * Checks the catalogues from which units are added to the two racks, in two ways. The plain tests
 * build a catalogue directly from an array of flags, one per type id, and read its columns,
 * colours and grid without an editor. The RackRig tests open an editor, let an insert button make
 * the catalogue, and follow a click through to the rack's units and its stored order. Columns hold
 * type ids and entries are looked up by type id, so a column's ids lead straight to its buttons.
 */
#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/editor/Plugin_MainPanel.h"
#include "gui/editor/racks/AddMenuContent.h"
#include "gui/editor/racks/FX_MainPanel.h"
#include "gui/editor/racks/Mod_MainPanel.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/HeadlessJuce.h"

#include "../widgets/EditorRig.h"

#include <gtest/gtest.h>

namespace
{
    // Gathers the labels from left to right, so that one comparison covers their number, order and
    // wording.
    std::vector<juce::String> columnTexts (AddMenuContentBase& content)
    {
        std::vector<juce::String> texts;
        for (int i = 0; i < content.getNumColumns(); ++i)
            texts.push_back (content.getColumnLabel (i).getText());
        return texts;
    }

    // The column holds type ids, not positions, and each id finds its button; the result is in row
    // order from the top. The column index must be below the number of columns, as it is not
    // checked here.
    std::vector<juce::String> entryTexts (AddMenuContentBase& content, int column)
    {
        std::vector<juce::String> texts;
        for (const auto type : content.getColumns()[(size_t) column])
            texts.push_back (content.getEntry (type).getButtonText());
        return texts;
    }

    // Both racks of an open editor, built.
    struct RackRig : public ::testing::Test
    {
        // Must stay the first member: the references below are initialised from it in declaration
        // order, and they are valid only as long as the rig lives.
        nqtest::EditorRig rig;
        NQVantorAudioProcessor& p = *rig.processor;
        Mod_CenterContent& modContent = rig.editor->getMainPanel()->getModRack().getContent();
        FX_CenterContent& fxContent = rig.editor->getMainPanel()->getFxRack().getContent();

        // The racks' contents fill while the message loop runs, so no test may ask for a unit or
        // an insert button before this. A fatal failure here keeps the test body from running.
        void SetUp() override
        {
            ASSERT_TRUE (nqtest::runMessageLoopUntil (
                [this] { return fxContent.getNumUnits() > 0 && modContent.getNumInsertButtons() > 0; }, 3000));
        }

        // Hands the catalogue to the caller, who then owns it apart from the button. A button that
        // makes none gives null here too, so tests that need one check for it.
        std::unique_ptr<AddMenuContentBase> catalogueOf (AddComp& button)
        {
            return std::unique_ptr<AddMenuContentBase> (dynamic_cast<AddMenuContentBase*> (button.createCatalogue().release()));
        }

        static juce::Point<int> idealSizeOf (AddMenuContentBase& content)
        {
            int w = 0, h = 0;
            content.getIdealSize (w, h);
            return { w, h };
        }
    };
}

TEST (AddMenuContent, TheEffectCatalogueListsItsNineColumns)
{
    // Indexed by type id: true means the type can still be added, false that the rack already has
    // it.
    bool available[43];
    std::fill (std::begin (available), std::end (available), true);
    available[7] = false;
    FxAddMenuContent2 content (696, 311, juce::Colours::white, nullptr, available);

    EXPECT_EQ (columnTexts (content), (std::vector<juce::String> { "DELAY", "MOD", "FILTER", "DRIVE", "PTCH/FREQ",
                                                                  "DYNAMIC", "REVERB", "BUFFER/TRIGFX", "UTIL" }));
    EXPECT_EQ (entryTexts (content, 0), (std::vector<juce::String> { "Simple", "Grain", "Reso", "Mod", "Filter" }));
    EXPECT_EQ (entryTexts (content, 3),
               (std::vector<juce::String> { "Lofi", "Clipper", "OD/Dist", "FoldDist", "PulseMod", "RingMod" }));
    // Type ids do not rise from column to column: 38 to 41 stand before 34 to 37.
    EXPECT_EQ (content.getColumns()[7], (std::vector<int> { 38, 39, 40, 41 }));
    EXPECT_EQ (content.getColumns()[8], (std::vector<int> { 34, 35, 36, 37 }));

    // The multi-tap delay is built but has no place.
    EXPECT_EQ (content.getEntry (5).getButtonText(), "MultiTap");
    EXPECT_FALSE (content.getEntry (5).isVisible());
    EXPECT_FALSE (content.getEntry (0).isVisible());

    EXPECT_FALSE (content.getEntry (7).isEnabled()) << "the chorus is in the rack";
    // The neighbouring type stays enabled, so the cleared flag touches its own entry only.
    EXPECT_TRUE (content.getEntry (8).isEnabled());

    auto& entry = content.getEntry (8);
    EXPECT_EQ (entry.findColour (juce::TextButton::buttonOnColourId), juce::Colour (0xffd8d8d8));
    EXPECT_EQ (entry.findColour (juce::TextButton::buttonColourId), juce::Colour (0xff595959));
    EXPECT_EQ (entry.findColour (juce::TextButton::textColourOffId), juce::Colour (0xffdedede));
    // The outline colour is a component property, kept as ARGB hex text without a prefix, hence
    // the string comparison.
    EXPECT_EQ (entry.getProperties()["outlinecolor"].toString(), "ffc5c5c5");
}

// A type already in the rack cannot be chosen again, but its entry still
// names it: drawn, a disabled entry differs from the same entry without text,
// and its text is dimmer than an enabled entry's.
TEST (AddMenuContent, AnEntryWhoseTypeIsInUseStillShowsItsName)
{
    // Draws the button off screen and returns its brightest pixel, from 0 to 1. Lettering lighter
    // than the button's face raises this maximum, so the test needs no knowledge of where the text
    // lies.
    const auto brightest = [] (juce::Button& button)
    {
        const auto image = button.createComponentSnapshot (button.getLocalBounds(), true, 1.0f);
        float brightness = 0.0f;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                brightness = juce::jmax (brightness, image.getPixelAt (x, y).getPerceivedBrightness());
        return brightness;
    };

    // Both catalogues read this one array by their own type ids, so each cleared flag counts in
    // both. The free types compared below, 8 and 2, are clear of 7 and 1.
    bool available[56];
    std::fill (std::begin (available), std::end (available), true);
    available[7] = false; // the chorus in the effect rack
    available[1] = false; // LFO 1 in the modulation rack
    FxAddMenuContent2 effects (696, 311, juce::Colours::white, nullptr, available);
    ModAddMenuContent2 modulators (580, 311, juce::Colours::white, nullptr, available);

    struct Case
    {
        const char* what;
        // A reference, as components cannot be copied; both catalogues outlive the loop.
        AddMenuContentBase& content;
        int width, inUse, free;
    };
    for (const auto& c : { Case{ "Chorus", effects, 696, 7, 8 }, Case{ "LFO 1", modulators, 580, 1, 2 } })
    {
        SCOPED_TRACE (c.what);
        // Entries get their bounds from the catalogue's size; without this there would be nothing
        // to draw.
        c.content.setSize (c.width, 311);
        auto& inUse = c.content.getEntry (c.inUse);
        ASSERT_FALSE (inUse.isEnabled());
        ASSERT_FALSE (inUse.getBounds().isEmpty());
        const auto text = inUse.getButtonText();
        ASSERT_TRUE (text.isNotEmpty());

        // The same disabled button is measured with and without its text, so face and outline
        // cancel out. Were the name not drawn, both values would be equal and the 0.1 margin would
        // fail.
        const auto withText = brightest (inUse);
        inUse.setButtonText ({});
        const auto blank = brightest (inUse);
        inUse.setButtonText (text);
        EXPECT_GT (withText, blank + 0.1f) << "the name is drawn";

        auto& free = c.content.getEntry (c.free);
        ASSERT_TRUE (free.isEnabled());
        EXPECT_LT (withText, brightest (free)) << "dimmer than an entry that can be chosen";
    }
}

TEST (AddMenuContent, TheModulatorCatalogueNumbersItsColouredColumns)
{
    bool available[56];
    std::fill (std::begin (available), std::end (available), true);
    available[33] = false;
    ModAddMenuContent2 content (580, 311, juce::Colours::white, nullptr, available);

    EXPECT_EQ (columnTexts (content), (std::vector<juce::String> { "LFO", "2DLFO", "RND", "ENVF", "XY", "STPSQ",
                                                                  "GATESQ", "SHAPER", "MACRO", "MATH" }));
    EXPECT_EQ (content.getColumns()[1], (std::vector<int> { 32, 33, 34, 35 }));
    // Entries are numbered within their column, not by type id: the two macros read 1 and 2, and
    // the LFO column ends at 8.
    EXPECT_EQ (entryTexts (content, 8), (std::vector<juce::String> { "1", "2" }));
    EXPECT_EQ (entryTexts (content, 0).back(), "8");
    EXPECT_FALSE (content.getEntry (33).isEnabled());
    EXPECT_FALSE (content.getEntry (20).isVisible()) << "type 20 has no entry";

    // Type 3 lies in the LFO column, so its shades belong with the green of that column's label,
    // where the effect entries above are grey.
    EXPECT_EQ (content.getColumnLabel (0).findColour (juce::Label::textColourId), juce::Colour (0xff3abc84));
    auto& lfo = content.getEntry (3);
    EXPECT_EQ (lfo.findColour (juce::TextButton::buttonOnColourId), juce::Colour (0xff55c595));
    EXPECT_EQ (lfo.findColour (juce::TextButton::buttonColourId), juce::Colour (0xff00502d));
    EXPECT_EQ (lfo.findColour (juce::TextButton::textColourOffId), juce::Colour (0xff71cfa6));
    EXPECT_EQ (lfo.getProperties()["outlinecolor"].toString(), "ff00a960");
}

TEST (AddMenuContent, CataloguesLayOutTheirGridAtTheirSize)
{
    bool available[56];
    std::fill (std::begin (available), std::end (available), true);

    // 580 x 311: margin 6, labels 56 x 23 from x 10, entries 40 x 27 every
    // 32 from y 48, centred under their label.
    ModAddMenuContent2 mod (580, 311, juce::Colours::white, nullptr, available);
    mod.setSize (580, 311);
    EXPECT_EQ (mod.getColumnLabel (0).getBounds(), juce::Rectangle<int> (10, 6, 56, 23));
    // The tenth label: 10 + 9 * 56 = 514.
    EXPECT_EQ (mod.getColumnLabel (9).getBounds(), juce::Rectangle<int> (514, 6, 56, 23));
    // Centred under the label: 10 + (56 - 40) / 2 = 18.
    EXPECT_EQ (mod.getEntry (0).getBounds(), juce::Rectangle<int> (18, 48, 40, 27));
    // Eighth row: 48 + 7 * 32 = 272, which ends at 299, above the lower margin at 305.
    EXPECT_EQ (mod.getEntry (7).getBounds(), juce::Rectangle<int> (18, 272, 40, 27));
    // Second row of the last column: x is 514 + 8 = 522, y is 48 + 32 = 80.
    EXPECT_EQ (mod.getEntry (53).getBounds(), juce::Rectangle<int> (522, 80, 40, 27));
    EXPECT_LE (mod.getEntry (7).getBottom(), 311 - 6) << "eight rows fit";

    // 696 x 311: labels 74 wide from x 15, entries 72 wide, one pixel in.
    FxAddMenuContent2 fx (696, 311, juce::Colours::white, nullptr, available);
    fx.setSize (696, 311);
    EXPECT_EQ (fx.getColumnLabel (0).getBounds(), juce::Rectangle<int> (15, 6, 74, 23));
    EXPECT_EQ (fx.getEntry (1).getBounds(), juce::Rectangle<int> (16, 48, 72, 27));
    // The second label starts at 15 + 74 = 89, and the entry one pixel further in.
    EXPECT_EQ (fx.getEntry (14).getBounds(), juce::Rectangle<int> (90, 272, 72, 27)) << "Trem/Pan, eighth in MOD";
    // A type without a place in the columns gets no bounds from the layout.
    EXPECT_TRUE (fx.getEntry (5).getBounds().isEmpty());
    EXPECT_FALSE (fx.getBackground().getPath().isEmpty());
}

TEST_F (RackRig, CatalogueSizeFollowsTheEditorSize)
{
    for (const auto size : { juce::Point<int> (1160, 760), juce::Point<int> (870, 570) })
    {
        // The catalogues are made anew after each resize, since the expected sizes are shares of
        // the editor's present size.
        rig.editor->setSize (size.x, size.y);
        auto mod = catalogueOf (*modContent.getInsertButton (0));
        auto fx = catalogueOf (*fxContent.getInsertButton (0));
        ASSERT_NE (mod, nullptr);
        ASSERT_NE (fx, nullptr);
        EXPECT_NE (dynamic_cast<ModAddMenuContent2*> (mod.get()), nullptr);
        EXPECT_NE (dynamic_cast<FxAddMenuContent2*> (fx.get()), nullptr);
        // Fractions are cut off, not rounded: at 1160 x 760 the height is 311.6, giving 311, and
        // the width 580; at 870 x 570 they give 233 and 435.
        EXPECT_EQ (idealSizeOf (*mod), juce::Point<int> ((int) (size.x * 0.5), (int) (size.y * 0.41)));
        EXPECT_EQ (idealSizeOf (*fx), juce::Point<int> ((int) (size.x * 0.6), (int) (size.y * 0.41)));
    }

    AddComp loose (0);
    EXPECT_EQ (loose.createCatalogue(), nullptr) << "outside a rack";
}

TEST_F (RackRig, ChoosingACatalogueEntryInsertsItsType)
{
    // The entry's click inserts through the button, which the insertion
    // deletes; the catalogue itself lives on until its menu closes.
    auto mod = catalogueOf (*modContent.getInsertButton (0));
    // Calling the handler directly runs it at once, so the new unit can be counted on the next
    // line without the message loop.
    mod->getEntry (9).onClick();
    ASSERT_EQ (modContent.getNumUnits(), 1);
    EXPECT_EQ (modContent.getUnit (0)->getTypeId(), 9);
    mod->getEntry (10).onClick(); // its button is gone: nothing happens
    EXPECT_EQ (modContent.getNumUnits(), 1);
    // A catalogue made after the insertion sees type 9 in use; the button is fetched again because
    // the insertion replaced the earlier one.
    EXPECT_FALSE (catalogueOf (*modContent.getInsertButton (1))->getEntry (9).isEnabled());

    // Button 1 inserts behind the unit the effect rack already holds, so the new unit is expected
    // at index 1.
    auto fx = catalogueOf (*fxContent.getInsertButton (1));
    EXPECT_TRUE (fx->getEntry (12).isEnabled());
    fx->getEntry (12).onClick();
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return fxContent.getNumUnits() == 2; }, 2000));
    EXPECT_EQ (fxContent.getUnit (1)->getTypeId(), 12);
    // The stored order has one token per unit, (type + 1) * 10: type 0 gives 10 and type 12 gives
    // 130.
    EXPECT_EQ (p.fxMainTree.getProperty ("F_Z0_b0").toString(), "FX:10 130");
}
