#include "gui/editor/racks/FX_FrameOnlyPanel.h"
#include "gui/fxpanels/filterdrivepitch/FX_MainFilterPanel.h"
#include "gui/editor/racks/FxUnitTypeTable.h"
#include "model/FxDataHandler.h"
#include "model/PropertyBinder.h"
#include "model/UnitPrefixTable.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    struct UnitFrameFixture : public ::testing::Test
    {
        juce::UndoManager undo;
        FxDataHandler fxData { &undo };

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
    EXPECT_EQ (unit->getBodyArea(), juce::Rectangle<int> (64, 0, 36, 500));
    EXPECT_EQ (unit->getPowerButton().getBounds(), juce::Rectangle<int> (1, 11, 62, 62));
    EXPECT_EQ (unit->getMinimiseButton().getBounds(), juce::Rectangle<int> (1, 90, 62, 62));
    EXPECT_EQ (unit->getCtrlSeqTarget().getBounds(), juce::Rectangle<int> (1, 427, 62, 62));
    // Effect units have no drag item: the title reaches down to the CTRL SEQ box.
    EXPECT_EQ (unit->getTitleLabel().getBounds(), juce::Rectangle<int> (1, 152 + 12, 62, 427 - 12 - 164));
    EXPECT_FALSE (unit->getModDragItem().isVisible());
    EXPECT_EQ (unit->getBackground().getBounds(), juce::Rectangle<int> (0, 0, 100, 500));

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
    EXPECT_EQ (tiny->getHeaderArea().getWidth(), 7.0f);
    EXPECT_EQ (tiny->getPowerButton().getBounds(), juce::Rectangle<int> (0, 1, 7, 7));
}

TEST_F (UnitFrameFixture, MinimisedUnitIsOneOutlinedShapeWithTheSameButtons)
{
    const auto unit = makeUnit (12, 17, 500);
    const auto powerBefore = unit->getPowerButton().getBounds();
    const auto bodyBefore = unit->getBodyArea();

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

    const auto eventAt = [&] (float x, float y, int heldMs) {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, {}, 0.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, unit.get(), unit.get(), now, { x, y },
                                 now - juce::RelativeTime::milliseconds (heldMs), 1, true);
    };

    EXPECT_TRUE (unit->canStartUnitDragAt (eventAt (10, 200, 100)));
    EXPECT_FALSE (unit->canStartUnitDragAt (eventAt (10, 200, 20))) << "too soon after the press";
    EXPECT_FALSE (unit->canStartUnitDragAt (eventAt (70, 200, 100))) << "in the body";
    EXPECT_FALSE (unit->canStartUnitDragAt (eventAt (10, 440, 100))) << "in the bottom square";
}

TEST_F (UnitFrameFixture, UnitMenuOffersPresetsInitializeAndDeleteExceptOnTheFilterUnit)
{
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

    const auto callback = NqRackUnitPanelBase::unitMenuCallback (*unit);
    callback (NqRackUnitPanelBase::initializeItem);
    EXPECT_EQ ((int) unit->getUnitTree().getProperty ("F_C0_0"), 0) << "while the unit lives, Initialize resets it";

    unit->getUnitTree().setProperty ("F_C0_0", 5, nullptr);
    unit.reset();
    callback (NqRackUnitPanelBase::initializeItem);
    callback (NqRackUnitPanelBase::deleteItem);
    nqtest::runMessageLoopFor (20);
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

    EXPECT_EQ (unit->getUnitTree(), stored);
    EXPECT_FALSE (unit->getPowerButton().getToggleState());
    EXPECT_TRUE (unit->getMinimiseButton().getToggleState());
    EXPECT_EQ (unit->getCtrlSeqTarget().getTrack(), 3);
    EXPECT_EQ (unit->getTitleLabel().getText(), "HAAS");
    EXPECT_EQ (unit->getPresetExtension(), ".fxhaas");
    EXPECT_FLOAT_EQ (unit->getPanelHeightFactor(), 0.45f);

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

    box.handleMenuResult (1016);
    EXPECT_EQ (property(), 16);
    box.handleMenuResult (1017);
    EXPECT_EQ (property(), 16) << "results outside the menu change nothing";
    box.handleMenuResult (1000);
    EXPECT_EQ (box.getShownText(), "--");
    EXPECT_EQ (property(), 0);

    EXPECT_FALSE (box.isInterestedInDragSource ({ "LFO1", &handle, {} }));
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
        EXPECT_TRUE (extensions.insert (e.presetExtension).second) << "extensions are unique";
        EXPECT_GT (e.widthFactor, 0.0f);
        offered += e.offeredInCatalogue ? 1 : 0;
    }

    EXPECT_EQ (offered, 41) << "neither the filter section's unit nor the multi-tap delay";
    EXPECT_STREQ (FxUnitTypeTable::entry (42).title, "RING MOD");
    EXPECT_STREQ (FxUnitTypeTable::entry (42).catalogueColumn, "DRIVE");
    EXPECT_STREQ (FxUnitTypeTable::entry (34).panelClass, "FC_UtilityPanl");
    EXPECT_STREQ (FxUnitTypeTable::entry (5).catalogueEntry, "MultiTap");
    EXPECT_THROW (FxUnitTypeTable::entry (43), std::out_of_range);
    EXPECT_THROW (FxUnitTypeTable::entry (-1), std::out_of_range);
}
