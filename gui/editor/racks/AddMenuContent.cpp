/*
 * Builds the two catalogues as popup menu items with a fixed ideal size. The derived constructors
 * fill the labels, the columns of type ids and the entry buttons; resized then hands a small
 * geometry record to the shared layOut, which places everything from the current size. Buttons are
 * indexed by type id, while labels and columns are indexed by column, so a label and its column
 * must be added together. A click goes to the insert button that opened the menu, if it still
 * exists, and then closes the menu.
 */
#include "gui/editor/racks/AddMenuContent.h"

#include "gui/editor/racks/AddComp.h"
#include "gui/editor/racks/FxUnitTypeTable.h"

#include <cmath>

namespace
{
    // The decorative tile of the catalogue background: a hexagonal ring.
    juce::Path backgroundTile()
    {
        // Both hexagons are centred on (1, 1) and start at the top: for radius 1, k = 0 gives (1,
        // 0) and k = 1, at 60 degrees, gives about (1.87, 0.5).
        juce::Path tile;
        const auto addHexagon = [&tile] (float radius) {
            for (int k = 0; k < 6; ++k)
            {
                const auto angle = juce::MathConstants<float>::pi / 3.0f * (float) k;
                const auto x = 1.0f + radius * std::sin (angle), y = 1.0f - radius * std::cos (angle);

                if (k == 0)
                    tile.startNewSubPath (x, y);
                else
                    tile.lineTo (x, y);
            }

            tile.closeSubPath();
        };

        addHexagon (1.0f);
        addHexagon (0.8f);
        // Even-odd filling leaves the inner hexagon empty; non-zero winding would fill it, as both
        // outlines run the same way round.
        tile.setUsingNonZeroWinding (false);
        return tile;
    }

    juce::String argbText (juce::Colour c)
    {
        // Padding matters for an alpha below 0x10, where the leading zero is lost: 0x0f123456
        // becomes "f123456" and then "0f123456".
        return juce::String::toHexString ((juce::int64) c.getARGB()).paddedLeft ('0', 8);
    }

    struct ModColumn
    {
        const char* label;
        int firstType, lastType;
        juce::uint32 argb;
    };

    // Type ranges include both ends and must stay below ModAddMenuContent2::numEntries. The ids 20
    // to 23, 36 to 39 and 42 to 47 belong to no column, so their buttons are never given a text or
    // a parent. A range longer than eight would not fit the rows planned in layOut.
    constexpr ModColumn modColumns[] = {
        { "LFO", 0, 7, 0xff00a960 },     { "2DLFO", 32, 35, 0xff9fc24d }, { "RND", 8, 11, 0xfff8c100 },
        { "ENVF", 12, 15, 0xffc82c55 },  { "XY", 16, 19, 0xfff8a39d },    { "STPSQ", 24, 27, 0xff915da3 },
        { "GATESQ", 48, 51, 0xff2cb4ad }, { "SHAPER", 28, 31, 0xff7ecef4 }, { "MACRO", 40, 41, 0xfffa8128 },
        { "MATH", 52, 55, 0xffeae1cf },
    };

    // These texts are also the keys compared with catalogueColumn in the type table, so a changed
    // spelling here empties the column.
    const char* const fxColumns[] = { "DELAY",   "MOD",    "FILTER",        "DRIVE", "PTCH/FREQ",
                                      "DYNAMIC", "REVERB", "BUFFER/TRIGFX", "UTIL" };
}

//==============================================================================
AddMenuContentBase::AddMenuContentBase (int numEntries, int width, int height, juce::Colour colourToUse,
                                        AddComp* ownerButton, juce::uint32 backgroundArgb)
    : juce::PopupMenu::CustomComponent (false),
      idealWidth (width),
      idealHeight (height),
      colour (colourToUse),
      owner (ownerButton)
{
    // One button is made for each type id, even those without an entry, so that entryButtons can
    // be indexed by type directly.
    for (int i = 0; i < numEntries; ++i)
        entryButtons.add (new juce::TextButton());

    background.setFill (juce::Colour (backgroundArgb));
    background.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (background);
}

AddMenuContentBase::~AddMenuContentBase()
{
    // Components do not own their look-and-feel, so they are detached while the shared looks are
    // still held.
    for (auto* label : categoryLabels)
        label->setLookAndFeel (nullptr);

    for (auto* entry : entryButtons)
        entry->setLookAndFeel (nullptr);
}

void AddMenuContentBase::getIdealSize (int& width, int& height)
{
    width = idealWidth;
    height = idealHeight;
}

void AddMenuContentBase::addColumnLabel (const juce::String& text, juce::Colour textColour, float fontSize)
{
    // The position in this array is the column number that layOut uses to pair the label with
    // columns.
    auto* label = categoryLabels.add (new juce::Label());
    label->setVisible (true);
    addChildComponent (label);
    label->setLookAndFeel (&labelLook.get());
    label->setText (text, juce::dontSendNotification);
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::backgroundColourId, juce::Colour (0xff1f1f1f));
    label->setColour (juce::Label::textColourId, textColour);
    label->getProperties().set ("bgcolor", "ff1f1f1f");
    label->getProperties().set ("fontsize", fontSize);
    label->getProperties().set ("fontface", "Medium");
    label->setInterceptsMouseClicks (false, false);
}

void AddMenuContentBase::addEntry (int type, const juce::String& text, bool available)
{
    auto& entry = *entryButtons[type];
    entry.setVisible (true);
    // addChildComponent leaves the visible flag as it is, so the flag set just before decides
    // whether the entry shows.
    addChildComponent (entry);
    entry.setButtonText (text);
    entry.setEnabled (available);
    entry.setLookAndFeel (&entryLook.get());

    // The owner inserts and rebuilds its rack (which may delete the owner);
    // this content lives on until the menu closes.
    entry.onClick = [this, type] {
        // Null once the insert button has been deleted, in which case the click only closes the
        // menu. The button must not be used again after insertModule.
        if (auto* button = owner.getComponent())
            button->insertModule (type);

        // Automatic triggering was switched off in the constructor, so the menu closes on a choice
        // only through this call.
        triggerMenuItem();
    };
}

void AddMenuContentBase::layOut (const Geometry& geometry)
{
    // Worked example for the effect catalogue at W = 600, H = 410: the margin d is 8, leaving iw =
    // 584 and ih = 394. A column is v = 63 wide, the label row a = 31 high, and nine columns take
    // 567, so the first label starts at 8 + 8 = 16.
    const auto W = getWidth(), H = getHeight();
    const auto d = juce::jmax (2, (int) ((float) H * 0.02f));
    const auto iw = juce::jmax (0, W - 2 * d), ih = juce::jmax (0, H - 2 * d);

    // Background tiles: tileColumns across, three rows centred vertically.
    {
        // A tile count of 4 also serves as the mark of the effect catalogue, here and for the
        // first column below. Changing that number in the geometry therefore changes more than the
        // tiling.
        const auto isFx = geometry.tileColumns == 4;
        const auto s = isFx ? (float) juce::jmax (0, W - 1) / 4.0f : juce::jmax (0.0f, (float) W * 0.2f);
        const auto x0 = isFx ? 0.5f : 0.0f;
        const auto y0 = isFx ? -std::abs (3.0f * s - (float) juce::jmax (0, H - 1)) / 2.0f
                             : -std::abs (3.0f * s - (float) H) / 2.0f;
        const auto tile = backgroundTile();
        juce::Path tiles;

        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < geometry.tileColumns; ++col)
                tiles.addPath (tile, tile.getTransformToScaleToFit (
                                         { x0 + (float) col * s, y0 + (float) row * s, s, s }, true));

        // The fill rule belongs to the receiving path and is not taken over by addPath, so it is
        // set again to keep the rings hollow.
        tiles.setUsingNonZeroWinding (false);
        background.setPath (tiles);
    }

    const auto numColumns = categoryLabels.size();
    const auto v = (int) ((float) iw * geometry.labelWidthFactor);
    const auto a = juce::jmin ((int) ((float) ih * 0.08f), ih);
    const auto labelX0 = d + (int) ((float) (iw - numColumns * v) * 0.5f);

    for (int i = 0; i < numColumns; ++i)
        categoryLabels[i]->setBounds (labelX0 + i * v, d, v, a);

    // Plans for eight rows whatever the column holds: each row gets 10% of the remaining height
    // and each of the seven gaps 2%, with the rest halved above and below. Continuing the example,
    // r = 363 and q = 3 give e = 36, g = 7 and y0 = 3 + 16 + 31 + 11 = 61, so the eighth row ends
    // at 61 + 7 * 43 + 36 = 398.
    const auto r = ih - a;
    const auto q = juce::jmin (r, (int) ((float) a * 0.1f));
    const auto e = (int) ((float) (r - q) * 0.1f);
    const auto g = (int) ((float) (r - q) * 0.02f);
    const auto y0 = q + 2 * d + a + (int) ((float) (r - q - 8 * e - 7 * g) * 0.5f);
    const auto inset = (int) ((float) v * geometry.entryInsetFactor);
    const auto b = juce::jmax (0, v - 2 * inset);

    for (size_t col = 0; col < columns.size(); ++col)
    {
        const auto labelX = categoryLabels[(int) col]->getX();
        const auto x = col == 0 && geometry.tileColumns == 4 ? labelX + inset : labelX + v / 2 - b / 2;

        for (size_t k = 0; k < columns[col].size(); ++k)
            entryButtons[columns[col][k]]->setBounds (x, y0 + (int) k * (e + g), b, juce::jmax (0, e));
    }
}

//==============================================================================
FxAddMenuContent2::FxAddMenuContent2 (int width, int height, juce::Colour colourToUse, AddComp* ownerButton,
                                      const bool available[43])
    : AddMenuContentBase (numEntries, width, height, colourToUse, ownerButton, 0xff353535)
{
    const juce::Colour outline (labelTextColour);

    for (const auto* name : fxColumns)
    {
        addColumnLabel (name, labelTextColour, 0.55f);
        columns.emplace_back();

        // Starts at 1, so type 0 never enters a column. Scanning by rising id also fixes the order
        // from top to bottom within a column.
        for (int type = 1; type < numEntries; ++type)
            if (FxUnitTypeTable::entry (type).offeredInCatalogue && juce::String (FxUnitTypeTable::entry (type).catalogueColumn) == name)
                columns.back().push_back (type);
    }

    // Every effect but the filter section's unit gets its entry, the
    // multi-tap delay's included; the layout places only the columns'.
    for (int type = 1; type < numEntries; ++type)
    {
        addEntry (type, FxUnitTypeTable::entry (type).catalogueEntry, available[type]);

        auto& entry = getEntry (type);
        entry.getProperties().set ("fontface", "Medium");
        entry.getProperties().set ("fontsize", 0.45);
        entry.getProperties().set ("bgcolor", "ff1f1f1f");
        entry.getProperties().set ("outlinecolor", argbText (outline));
        entry.setColour (juce::TextButton::buttonOnColourId, outline.brighter (0.5f));
        entry.setColour (juce::TextButton::buttonColourId, outline.darker (1.2f));
        entry.setColour (juce::TextButton::textColourOffId, outline.brighter (0.8f));
        entry.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff101010));

        // Has to follow addEntry, which makes the button visible. Such an entry is also in no
        // column, so layOut never gives it bounds.
        if (! FxUnitTypeTable::entry (type).offeredInCatalogue)
            entry.setVisible (false);
    }
}

void FxAddMenuContent2::resized()
{
    // Nine columns of 0.109 use about 98% of the inner width; more columns need a smaller factor.
    layOut ({ 4, 0.109f, 0.02f });
}

//==============================================================================
ModAddMenuContent2::ModAddMenuContent2 (int width, int height, juce::Colour colourToUse, AddComp* ownerButton,
                                        const bool available[56])
    : AddMenuContentBase (numEntries, width, height, colourToUse, ownerButton, 0xff303030)
{
    for (const auto& column : modColumns)
    {
        const juce::Colour kind (column.argb);
        addColumnLabel (column.label, kind.brighter (0.3f), 0.61f);
        columns.emplace_back();

        for (int type = column.firstType; type <= column.lastType; ++type)
        {
            columns.back().push_back (type);
            // Numbers restart at 1 in each column, so type 34 in the column starting at 32 shows
            // "3", while the click still passes 34.
            addEntry (type, juce::String (type - column.firstType + 1), available[type]);

            auto& entry = getEntry (type);
            entry.getProperties().set ("fontsize", 0.7);
            entry.getProperties().set ("bgcolor", "ff1f1f1f");
            entry.getProperties().set ("outlinecolor", argbText (kind));
            entry.setColour (juce::TextButton::buttonOnColourId, kind.brighter (0.5f));
            entry.setColour (juce::TextButton::buttonColourId, kind.darker (1.1f));
            entry.setColour (juce::TextButton::textColourOffId, kind.brighter (0.8f));
            entry.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff101010));
        }
    }
}

void ModAddMenuContent2::resized()
{
    // Ten columns of 0.1 fill the inner width. At v = 48 the inset is 7 on each side, which leaves
    // entries 34 wide.
    layOut ({ 5, 0.1f, 0.15f });
}
