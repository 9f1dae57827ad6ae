/*
 * Checks the frame shared by rack units: the layout of header, body and outline, when a drag may
 * start, the unit menu, binding to the model tree, and the CTRL SEQ box. Most tests build an
 * effect unit through the fixture, give it a size and read the laid-out parts back directly. Tests
 * that touch stored values first call bindToModel() with an "fxmain" tree, then compare the
 * properties of the unit's own subtree with what the controls show. The last two tests leave the
 * fixture: one holds the effect type table against the prefix table, the other checks header icon
 * colours on modulation units and one effect unit.
 */
#include "gui/editor/racks/FX_FrameOnlyPanel.h"
#include "gui/fxpanels/filtereq/FX_MainFilterPanel.h"
#include "gui/editor/racks/FxUnitTypeTable.h"
#include "gui/editor/racks/ModUnitTypeTable.h"
#include "gui/editor/racks/Mod_FrameOnlyPanel.h"
#include "gui/lookandfeel/GuiColourTheme.h"
#include "model/FxDataHandler.h"
#include "model/PropertyBinder.h"
#include "model/UnitPrefixTable.h"
#include "support/HeadlessJuce.h"

#include "../MenuWalk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
    // GoogleTest makes a new fixture for each test, so no undo history or effect data carries over
    // from one test to the next.
    struct UnitFrameFixture : public ::testing::Test
    {
        juce::UndoManager undo;
        // Takes the address of undo, so undo has to stay declared above it: members are
        // constructed in order and destroyed in reverse.
        FxDataHandler fxData { &undo };

        // The unit is never put on screen or given a parent. setBounds() calls resized()
        // synchronously when the size changes, so the parts can be read as soon as this returns,
        // without running the message loop.
        std::unique_ptr<FX_FrameOnlyPanel> makeUnit (int type, int w, int h)
        {
            auto unit = std::make_unique<FX_FrameOnlyPanel> (type, fxData);
            unit->setBounds (0, 0, w, h);
            return unit;
        }
    };
}

TEST_F (UnitFrameFixture, HeaderChildrenOfAUnit100By500)
{
    const auto unit = makeUnit (12, 100, 500);

    EXPECT_EQ (unit->getHeaderArea(), juce::Rectangle<float> (0, 0, 64, 500));
    // Header and body share the width without gap or overlap: 64 + 36 = 100.
    EXPECT_EQ (unit->getBodyArea(), juce::Rectangle<int> (64, 0, 36, 500));
    // The header's squares are 62 wide, leaving a 1-pixel margin on each side of the 64-pixel
    // header.
    EXPECT_EQ (unit->getPowerButton().getBounds(), juce::Rectangle<int> (1, 11, 62, 62));
    EXPECT_EQ (unit->getMinimiseButton().getBounds(), juce::Rectangle<int> (1, 90, 62, 62));
    // The box ends at 427 + 62 = 489, 11 pixels above the bottom edge, which mirrors the 11 pixels
    // above the power button.
    EXPECT_EQ (unit->getCtrlSeqTarget().getBounds(), juce::Rectangle<int> (1, 427, 62, 62));
    // Effect units have no drag item: the title reaches down to the CTRL SEQ box.
    EXPECT_EQ (unit->getTitleLabel().getBounds(), juce::Rectangle<int> (1, 152 + 12, 62, 427 - 12 - 164));
    EXPECT_FALSE (unit->getModDragItem().isVisible());
    EXPECT_EQ (unit->getBackground().getBounds(), juce::Rectangle<int> (0, 0, 100, 500));

    // Index 0 is the header shape and 1 the body shape; 3 is a half-pixel strip along the border
    // between them. For 2 it only matters here that something is drawn.
    const auto& paths = unit->getFramePaths();
    EXPECT_EQ (paths[0].getBounds(), juce::Rectangle<float> (0, 0, 64, 500));
    EXPECT_EQ (paths[1].getBounds(), juce::Rectangle<float> (64, 0, 36, 500));
    EXPECT_EQ (paths[3].getBounds(), juce::Rectangle<float> (64, 0, 0.5f, 500));
    EXPECT_FALSE (paths[2].isEmpty());
}

TEST_F (UnitFrameFixture, NarrowAndTinyUnits)
{
    // Narrower than its header: the header takes the whole width, no body.
    const auto narrow = makeUnit (7, 40, 500);
    EXPECT_EQ (narrow->getHeaderArea().getWidth(), 40.0f);
    EXPECT_EQ (narrow->getBodyArea().getWidth(), 0);

    // A header under 10 pixels: no margin, the squares take the whole width.
    const auto tiny = makeUnit (7, 30, 60);
    // The header width goes with the unit's height: 500 gives 64, and 60 at the same ratio gives
    // 7.68, cut to 7. The unit's own width of 30 is no limit here, unlike in the narrow case
    // above.
    EXPECT_EQ (tiny->getHeaderArea().getWidth(), 7.0f);
    EXPECT_EQ (tiny->getPowerButton().getBounds(), juce::Rectangle<int> (0, 1, 7, 7));
}

TEST_F (UnitFrameFixture, MinimisedUnitIsOneOutlinedShapeWithTheSameButtons)
{
    // At 17 pixels the unit is already narrower than its 64-pixel header, so the header fills it
    // before minimising too. That is why the body area and button bounds can be compared before
    // and after.
    const auto unit = makeUnit (12, 17, 500);
    const auto powerBefore = unit->getPowerButton().getBounds();
    const auto bodyBefore = unit->getBodyArea();

    // The state is set without notifying and the size does not change, so nothing is relied on to
    // lay the unit out again; the explicit resized() call does it.
    unit->getMinimiseButton().setToggleState (true, juce::dontSendNotification);
    unit->resized();

    EXPECT_EQ (unit->getHeaderArea(), juce::Rectangle<float> (0, 0, 17, 500));
    EXPECT_EQ (unit->getFramePaths()[0].getBounds(), juce::Rectangle<float> (0, 0, 17, 500));
    EXPECT_FALSE (unit->getFramePaths()[1].isEmpty()); // the 1-pixel outline in the body colour
    EXPECT_TRUE (unit->getFramePaths()[2].isEmpty());
    EXPECT_TRUE (unit->getFramePaths()[3].isEmpty());
    EXPECT_EQ (unit->getBodyArea(), bodyBefore);
    EXPECT_EQ (unit->getPowerButton().getBounds(), powerBefore);
}

TEST_F (UnitFrameFixture, DragStartsOnlyInTheHeaderAboveItsBottomSquareAfter40Ms)
{
    const auto unit = makeUnit (7, 100, 500);
    EXPECT_EQ (unit->getDragDescription(), "7_panel");

    // Builds a mouse event whose press lies heldMs in the past, so hold times can be tested
    // without waiting. Press and current position are the same point, so only place and time
    // decide the answer.
    const auto eventAt = [&] (float x, float y, int heldMs) {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, {}, 0.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, unit.get(), unit.get(), now, { x, y },
                                 now - juce::RelativeTime::milliseconds (heldMs), 1, true);
    };

    // With a 100 by 500 unit the header spans x 0 to 64 and its bottom square begins at 500 - 64 =
    // 436. So x = 70 misses the header and y = 440 falls in the square, while 100 ms and 20 ms lie
    // on either side of the limit.
    EXPECT_TRUE (unit->canStartUnitDragAt (eventAt (10, 200, 100)));
    EXPECT_FALSE (unit->canStartUnitDragAt (eventAt (10, 200, 20))) << "too soon after the press";
    EXPECT_FALSE (unit->canStartUnitDragAt (eventAt (70, 200, 100))) << "in the body";
    EXPECT_FALSE (unit->canStartUnitDragAt (eventAt (10, 440, 100))) << "in the bottom square";
}

TEST_F (UnitFrameFixture, UnitMenuOffersPresetsInitializeAndDeleteExceptOnTheFilterUnit)
{
    // Takes the menu by value so that it outlives the iterator, which refers to it. The iterator
    // is not asked to recurse, so entries inside submenus are not listed.
    const auto menuTexts = [] (juce::PopupMenu menu) {
        juce::StringArray texts;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                texts.add (it.getItem().text);
        return texts;
    };

    const juce::StringArray presetEntries ("Preset", "Save", "Save as", "Open Preset Folder", "Set Preset Folder");
    auto withDelete = presetEntries;
    withDelete.addArray (juce::StringArray ("Initialize", "Delete This Module"));
    auto withoutDelete = presetEntries;
    withoutDelete.add ("Initialize");

    EXPECT_EQ (menuTexts (makeUnit (7, 100, 200)->buildUnitMenu()), withDelete);
    FX_MainFilterPanel filterUnit (0, fxData);
    EXPECT_EQ (menuTexts (filterUnit.buildUnitMenu()), withoutDelete);
}

TEST_F (UnitFrameFixture, AMenuResultForADeletedUnitIsIgnored)
{
    auto unit = makeUnit (7, 100, 200);
    juce::ValueTree fxMain ("fxmain");
    PropertyBinder binder;
    unit->bindToModel (fxMain, binder);
    unit->getUnitTree().setProperty ("F_C0_0", 5, nullptr);

    // The callback is made while the unit lives and kept past its deletion, as happens when a unit
    // goes away while its menu is open.
    const auto callback = NqRackUnitPanelBase::unitMenuCallback (*unit);
    callback (NqRackUnitPanelBase::initializeItem);
    EXPECT_EQ ((int) unit->getUnitTree().getProperty ("F_C0_0"), 0) << "while the unit lives, Initialize resets it";

    unit->getUnitTree().setProperty ("F_C0_0", 5, nullptr);
    unit.reset();
    callback (NqRackUnitPanelBase::initializeItem);
    callback (NqRackUnitPanelBase::deleteItem);
    // Gives anything the callbacks might have posted to the message queue a chance to run before
    // the check.
    nqtest::runMessageLoopFor (20);
    // The subtree belongs to fxMain and so outlives the unit. Reading 5 proves two things:
    // Initialize did not reset the value, and Delete did not remove the subtree, since a missing
    // child would read as 0.
    EXPECT_EQ ((int) fxMain.getChildWithName ("F_C0_").getProperty ("F_C0_0"), 5);
}

TEST_F (UnitFrameFixture, BindingAdoptsTheUnitTreeAndItsHeaderProperties)
{
    juce::ValueTree fxMain ("fxmain");
    juce::ValueTree stored ("F_I1_");
    stored.setProperty ("F_I1_a0", false, nullptr);
    stored.setProperty ("F_I1_z0", true, nullptr);
    stored.setProperty ("F_I1_0", 3, nullptr);
    fxMain.appendChild (stored, nullptr);
    PropertyBinder binder;

    auto unit = makeUnit (35, 60, 200);
    unit->bindToModel (fxMain, binder);

    // ValueTree's == asks whether both refer to the same underlying node, not whether their
    // contents match, so a unit that bound to a copy would fail here.
    EXPECT_EQ (unit->getUnitTree(), stored);
    EXPECT_FALSE (unit->getPowerButton().getToggleState());
    EXPECT_TRUE (unit->getMinimiseButton().getToggleState());
    EXPECT_EQ (unit->getCtrlSeqTarget().getTrack(), 3);
    EXPECT_EQ (unit->getTitleLabel().getText(), "HAAS");
    EXPECT_EQ (unit->getPresetExtension(), ".fxhaas");
    EXPECT_FLOAT_EQ (unit->getPanelHeightFactor(), 0.45f);

    // Each of the three stored values differs from its default, so a reset that skipped one of
    // them would show.
    unit->resetToDefaults();
    EXPECT_TRUE (unit->getPowerButton().getToggleState());
    EXPECT_FALSE (unit->getMinimiseButton().getToggleState());
    EXPECT_EQ (unit->getCtrlSeqTarget().getTrack(), 0);
}

TEST_F (UnitFrameFixture, CtrlSeqBoxAssignsTracksByMenuAndDrop)
{
    auto unit = makeUnit (12, 100, 500);
    juce::ValueTree fxMain ("fxmain");
    PropertyBinder binder;
    unit->bindToModel (fxMain, binder);
    auto& box = unit->getCtrlSeqTarget();
    const auto property = [&] { return (int) unit->getUnitTree().getProperty ("F_C5_0"); };

    EXPECT_EQ (box.getShownText(), "--");
    EXPECT_EQ (property(), 0);

    juce::Component handle;
    const juce::DragAndDropTarget::SourceDetails tsq5 ("tsq5", &handle, {});
    ASSERT_TRUE (box.isInterestedInDragSource (tsq5));
    box.itemDropped (tsq5);
    EXPECT_EQ (property(), 5);
    EXPECT_EQ (box.getShownText(), "5");

    // The menu offers "Clear" and the sixteen tracks, the assigned one unticked.
    const auto menu = nqtest::walk (box.buildTrackMenu());
    // Item IDs are 1000 plus the track number, with 1000 itself for "Clear". Position and track
    // therefore agree: menu[5] is Track5, the one assigned by the drop above.
    ASSERT_EQ (menu.size(), 17u);
    EXPECT_EQ (nqtest::describe ({ menu[0], menu[1], menu[16] }), "Clear:1000 Track1:1001 Track16:1016");
    EXPECT_FALSE (menu[5].ticked);

    box.handleMenuResult (menu[16].id);
    EXPECT_EQ (property(), 16);
    box.handleMenuResult (1017);
    EXPECT_EQ (property(), 16) << "results outside the menu change nothing";
    box.handleMenuResult (1000);
    EXPECT_EQ (box.getShownText(), "--");
    EXPECT_EQ (property(), 0);

    EXPECT_FALSE (box.isInterestedInDragSource ({ "LFO1", &handle, {} }));
    // Disables the whole unit, not the box: the box must refuse a drop it accepted earlier when
    // its parent is disabled.
    unit->setEnabled (false);
    EXPECT_FALSE (box.isInterestedInDragSource (tsq5));
}

TEST (FxUnitTypeTable, AllTypesInOnePlaceMatchThePrefixTable)
{
    const juce::SharedResourcePointer<UnitPrefixTable> prefixes;
    std::set<std::string> extensions;
    int offered = 0;

    for (int type = 0; type < FxUnitTypeTable::numTypes; ++type)
    {
        SCOPED_TRACE (type);
        const auto& e = FxUnitTypeTable::entry (type);
        EXPECT_EQ (juce::String (e.prefix), prefixes->getFxPrefix (type));
        EXPECT_TRUE (juce::String (e.presetExtension).startsWith (".fx"));
        // insert() reports false in second for a value already in the set, so a repeated extension
        // fails at the later type that uses it.
        EXPECT_TRUE (extensions.insert (e.presetExtension).second) << "extensions are unique";
        EXPECT_GT (e.widthFactor, 0.0f);
        offered += e.offeredInCatalogue ? 1 : 0;
    }

    EXPECT_EQ (offered, 41) << "neither the filter section's unit nor the multi-tap delay";
    EXPECT_STREQ (FxUnitTypeTable::entry (42).title, "RING MOD");
    EXPECT_STREQ (FxUnitTypeTable::entry (42).catalogueColumn, "DRIVE");
    EXPECT_STREQ (FxUnitTypeTable::entry (34).panelClass, "FC_UtilityPanl");
    EXPECT_STREQ (FxUnitTypeTable::entry (5).catalogueEntry, "MultiTap");
    // Type 42 is the last valid one. Both ends must throw instead of reading outside the table.
    EXPECT_THROW (FxUnitTypeTable::entry (43), std::out_of_range);
    EXPECT_THROW (FxUnitTypeTable::entry (-1), std::out_of_range);
}

namespace
{
    // WCAG's contrast ratio of two opaque colours (1 to 21).
    double contrast (juce::Colour a, juce::Colour b)
    {
        // Undoes the sRGB curve for each channel, then weights the channels by how bright they
        // look. Alpha is not considered, hence the demand for opaque colours.
        const auto luminance = [] (juce::Colour c)
        {
            const auto channel = [] (juce::uint8 v)
            {
                const auto s = v / 255.0;
                return s <= 0.03928 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel (c.getRed()) + 0.7152 * channel (c.getGreen()) + 0.0722 * channel (c.getBlue());
        };
        const auto la = luminance (a), lb = luminance (b);
        // The lighter colour goes on top, so the order of arguments does not matter. White against
        // black gives 1.05 / 0.05 = 21, and equal colours give 1.
        return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
    }
} // namespace

TEST (RackUnitHeader, IconsOnLightHeadersAreDarkAndReadable)
{
    juce::SharedResourcePointer<GuiColourTheme> theme;
    struct Case
    {
        int type;
        bool lightHeader;
    };
    // LFO, RND, ENV, XY, STPSQ, SHAPER, 2DLFO, MCR, GATESQ, MATH.
    for (const auto& c : { Case{ 0, false }, Case{ 8, true }, Case{ 12, false }, Case{ 16, true }, Case{ 24, false },
                           Case{ 28, true }, Case{ 32, true }, Case{ 40, false }, Case{ 48, false }, Case{ 52, true } })
    {
        SCOPED_TRACE (ModUnitTypeTable::titleOf (c.type));
        Mod_FrameOnlyPanel unit (c.type, nullptr);
        unit.setBounds (0, 0, 120, 160);
        const auto header = juce::Colour (ModUnitTypeTable::kindOf (c.type)->colourArgb);
        auto& power = unit.getPowerButton();
        const auto on = power.findColour (juce::TextButton::textColourOnId);

        // Light headers use the theme's headerIconOff colour even for the lit state; headerIconOn
        // is kept for dark headers.
        EXPECT_EQ (on, c.lightHeader ? theme->headerIconOff : theme->headerIconOn);
        EXPECT_EQ (unit.getMinimiseButton().findColour (juce::TextButton::textColourOnId), on);
        EXPECT_EQ (unit.getModDragItem().getIconColour(),
                   c.lightHeader ? theme->headerIconOff : juce::Colour (0xffb0b0b0));

        // Dark headers are done after the colour checks; the drawn icon and its switched-off
        // colour are examined on light headers only.
        if (! c.lightHeader)
            continue;

        // The lit power icon as drawn: its darkest pixels stand out from the header.
        power.setToggleState (true, juce::dontSendNotification);
        const auto image = power.createComponentSnapshot (power.getLocalBounds());
        // Starts at the lowest ratio possible, that of two equal colours.
        double best = 1.0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                best = juce::jmax (best, contrast (image.getPixelAt (x, y), header));
        EXPECT_GT (best, 4.5);

        // Switched off, the icon fades but stays distinct from the lit one.
        EXPECT_NE (power.findColour (juce::TextButton::textColourOffId), on);
    }

    // The filter unit's dark header keeps the light icons.
    juce::UndoManager undo;
    FxDataHandler fxData{ &undo };
    FX_FrameOnlyPanel filterUnit (FxUnitTypeTable::filterSectionType, fxData);
    EXPECT_EQ (filterUnit.getPowerButton().findColour (juce::TextButton::textColourOnId), theme->headerIconOn);
}
