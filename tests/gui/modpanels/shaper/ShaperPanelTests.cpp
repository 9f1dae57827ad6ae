/*
 * Runs shaper units inside the plugin's editor and checks that the unit panel, its edit window,
 * preset files and the engine agree on one curve. The curve is read in three places: pointsOf()
 * takes it from the unit's tree, played() from the record the engine plays, and
 * display.getPoints() from the small display. The window follows the unit's "w0" property with a
 * delay, so tests poll the message loop for it to appear or go. newStep() before an action keeps
 * that action apart for undo(). Each test has its own temporary preset folder.
 */
#include "gui/editor/NqMessageWindow.h"
#include "gui/modpanels/shaper/Mod_ShaperPanel.h"
#include "gui/modpanels/shaper/Shaper_AdvancedPanel.h"
#include "model/ModDataHandler.h"

#include "../../LayoutCheck.h"
#include "../../MenuWalk.h"
#include "../ModUnitFixture.h"

#include <gtest/gtest.h>

// Lives outside the unnamed namespace so that std::vector's comparison finds it through its
// argument type. It compares floats exactly, so a curve that passes through a tree, a file or the
// engine must come back without any rounding.
static bool operator== (const ShaperPoint& a, const ShaperPoint& b)
{
    return a.position == b.position && a.level == b.level && a.curvature == b.curvature;
}

namespace
{
    using Mods = juce::ModifierKeys;

    struct ShaperFixture : public nqtest::ModUnitFixture
    {
        // createTempFile() only picks an unused name; SetUp() makes the folder.
        juce::File root = juce::File::createTempFile ("nq-shapes");

        void SetUp() override
        {
            ModUnitFixture::SetUp();
            root.createDirectory();
            // The preset bar lists and looks up its files below this folder, so it has to be set
            // before a test opens the window.
            p.presetLocationMod = root.getFullPathName();
        }

        // With false, symbolic links are not followed, so only what lies in the folder itself is
        // deleted.
        void TearDown() override { root.deleteRecursively (false); }

        Plugin_MainPanel& mainPanel() { return *rig.editor->getMainPanel(); }
        // Null while no window is open. Closing a window or opening another unit's makes an
        // earlier pointer stale, so the tests ask again each time.
        Shaper_AdvancedPanel* window() { return mainPanel().getShaperEditor(); }

        // Two shaper units, 1 and 3, bound and settled.
        std::pair<Mod_ShaperPanel*, Mod_ShaperPanel*> twoShapers()
        {
            // The order string holds (type id + 1) * 10, so 290 and 310 are the units 28 and 30.
            // Type id 28 + n goes with the prefix "M_Fn_" and with shaperUnits[n]: unit 30 uses
            // "M_F2_" and record 2.
            loadOrder ("MOD:290 310");
            nqtest::runMessageLoopFor (600);
            // A unit that did not appear, or is of another type, gives a null pointer, so callers
            // assert both before use.
            return { dynamic_cast<Mod_ShaperPanel*> (content.findUnit (28)),
                     dynamic_cast<Mod_ShaperPanel*> (content.findUnit (30)) };
        }

        bool openWindow (Mod_ShaperPanel& unit)
        {
            newStep();
            click (unit.openButton);
            // The type id is compared as well, because another unit's window may still be open
            // when the click is made. The result is false if the right one has not come within a
            // second.
            return nqtest::runMessageLoopUntil (
                [&] { return window() != nullptr && window()->getTypeId() == unit.getTypeId(); }, 1000);
        }

        static juce::ValueTree shapeOf (Mod_ShaperPanel& unit)
        {
            return unit.getUnitTree().getChildWithName ("editorvt");
        }

        static std::vector<ShaperPoint> pointsOf (Mod_ShaperPanel& unit)
        {
            return ShaperShape::read (shapeOf (unit), ShaperShape::Stems::of (unit.getPrefix()));
        }

        // Does the hand-over that processBlock() does while audio runs, then returns a copy. With
        // nothing new waiting, it gives the curve taken last.
        std::vector<ShaperPoint> played (int instance)
        {
            auto& record = p.modData.shaperUnits[(size_t) instance];
            record.takeNewPoints();
            return { record.activePoints().begin(), record.activePoints().end() };
        }

        juce::File writeShapePreset (const juce::String& relativePath, const std::vector<ShaperPoint>& points)
        {
            juce::ValueTree tree ("editorvt");
            ShaperShape::write (tree, ShaperShape::Stems::of (""), points);
            auto file = root.getChildFile (relativePath);
            // A path such as "Sub/c.mshpr" needs its folder before the file can be written.
            file.getParentDirectory().createDirectory();
            ShaperShape::presetXml (tree, file.getFileNameWithoutExtension())->writeTo (file);
            return file;
        }
    };

    // Ordered curvature, level, position: the second point sits at 0.6 with level 0.9 and bend
    // 0.5.
    const std::vector<ShaperPoint> ramp{ { 0, 0.2f, 0 }, { 0.5f, 0.9f, 0.6f } };
} // namespace

TEST_F (ShaperFixture, AFreshShaperStartsFromItsResetValuesWithTheDefaultCurve)
{
    // The middle one of the units used here, so a mix-up of instance numbers would show: type id
    // 29 must lead to "SHAPER2", the prefix "M_F1_" and record 1.
    auto& unit = insert<Mod_ShaperPanel> (29);
    const auto tree = unit.getUnitTree();

    EXPECT_EQ (unit.getTitleLabel().getText(), "SHAPER2");
    EXPECT_EQ (unit.getModDragItem().getDragDescription(), "SHAPER2");
    EXPECT_EQ (unit.getPresetExtension(), ".mshpr");

    const std::pair<const char*, double> resets[] = { { "a0", 1 }, { "z0", 0 }, { "0", 0 },  { "c0", 0 }, { "w0", 0 },
                                                      { "h0", 0 }, { "i0", 0 }, { "j0", 7 }, { "j4", 0 }, { "k0", 0.5 },
                                                      { "k1", 0 }, { "f0", 0 }, { "f2", 0 }, { "g0", 1 }, { "g4", 0 } };
    for (const auto& [suffix, value] : resets)
        EXPECT_EQ ((double) tree[juce::Identifier ("M_F1_" + juce::String (suffix))], value) << suffix;

    EXPECT_EQ (pointsOf (unit), ShaperShape::defaultShape());
    EXPECT_EQ (played (1), ShaperShape::defaultShape());

    // Smooth and Output as whole percentages without a unit.
    auto& smooth = unit.ctrlStrip.knobs[0].knob;
    EXPECT_EQ (smooth.getTextFromValue (0.5), "50");
    // Cut off, not rounded: 99.9 percent reads as 99.
    EXPECT_EQ (smooth.getTextFromValue (0.999), "99");

    for (const char* suffix : { "f1", "f4", "g1", "g4", "j1", "k4" })
        EXPECT_NE (std::find (unit.getExcludedPresetSuffixes().begin(), unit.getExcludedPresetSuffixes().end(),
                              juce::String (suffix)),
                   unit.getExcludedPresetSuffixes().end())
            << suffix;
}

TEST_F (ShaperFixture, PowerOffDisablesTheBodyButDice)
{
    auto& unit = insert<Mod_ShaperPanel> (28);
    newStep();
    click (unit.getPowerButton());
    // Gives the new power state time to reach the child components before they are asked.
    nqtest::runMessageLoopFor (50);

    for (auto* c :
         std::initializer_list<juce::Component*>{ &unit.display, &unit.openButton, &unit.biButton, &unit.ctrlStrip,
                                                  &unit.positionBar, &unit.getModDragItem(), &unit.getCtrlSeqTarget() })
        EXPECT_FALSE (c->isEnabled()) << c->getName();

    EXPECT_TRUE (unit.diceButton.isEnabled());
    EXPECT_FALSE (unit.display.getCurve().isVisible()) << "the frame stays, the curve goes";
    EXPECT_TRUE (unit.display.getFrame().isVisible());
}

TEST_F (ShaperFixture, DiceRandomisesOnALeftClickAndRestoresTheDefaultOnARightClick)
{
    auto& unit = insert<Mod_ShaperPanel> (28);

    click (unit.diceButton);
    const auto random = pointsOf (unit);
    // The default curve has two points, so four or more cannot be mistaken for it.
    EXPECT_GE (random.size(), 4u);
    EXPECT_EQ (played (0), random) << "the engine takes the new curve";
    EXPECT_EQ (unit.display.getPoints(), random);

    // The click itself carries no mouse button; the handler finds it in this global of JUCE. It
    // has to be cleared right after, or later clicks would count as right-clicks too.
    juce::ModifierKeys::currentModifiers = Mods (Mods::rightButtonModifier);
    click (unit.diceButton);
    juce::ModifierKeys::currentModifiers = Mods();
    EXPECT_EQ (pointsOf (unit), ShaperShape::defaultShape());
    EXPECT_EQ (played (0), ShaperShape::defaultShape());
}

TEST_F (ShaperFixture, OpenShowsTheWindowAndCloseHidesItInOneUndoStep)
{
    auto& unit = insert<Mod_ShaperPanel> (28);
    ASSERT_TRUE (openWindow (unit));

    // The open window takes over from the unit's small display and dice, and covers the place of
    // the filter section.
    EXPECT_FALSE (unit.display.isVisible());
    EXPECT_FALSE (unit.diceButton.isVisible());
    EXPECT_FALSE (mainPanel().getFilterSection().isVisible());
    EXPECT_EQ (window()->getBounds(), mainPanel().getOverlayBounds());
    EXPECT_EQ (window()->pointEditor.getNumPoints(), 2);

    // A new undo step, so that the undo below takes back the closing but not the opening before
    // it.
    newStep();
    click (window()->closeButton);
    // The click only switches "w0" off; the window goes later, so it is waited for.
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return window() == nullptr; }, 1000));
    EXPECT_FALSE ((bool) unit.getUnitTree()["M_F0_w0"]);
    EXPECT_FALSE (unit.openButton.getToggleState());
    EXPECT_TRUE (unit.display.isVisible());
    EXPECT_TRUE (mainPanel().getFilterSection().isVisible());

    undo();
    EXPECT_TRUE ((bool) unit.getUnitTree()["M_F0_w0"]) << "one undo step reopens it";
    // The undo changes only the property, and the window has to follow it just as it follows a
    // click.
    EXPECT_TRUE (nqtest::runMessageLoopUntil ([&] { return window() != nullptr; }, 1000));
}

TEST_F (ShaperFixture, OpeningAnotherShapersWindowSwitchesTheFirstOneOff)
{
    auto [first, third] = twoShapers();
    ASSERT_TRUE (first != nullptr && third != nullptr);

    ASSERT_TRUE (openWindow (*first));
    auto* firstWindow = window();
    // Asks for the window of the unit that already has it. The pointer must stay the same, since a
    // rebuilt window would lose what is being edited in it.
    mainPanel().openShaperEditor (28, first->getUnitTree());
    EXPECT_EQ (window(), firstWindow) << "the same unit keeps its window";

    ASSERT_TRUE (openWindow (*third));
    // Opening the third unit's window switches "w0" of the first one off. These 100 ms let that
    // change be handled while the new window is already showing, which is when it could wrongly be
    // closed.
    nqtest::runMessageLoopFor (100);
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (window()->getTypeId(), 30) << "the first unit's switch-off does not close the new window";
    EXPECT_FALSE ((bool) first->getUnitTree()["M_F0_w0"]);
    EXPECT_FALSE (first->openButton.getToggleState());
    EXPECT_TRUE (first->display.isVisible());
    EXPECT_FALSE (mainPanel().getFilterSection().isVisible());
}

TEST_F (ShaperFixture, InitializeWithTheWindowOpenClosesItAndPlaysTheDefaultCurve)
{
    auto& unit = insert<Mod_ShaperPanel> (28);
    ASSERT_TRUE (openWindow (unit));
    // triggerClick() is handled later by the message loop, and the curve reaches the tree after
    // that, hence the wait.
    window()->presetBar.diceButton.triggerClick();
    nqtest::runMessageLoopFor (200);
    // Makes sure there is a changed curve to reset; otherwise the checks at the end would hold
    // without any initialising.
    ASSERT_NE (pointsOf (unit), ShaperShape::defaultShape());

    newStep();
    // Passes the menu's result in directly, so no popup has to be opened.
    unit.handleUnitMenuResult (NqRackUnitPanelBase::initializeItem);
    nqtest::runMessageLoopFor (200);

    EXPECT_EQ (window(), nullptr);
    EXPECT_FALSE ((bool) unit.getUnitTree()["M_F0_w0"]);
    EXPECT_TRUE (unit.display.isVisible());
    EXPECT_TRUE (mainPanel().getFilterSection().isVisible());
    EXPECT_EQ (pointsOf (unit), ShaperShape::defaultShape());
    EXPECT_EQ (unit.display.getPoints(), ShaperShape::defaultShape());
    EXPECT_EQ (played (0), ShaperShape::defaultShape());
}

TEST_F (ShaperFixture, AStateSavedWithTheWindowOpenOpensItAgain)
{
    loadOrder ("");
    // The unit's tree is filled while the rack is empty, so the panel finds "w0" already on when
    // it is built, as after loading a session.
    auto unitTree = p.modMainTree.getOrCreateChildWithName ("M_F0_", nullptr);
    unitTree.setProperty ("M_F0_w0", true, nullptr);

    loadOrder ("MOD:290");
    // Well inside the half second, so the window must still be missing; the poll after it allows
    // another full second.
    nqtest::runMessageLoopFor (300);
    EXPECT_EQ (window(), nullptr) << "not before half a second";
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return window() != nullptr; }, 1000));
    EXPECT_EQ (window()->getTypeId(), 28);

    // A rack rebuilt without the unit (a state load) takes its window away.
    loadOrder ("");
    EXPECT_EQ (window(), nullptr);
    EXPECT_TRUE (mainPanel().getFilterSection().isVisible());
}

// The window's add/delete gesture is the unit's own property: a saved
// session opens with the gesture the user chose.
TEST_F (ShaperFixture, TheWindowsAddDeleteGestureSurvivesASavedState)
{
    auto& unit = insert<Mod_ShaperPanel> (28);
    ASSERT_TRUE (openWindow (unit));
    newStep();
    // Written to the tree as a widget would do it, through the undo manager.
    unit.getUnitTree().setProperty ("M_F0_v0", 1.0, &undoManager()); // "Right-click"
    nqtest::runMessageLoopFor (150);

    juce::MemoryBlock state;
    p.getStateInformation (state);
    // A second processor shares nothing with the first, so the value can only arrive through the
    // memory block.
    auto fresh = std::make_unique<NQVantorAudioProcessor>();
    fresh->setStateInformation (state.getData(), (int) state.getSize());

    const auto loaded = fresh->modMainTree.getChildWithName ("M_F0_");
    ASSERT_TRUE (loaded.isValid());
    EXPECT_EQ ((double) loaded["M_F0_v0"], 1.0);
}

// Unit presets carry the curve; loading one takes only the curve.
TEST_F (ShaperFixture, UnitPresetsMoveOnlyTheCurveBetweenUnits)
{
    auto [first, third] = twoShapers();
    ASSERT_TRUE (first != nullptr && third != nullptr);

    // A fixed seed gives the same levels on every run.
    juce::Random random (5);
    std::vector<ShaperPoint> many;
    // Twelve points at 0, 1/12, 2/12 and so on up to 11/12. Numbering starts at 1, so this brings
    // in two-digit names such as "x10" and "c12".
    for (int i = 0; i < 12; ++i)
        many.push_back ({ 0.0f, random.nextFloat(), (float) i / 12.0f });
    auto firstShape = shapeOf (*first);
    ShaperShape::write (firstShape, ShaperShape::Stems::of ("M_F0_"), many);
    // The two units get different values on purpose. The preset will hold 0.9 for "k0", so 0.2
    // surviving in the third unit proves that only the curve was taken.
    first->getUnitTree().setProperty ("M_F0_k0", 0.9, nullptr);
    third->getUnitTree().setProperty ("M_F2_k0", 0.2, nullptr);
    third->getUnitTree().setProperty ("M_F2_c0", 1, nullptr);

    const auto xml = first->createPresetTree ("many");
    EXPECT_EQ (xml->getStringAttribute ("presetname"), "many");
    // An XML attribute name cannot start with a digit, so the property with the suffix "0" appears
    // as "_0".
    EXPECT_TRUE (xml->hasAttribute ("_0") && xml->hasAttribute ("k0"));
    const auto* curve = xml->getChildByName ("editorvt");
    ASSERT_NE (curve, nullptr);
    EXPECT_TRUE (curve->hasAttribute ("x10") && curve->hasAttribute ("c12"));

    third->applyPresetTree (juce::ValueTree::fromXml (*xml));
    EXPECT_EQ (pointsOf (*third), many);
    // The attribute "x12" of the file has become a property with the prefix of the receiving unit.
    EXPECT_TRUE (shapeOf (*third).hasProperty ("M_F2_s_x12"));
    EXPECT_EQ (played (2), many);
    EXPECT_EQ (third->display.getPoints(), many);
    EXPECT_EQ ((double) third->getUnitTree()["M_F2_k0"], 0.2) << "only the curve";
    EXPECT_EQ ((int) third->getUnitTree()["M_F2_c0"], 1);

    // A broken curve leaves the unit's own.
    auto broken = juce::ValueTree::fromXml (*xml);
    // Puts point 1 at 0.5, beyond point 2 at 1/12, so the positions no longer ascend.
    broken.getChildWithName ("editorvt").setProperty ("x1", 0.5, nullptr);
    third->applyPresetTree (broken);
    EXPECT_EQ (pointsOf (*third), many);
}

TEST_F (ShaperFixture, ThePresetBarListsSubFoldersFirstAndStepsWithWrapping)
{
    // Created out of order and in mixed case, so the menu has to sort: "A" comes before "b"
    // whatever their case.
    writeShapePreset ("b.mshpr", ramp);
    writeShapePreset ("A.mshpr", ramp);
    writeShapePreset ("Sub/c.mshpr", ramp);
    root.getChildFile ("Empty").createDirectory();
    root.getChildFile ("notes.txt").replaceWithText ("x");

    auto& unit = insert<Mod_ShaperPanel> (28);
    ASSERT_TRUE (openWindow (unit));
    auto& bar = window()->presetBar;

    // Square brackets hold a folder's content, the number is the item's id and a star marks the
    // current preset. Ids run in menu order through the folders, so "c" is 1. The empty folder is
    // listed, the text file is not.
    EXPECT_EQ (nqtest::describe (nqtest::walk (bar.buildPresetMenu())), "Empty[] Sub[c:1] A:2 b:3");
    EXPECT_EQ (bar.findNeighbourPreset (true), 1) << "no current preset: forwards is the first";
    EXPECT_EQ (bar.findNeighbourPreset (false), 3) << "and backwards the last";

    // Menu ids start at 1 but this index starts at 0, so 1 loads "A", whose id is 2.
    bar.loadPresetAt (1);
    EXPECT_EQ (bar.getCurrentPresetPath(), root.getChildFile ("A.mshpr").getFullPathName());
    EXPECT_EQ (nqtest::describe (nqtest::walk (bar.buildPresetMenu())), "Empty[] Sub[c:1] A:2* b:3");

    const auto name = [&] { return juce::File (bar.getCurrentPresetPath()).getFileName(); };
    // The steps go by id: from A (2) to b (3), round to c (1), and then backwards to b (3) again.
    bar.stepPreset (true);
    EXPECT_EQ (name(), "b.mshpr");
    bar.stepPreset (true);
    EXPECT_EQ (name(), "c.mshpr") << "wraps to the first";
    bar.stepPreset (false);
    EXPECT_EQ (name(), "b.mshpr") << "wraps to the last";
}

TEST_F (ShaperFixture, ShapePresetsRoundTripBetweenUnitsAndRefusedFilesChangeNothing)
{
    auto [first, third] = twoShapers();
    ASSERT_TRUE (first != nullptr && third != nullptr);

    ASSERT_TRUE (openWindow (*first));
    window()->presetBar.diceButton.triggerClick();
    nqtest::runMessageLoopFor (200);
    const auto drawn = pointsOf (*first);

    // The ending is added to the full name, not put in place of ".txt". The stored preset name
    // drops only the added part and stays "wave.txt".
    window()->presetBar.writeChosenFile (root.getChildFile ("wave.txt"));
    const auto file = root.getChildFile ("wave.txt.mshpr");
    ASSERT_TRUE (file.existsAsFile());
    const auto xml = juce::parseXML (file);
    EXPECT_EQ (xml->getTagName(), "editorvt");
    EXPECT_EQ (xml->getStringAttribute ("presetname"), "wave.txt");

    ASSERT_TRUE (openWindow (*third));
    // Taken after the third unit's window has opened, because the bar belongs to the window and
    // the first one is gone.
    auto& bar = window()->presetBar;
    // Building the menu also fills the path list that loadPresetAt() picks from, so it has to come
    // first.
    bar.buildPresetMenu();
    ASSERT_EQ (bar.getPresetPaths().size(), 1u);
    bar.loadPresetAt (0);
    EXPECT_EQ (bar.getCurrentPresetPath(), file.getFullPathName());
    EXPECT_EQ (pointsOf (*third), drawn);
    nqtest::runMessageLoopFor (200);
    EXPECT_EQ (played (2), drawn) << "the engine plays the loaded shape";

    // A hostile file (nested beyond the reader's limit) and a shape with a
    // phantom point: refused, the shape and the current preset stay.
    auto hostile = root.getChildFile ("deep.mshpr");
    hostile.replaceWithText ("<editorvt>" + juce::String::repeatedString ("<a>", 100000) +
                             juce::String::repeatedString ("</a>", 100000) + "</editorvt>");
    auto phantom = writeShapePreset ("phantom.mshpr", ramp);
    auto phantomXml = juce::parseXML (phantom);
    // A level for point 40 in a curve of two points, without a position or bend to go with it.
    phantomXml->setAttribute ("y40", 0.5);
    phantomXml->writeTo (phantom);

    for (const auto& refused : { hostile, phantom })
    {
        SCOPED_TRACE (refused.getFileName().toStdString());
        // Both files were written after the last listing, so the list is built again before they
        // are looked up.
        bar.buildPresetMenu();
        const auto& paths = bar.getPresetPaths();
        const auto at = std::find (paths.begin(), paths.end(), refused.getFullPathName()) - paths.begin();
        // std::find() gives the end when the path is missing, which makes the index equal to the
        // size; loading with that would be out of range.
        ASSERT_LT (at, (long) paths.size());
        bar.loadPresetAt ((int) at);
        EXPECT_EQ (pointsOf (*third), drawn);
        EXPECT_EQ (bar.getCurrentPresetPath(), file.getFullPathName()) << "Overwrite still writes the last good one";
    }

    auto* message = dynamic_cast<NqMessageWindow*> (rig.editor->getMessageWindow());
    ASSERT_NE (message, nullptr) << "the hostile file is refused in words";

    // "Overwrite" writes the current preset.
    window()->presetBarDice (false);
    // The dice in the bar has drawn another curve; it has to be in the unit's tree before it is
    // saved.
    nqtest::runMessageLoopFor (200);
    bar.savePreset (ShaperEditCtrlPanel::overwrite);
    // Read back from disk. Matching the unit's present curve shows that the file was written
    // again.
    EXPECT_EQ (ShaperShape::fromPreset (juce::ValueTree::fromXml (*juce::parseXML (file))), pointsOf (*third));
}

TEST_F (ShaperFixture, AnEditInTheWindowReachesTheEngineThroughTheProcessor)
{
    auto& unit = insert<Mod_ShaperPanel> (28);
    // The rack's order has to be settled before the processor is prepared, so that the engine runs
    // with the shaper in it.
    ASSERT_TRUE (orderBecomes ("MOD:290"));
    p.setRateAndBufferSizeDetails (48000.0, 256);
    p.prepareToPlay (48000.0, 256);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return p.isReadyToProcess(); }, 2000));
    ASSERT_TRUE (openWindow (unit));

    // Point 2 dragged down to the bottom.
    auto& editor = window()->pointEditor;
    auto& point = editor.getPoint (1);
    const auto local = point.getLocalBounds().getCentre().toFloat();
    // One full editor height below the point's centre is past the lower edge from wherever the
    // point starts, so the level is held at exactly 0.
    const auto bottom = juce::Point<float> (local.x, local.y + (float) editor.getHeight());
    point.mouseDown (nqtest::mouseEventOn (point, Mods (Mods::leftButtonModifier), local, local));
    point.mouseDrag (nqtest::mouseEventOn (point, Mods (Mods::leftButtonModifier), bottom, local, true));
    point.mouseUp (nqtest::mouseEventOn (point, {}, bottom, local, true));
    ASSERT_EQ (point.position.y, 0.0f);

    nqtest::runMessageLoopFor (200);
    EXPECT_EQ ((double) shapeOf (unit)["M_F0_s_y2"], 0.0) << "written to the unit";

    juce::AudioBuffer<float> buffer (3, 256);
    juce::MidiBuffer midi;
    auto& record = p.modData.shaperUnits[0];
    // Plays the host's part by calling processBlock() between turns of the message loop. The flag
    // falls when the engine takes the new list, which need not happen in the first block.
    ASSERT_TRUE (nqtest::runMessageLoopUntil (
        [&]
        {
            buffer.clear();
            p.processBlock (buffer, midi);
            return ! record.hasNewPoints();
        },
        2000))
        << "the engine took the shape";
    // No takeNewPoints() here, unlike in played(): processBlock() has to have done it.
    EXPECT_EQ (record.activePoints().size, 2);
    EXPECT_EQ (record.activePoints()[1].level, 0.0f);
    p.releaseResources();
}

TEST_F (ShaperFixture, TheWindowLaysOutInsideItselfAtEverySize)
{
    auto& unit = insert<Mod_ShaperPanel> (28);
    ASSERT_TRUE (openWindow (unit));

    const auto faults = nqtest::layoutFaults (*window());
    EXPECT_TRUE (faults.isEmpty()) << faults.joinIntoString ("\n");

    // With no room at all, subtracting margins could give negative sizes; the children must stop
    // at zero.
    window()->setBounds (0, 0, 0, 0);
    for (auto* child : window()->getChildren())
        EXPECT_TRUE (child->getWidth() >= 0 && child->getHeight() >= 0);

    // The option: a click on the other button writes "v0" once and the
    // editor adds by right-click at once; an undo goes back within 100 ms.
    window()->setBounds (mainPanel().getOverlayBounds());
    auto& option = window()->addDeleteOption;
    newStep();
    option.buttons[1].triggerClick();
    // Shorter than the 100 ms in which an undo is picked up, so the editor has to take the new
    // mode from the click itself.
    nqtest::runMessageLoopFor (30);
    EXPECT_EQ ((int) unit.getUnitTree()["M_F0_v0"], 1);
    EXPECT_EQ (window()->pointEditor.addMode, 1);

    undo();
    // The undo reaches the editor only through the property, so the mode is waited for, with room
    // to spare.
    EXPECT_TRUE (nqtest::runMessageLoopUntil ([&] { return window()->pointEditor.addMode == 0; }, 300));
    EXPECT_TRUE (option.buttons[0].getToggleState());
}
