/*
 * Runs a real processor and editor without a host and checks how window size, stored scale, look,
 * command messages and dropped files behave. Most tests open the editor through openEditor and
 * read the outcome from three places: the component's bounds and transform, the processor's value
 * trees, and the settings file on disk. The scale in that file is the state the tests share, so
 * the fixture deletes it around each of them. Changes that reach the editor by timer or posted
 * message need the message loop to run before they can be seen. The processor is declared before
 * its editor so that the editor is destroyed first.
 */
#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/lookandfeel/EmbeddedTypefaces.h"
#include "gui/lookandfeel/GuiColourTheme.h"
#include "gui/lookandfeel/NqCLAF_Base.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/HeadlessJuce.h"
#include "gui/OnScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
    // Asks a temporary settings object for the path, so the tests touch the same file that the
    // processor and editor use.
    juce::File settingsFile()
    {
        return PluginSettingState().getSettingsFileLocation();
    }

    // Writes the stored scale as the settings file's text, as a user or an
    // older version may have left it.
    void storeScaleText (const juce::String& text)
    {
        juce::PropertiesFile file (settingsFile(), PluginSettingState::getSettingsFileOptions());
        file.setValue ("window_scalefactor", text);
        // A failed assertion returns from this helper only. The calling test carries on with the
        // failure recorded.
        ASSERT_TRUE (file.save());
    }

    // Opens the file afresh on each call, so the result is what has been written to disk and not a
    // value still held in memory. A missing key gives -1, which no test expects as a scale.
    double storedScale()
    {
        juce::PropertiesFile file (settingsFile(), PluginSettingState::getSettingsFileOptions());
        return file.getDoubleValue ("window_scalefactor", -1.0);
    }

    // Hands ownership of the editor to the caller. While an editor is active, createEditorIfNeeded
    // returns that same object, so calling this twice without closing the first would give two
    // owners of one editor. An editor of another type comes back as null.
    std::unique_ptr<NQVantorAudioProcessorEditor> openEditor (NQVantorAudioProcessor& p)
    {
        auto* editor = dynamic_cast<NQVantorAudioProcessorEditor*> (p.createEditorIfNeeded());
        return std::unique_ptr<NQVantorAudioProcessorEditor> (editor);
    }

    // The editor records the command messages it receives.
    class RecordingEditor : public NQVantorAudioProcessorEditor
    {
    public:
        using NQVantorAudioProcessorEditor::NQVantorAudioProcessorEditor;

        // Notes the id first and then forwards it, so a test sees both the message and the
        // editor's normal reaction to it.
        void handleCommandMessage (int commandId) override
        {
            commands.push_back (commandId);
            NQVantorAudioProcessorEditor::handleCommandMessage (commandId);
        }

        // Ids in order of arrival. Tests clear it between steps to tell one message from the next.
        std::vector<int> commands;
    };

    // Replaces only the editor factory, so createEditorIfNeeded builds the recording editor while
    // the rest of the processor works as usual.
    class RecordingProcessor : public NQVantorAudioProcessor
    {
    public:
        juce::AudioProcessorEditor* createEditor() override
        {
            // Shared values 0 and 2 are the processor's own signals. Values 1 and 3 are fresh ones
            // here, so what is written to them does not carry over to a later editor of this
            // class.
            return new RecordingEditor (*this, filterData, modData, fxData, seqData, getScopeFifo(),
                                        { getModRackSignal(), {}, getActiveSourceSignal(), {} }, canUndo, canRedo,
                                        propertyBinder, mainTree);
        }
    };

    // The stored scale outlives processors and editors. Deleting the file before a test gives it
    // the 100 % start, and deleting it afterwards keeps its last size from reaching the next one.
    struct EditorFixture : public ::testing::Test
    {
        void SetUp() override { settingsFile().deleteFile(); }
        void TearDown() override { settingsFile().deleteFile(); }
    };
}

TEST_F (EditorFixture, OpensAtTheStoredScaleOrAt100PercentWhenItIsNoUsableScale)
{
    // The expected size is 1160 x 760 times the scale in use: "1.5" gives 1740 x 1140, and "0.2"
    // is raised to 0.4 and gives 464 x 304. Text that is not a number, zero, negatives and values
    // above 4 all open at 1160 x 760.
    struct Case { const char* stored; int width, height; };
    for (const auto& c : { Case { "1", 1160, 760 }, Case { "1.5", 1740, 1140 }, Case { "0.5", 580, 380 },
                           Case { "0.2", 464, 304 }, // raised to 0.4, below the drag limits
                           Case { "4", 4640, 3040 }, Case { "6", 1160, 760 }, Case { "100", 1160, 760 },
                           Case { "-2", 1160, 760 }, Case { "0", 1160, 760 }, Case { "nan", 1160, 760 },
                           Case { "inf", 1160, 760 }, Case { "1e999", 1160, 760 }, Case { "abc", 1160, 760 },
                           Case { "", 1160, 760 } })
    {
        SCOPED_TRACE (c.stored);
        // Written before the processor and the editor exist, so neither can have picked up an
        // earlier scale.
        storeScaleText (c.stored);
        auto owner = std::make_unique<NQVantorAudioProcessor>();
        const auto editor = openEditor (*owner);
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);

        // The content is always laid out at base size and scaled.
        auto* panel = editor->getMainPanel();
        ASSERT_NE (panel, nullptr);
        EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 1160, 760));
        // Both axes are compared with the width's ratio, so a content stretched in one direction
        // would fail.
        EXPECT_NEAR (panel->getTransform().mat00, c.width / 1160.0f, 1.0e-6f);
        EXPECT_NEAR (panel->getTransform().mat11, c.width / 1160.0f, 1.0e-6f);
    }
}

TEST (EditorScale, OpeningScaleRule)
{
    // Scales up to and including 4 pass and small positive ones are raised to 0.4. Too large a
    // scale is not cut down to the limit: 4.5 gives 1, not 4.
    EXPECT_EQ (NQVantorAudioProcessorEditor::openingScale (1.25f), 1.25f);
    EXPECT_EQ (NQVantorAudioProcessorEditor::openingScale (0.1f), 0.4f);
    EXPECT_EQ (NQVantorAudioProcessorEditor::openingScale (4.0f), 4.0f);
    for (auto unusable : { 4.5f, -1.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
        EXPECT_EQ (NQVantorAudioProcessorEditor::openingScale (unusable), 1.0f) << unusable;
}

// The corner reaches every size the menu offers, down to its 50 %.
TEST_F (EditorFixture, ResizeLimitsKeepTheAspectBetween50And400Percent)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>();
    const auto editor = openEditor (*owner);
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    // The limits are the base size times 0.5 and times 4: 1160 becomes 580 and 4640, 760 becomes
    // 380 and 3040.
    EXPECT_EQ (constrainer->getMinimumWidth(), 580);
    EXPECT_EQ (constrainer->getMinimumHeight(), 380);
    EXPECT_EQ (constrainer->getMaximumWidth(), 4640);
    EXPECT_EQ (constrainer->getMaximumHeight(), 3040);
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), 1160.0 / 760.0, 1.0e-6);
    EXPECT_TRUE (editor->isResizable());

    // Sizes outside the limits end at the nearest limit. Where the shape is wrong the width leads:
    // 2320 x 760 keeps its width and gets the height 2320 * 760 / 1160 = 1520.
    struct Case { int width, height; int expectedWidth, expectedHeight; };
    for (const auto& c : { Case{ 1276, 836, 1276, 836 }, Case{ 100, 60, 580, 380 }, Case{ 580, 380, 580, 380 },
                           Case{ 638, 418, 638, 418 }, Case{ 9000, 6000, 4640, 3040 }, Case{ 2320, 760, 2320, 1520 } })
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        // This call goes through the constrainer. A plain setSize would apply the size as given
        // and test nothing here.
        editor->setBoundsConstrained ({ 0, 0, c.width, c.height });
        EXPECT_EQ (editor->getWidth(), c.expectedWidth);
        // The height is derived from the width by the aspect ratio, so rounding may move it by a
        // pixel.
        EXPECT_NEAR (editor->getHeight(), c.expectedHeight, 1);
    }
}

TEST_F (EditorFixture, DraggingTheCornerStoresTheScaleWhenTheDragEnds)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>();
    const auto editor = openEditor (*owner);
    ASSERT_EQ (storedScale(), 1.0);

    // The corner is a child that JUCE adds to a resizable editor, so it is looked up by its type.
    juce::Component* corner = nullptr;
    for (auto* child : editor->getChildren())
        if (dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr)
            corner = child;
    ASSERT_NE (corner, nullptr);

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Builds a left-button event on the corner. The corner resizes by the distance between the
    // current and the down position, so both have to be given.
    const auto event = [&] (juce::Point<float> position, juce::Point<float> downPosition) {
        return juce::MouseEvent (source, position, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, corner, corner, juce::Time::getCurrentTime(), downPosition,
                                 juce::Time::getCurrentTime(), 1, false);
    };

    const juce::Point<float> start (5.0f, 5.0f);
    // The press must come first, because the corner takes the bounds it resizes from at that
    // moment. The drag then adds 580 to the width: 1160 + 580 = 1740, which is 1.5 times the base.
    corner->mouseDown (event (start, start));
    corner->mouseDrag (event (start + juce::Point<float> (580.0f, 0.0f), start));

    // 150 % wide; the height follows the aspect.
    EXPECT_EQ (editor->getWidth(), 1740);
    EXPECT_EQ (editor->getHeight(), 1140);
    // The processor's scale follows the drag live, while the file keeps the old value until the
    // button is released.
    EXPECT_FLOAT_EQ (owner->windowScaleFactor, 1.5f);
    EXPECT_EQ (storedScale(), 1.0) << "nothing is written while the drag goes on";

    // The release is made at the last drag position, so the size stays the same and only the
    // storing is new.
    corner->mouseUp (event (start + juce::Point<float> (580.0f, 0.0f), start));
    EXPECT_DOUBLE_EQ (storedScale(), 1.5);
    EXPECT_NEAR (editor->getMainPanel()->getTransform().mat00, 1.5f, 1.0e-6f);
}

TEST_F (EditorFixture, OtherSizeChangesAreStoredOnceTheySettle)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>();
    const auto editor = openEditor (*owner);

    // No mouse release marks the end of such a change, so the scale reaches the file only after a
    // delay and the test has to run the message loop. 870 / 1160 is exactly 0.75, which allows the
    // plain comparison.
    editor->setSize (870, 570); // the host's own resizing: 75 %
    EXPECT_FLOAT_EQ (owner->windowScaleFactor, 0.75f);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([] { return storedScale() == 0.75; }, 10000));

    // The main menu's sizes store at once.
    editor->setWindowScale (1.2f);
    // 1160 * 1.2 = 1392 and 760 * 1.2 = 912.
    EXPECT_EQ (editor->getWidth(), 1392);
    EXPECT_EQ (editor->getHeight(), 912);
    // Read without running the message loop, so a delayed write would fail here. The tolerance is
    // needed because 1.2 has no exact float value.
    EXPECT_NEAR (storedScale(), 1.2, 1.0e-6);

    editor->resetWindowSize();
    EXPECT_EQ (editor->getWidth(), 1160);
}

TEST_F (EditorFixture, ClosingStoresTheWindowSizeAndScale)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>();
    {
        // The scope closes the editor before the message loop has run, so the delayed store cannot
        // have written the scale. The value found below comes from the closing itself.
        const auto editor = openEditor (*owner);
        editor->setSize (580, 380);
    }
    EXPECT_DOUBLE_EQ (storedScale(), 0.5);
    // The size is kept in the processor, which outlives the editor, and the next editor of the
    // same processor starts from it.
    EXPECT_EQ (owner->windowWidth, 580);
    EXPECT_EQ (owner->windowHeight, 380);

    // The next editor opens at that size.
    const auto editor = openEditor (*owner);
    EXPECT_EQ (editor->getWidth(), 580);
}

TEST_F (EditorFixture, AHostImposedSizeOffTheAspectKeepsTheContentWholeAndStoresOnlyItsSize)
{
    // Colour 0 of the theme is what the editor must paint where the scaled content leaves the
    // window uncovered.
    const juce::Colour panelBackground = juce::SharedResourcePointer<GuiColourTheme>()->getColour (0);

    // The window the host gives, the content's scale and where it sits, and
    // the band pixels that show beside it.
    struct Case { int width, height; float scale; int x, y, contentWidth, contentHeight; std::vector<juce::Point<int>> band; };
    // The scale is the smaller of the two ratios, and the rest is split evenly. For 1500 x 1100
    // that is 1500 / 1160 = 1.293, a content height of about 982.8 and a top band of (1100 -
    // 982.8) / 2, about 59. For 2000 x 800 the height decides: 800 / 760 gives a width of about
    // 1221 and side bands of about 389.
    const std::vector<Case> cases {
        { 1500, 1100, 1500.0f / 1160.0f, 0, 59, 1500, 982, { { 750, 2 }, { 750, 1097 }, { 3, 30 } } }, // too tall
        { 2000, 800, 800.0f / 760.0f, 389, 0, 1221, 800, { { 2, 400 }, { 1997, 400 }, { 200, 797 } } }, // too wide
        { 1160, 760, 1.0f, 0, 0, 1160, 760, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        // The case before stored its own scale, which would otherwise set the opening size of this
        // one.
        settingsFile().deleteFile();
        auto owner = std::make_unique<NQVantorAudioProcessor>();
        {
            const auto editor = openEditor (*owner);
            editor->setBounds (0, 0, c.width, c.height); // as a host's wrapper sizes it, unconstrained

            const auto& transform = editor->getMainPanel()->getTransform();
            EXPECT_NEAR (transform.mat00, c.scale, 1.0e-6f);
            EXPECT_NEAR (transform.mat11, c.scale, 1.0e-6f);
            // Maps the panel's untransformed rectangle through its scale and offset into window
            // coordinates, which shows where the content really lies.
            const auto content = editor->getLocalArea (editor->getMainPanel(), editor->getMainPanel()->getLocalBounds());
            EXPECT_NEAR (content.getX(), c.x, 1);
            EXPECT_NEAR (content.getY(), c.y, 1);
            EXPECT_TRUE (editor->getLocalBounds().contains (content)) << "nothing of the content lies outside";

            const auto picture = editor->createComponentSnapshot (editor->getLocalBounds());
            for (const auto& pixel : c.band)
                EXPECT_EQ (picture.getPixelAt (pixel.x, pixel.y).getARGB(), panelBackground.getARGB())
                    << "band pixel " << pixel.toString();
        }

        // What the next window opens at is the content's size, at its aspect.
        EXPECT_EQ (owner->windowWidth, c.contentWidth);
        // Looked at after the editor has closed. For the too tall window this is 982 and not the
        // 1100 the host gave, so the bands are not carried into the next window.
        EXPECT_EQ (owner->windowHeight, c.contentHeight);
        EXPECT_NEAR (storedScale(), c.scale, 1.0e-6);
        const auto next = openEditor (*owner);
        EXPECT_EQ (next->getWidth(), c.contentWidth);
        EXPECT_NEAR (next->getHeight(), c.contentHeight, 1);
    }
}

TEST_F (EditorFixture, HandsTheEditorTheProcessorsSharedValuesAndBinder)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>();
    auto& p = *owner;
    // Compared by address, because edits bound in the editor must be recorded by the very undo
    // manager the processor uses.
    EXPECT_EQ (p.propertyBinder.undoManager, &p.undoManager);

    auto editor = openEditor (p);
    EXPECT_EQ (&editor->getProcessor(), &p);
    EXPECT_EQ (&editor->getScopeFifo(), &p.getScopeFifo());
    // Two values with equal contents but separate sources would not pass. Sharing the source is
    // what lets a change made on one side reach the other.
    EXPECT_TRUE (editor->getSharedGuiValue (0).refersToSameSourceAs (p.getModRackSignal()));
    EXPECT_TRUE (editor->getSharedGuiValue (2).refersToSameSourceAs (p.getActiveSourceSignal()));
    EXPECT_FALSE (editor->getSharedGuiValue (1).refersToSameSourceAs (editor->getSharedGuiValue (3)));

    // Values 1 and 3 live in the processor too: the next editor sees what this one wrote.
    editor->getSharedGuiValue (3) = 7;
    // The first editor has to go before the next is opened. While it is active the processor would
    // hand back the same object, and the 7 would be read from the editor that wrote it.
    editor.reset();
    editor = openEditor (p);
    EXPECT_EQ ((int) editor->getSharedGuiValue (3).getValue(), 7);
}

TEST_F (EditorFixture, ThePlainLookIsTheDefaultWhileAnEditorIsOpen)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>();
    auto* const before = &juce::LookAndFeel::getDefaultLookAndFeel();
    // A look left over from another editor would make the checks below pass without this editor
    // having set anything.
    ASSERT_EQ (dynamic_cast<NqCLAF_Base*> (before), nullptr);

    {
        const auto first = openEditor (*owner);
        auto& look = juce::LookAndFeel::getDefaultLookAndFeel();
        ASSERT_NE (dynamic_cast<NqCLAF_Base*> (&look), nullptr);
        EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xff252525u);
        EXPECT_EQ (look.findColour (juce::PopupMenu::textColourId).getARGB(), 0xffc5c5c5u);
        EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedTextColourId).getARGB(), 0xff101010u);
        EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(), 0xffa5a5a5u);

        // A font of a JUCE component now resolves to an embedded face.
        EXPECT_EQ (juce::Font (12.0f).getTypefacePtr(), EmbeddedTypefaces::ubuntuMedium());

        // A second instance's editor shares the look; closing it keeps the default.
        auto second = std::make_unique<NQVantorAudioProcessor>();
        {
            const auto other = openEditor (*second);
            // The addresses are compared: the second editor must reuse the installed look and not
            // replace it with one of its own.
            EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &look);
        }
        // The other editor is closed now, but the first still needs the look, so the default may
        // not have gone back yet.
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &look);
    }

    EXPECT_EQ (dynamic_cast<NqCLAF_Base*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    // The probe holds a reference itself, so a count of 1 means that nobody else does.
    juce::SharedResourcePointer<NqCLAF_Base> probe;
    EXPECT_EQ (probe.getReferenceCount(), 1) << "the shared look was released with the last editor";
}

TEST_F (EditorFixture, AStateLoadPostsCommand1000AndAPatternCopy2000)
{
    auto owner = std::make_unique<RecordingProcessor>();
    auto& p = *owner;
    std::unique_ptr<juce::AudioProcessorEditor> base (p.createEditorIfNeeded());
    // The cast to a reference throws if the factory gave another type, so the test cannot go on
    // with a wrong editor.
    auto& editor = dynamic_cast<RecordingEditor&> (*base);
    auto& ctrlSeq = editor.getMainPanel()->getCtrlSeq();

    // The state loaded is the current one. The message has to come from the load as such, not from
    // a difference in the values.
    const auto state = p.createPresetXml();
    p.loadStateFromXml (&state, {});
    EXPECT_TRUE (editor.commands.empty()) << "posted by a timer, not at once";
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return ! editor.commands.empty(); }, 10000));
    EXPECT_EQ (editor.commands, std::vector<int> { 1000 });

    // The control sequencer refreshes a little later.
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return ctrlSeq.getRefreshCount() == 1; }, 10000));

    // Without clearing, the wait below would end at once on the 1000 still in the list.
    editor.commands.clear();
    p.copySequencerPattern (0, 1);
    EXPECT_TRUE (editor.commands.empty());
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return ! editor.commands.empty(); }, 10000));
    EXPECT_EQ (editor.commands, std::vector<int> { 2000 });
    // The count is the total so far: one refresh from the state load and one from this copy. It is
    // read without further waiting.
    EXPECT_EQ (ctrlSeq.getRefreshCount(), 2) << "at once for a pattern copy";

    // Without an editor the timers post nothing and nothing breaks.
    base.reset();
    p.loadStateFromXml (&state, {});
    p.copySequencerPattern (1, 2);
    // Gives the timers started by the two calls above time to fire while no editor is open.
    nqtest::runMessageLoopFor (400);
}

TEST_F (EditorFixture, CommandsFollowTheEffectRackPowerAndIgnoreOtherIds)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>();
    auto& p = *owner;
    const auto editor = openEditor (p);
    auto& filter = editor->getMainPanel()->getFilterSection();

    // Changes only the tree. The filter section does not react to that by itself; it takes the
    // power over when a command tells it to.
    p.fxMainTree.setProperty ("F_Z0_a0", false, nullptr);
    // An unknown id must leave the section enabled although the property is already false.
    editor->handleCommandMessage (1234);
    EXPECT_TRUE (filter.isEnabled());

    editor->handleCommandMessage (1000);
    EXPECT_FALSE (filter.isEnabled());

    // Switching the power back on shows that command 2000 reads the property too, and that 1000
    // had not just disabled the section for good.
    p.fxMainTree.setProperty ("F_Z0_a0", true, nullptr);
    editor->handleCommandMessage (2000);
    EXPECT_TRUE (filter.isEnabled());
}

TEST_F (EditorFixture, ClosingTheEditorRightAfterCommand1000RunsNoDelayedRefresh)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>();
    auto editor = openEditor (*owner);
    // This command schedules a delayed refresh. The editor is closed before the message loop runs,
    // so the refresh is still pending when its panel is deleted.
    editor->handleCommandMessage (1000);
    editor.reset();
    nqtest::runMessageLoopFor (300); // a refresh on a deleted panel would crash here
}

TEST_F (EditorFixture, OpeningAndClosingOnScreenLeavesNothingBehind)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>();
    auto& p = *owner;
    // The state without the change marker, which the processor's own timer
    // toggles while the handlers report their start-up values, and without
    // the filter section unit's tree, which the effect rack gives that unit
    // (its minimised flag and control-sequencer track) when it first shows it.
    const auto currentState = [&p] {
        auto xml = p.createPresetXml();
        xml.removeAttribute ("dummy");
        // Either element may be absent, so both are checked. The flag true also frees the removed
        // element.
        if (auto* fxMain = xml.getChildByName ("fxmain"))
            if (auto* filterUnit = fxMain->getChildByName ("M_A0_"))
                fxMain->removeChildElement (filterUnit, true);
        return xml.toString();
    };
    // Taken before the first editor opens, so it shows the state no editor has touched.
    const auto stateBefore = currentState();
    nqtest::ignoreXErrors();

    for (int i = 0; i < 100; ++i)
    {
        auto editor = openEditor (p);
        ASSERT_NE (editor, nullptr);
        editor->addToDesktop (0);
        editor->setVisible (true);
        // One pass in ten lets timers and painting run. The others close the editor with its
        // messages still waiting, so both ways of closing are covered.
        if (i % 10 == 0)
            nqtest::runMessageLoopFor (20);
        editor.reset();
        // If the processor kept the pointer, the next pass would get the deleted editor back
        // instead of a new one.
        ASSERT_EQ (p.getActiveEditor(), nullptr);
    }

    juce::SharedResourcePointer<GuiColourTheme> theme;
    juce::SharedResourcePointer<NqCLAF_Base> look;
    // Each count includes the pointer declared here, so 1 means that none of the hundred editors
    // left a reference behind.
    EXPECT_EQ (theme.getReferenceCount(), 1);
    EXPECT_EQ (look.getReferenceCount(), 1);
    EXPECT_EQ (currentState(), stateBefore) << "the editor leaves the state untouched";
}

TEST_F (EditorFixture, AStateLoadWhileTheEditorIsOpenRefreshesItWithoutACrash)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>();
    auto& p = *owner;
    auto editor = openEditor (p);
    nqtest::ignoreXErrors();
    editor->addToDesktop (0);
    editor->setVisible (true);

    auto state = p.createPresetXml();
    // The power is switched off so that the loaded state differs visibly from the current one,
    // where the filter section is enabled.
    state.getChildByName ("fxmain")->setAttribute ("F_Z0_a0", 0);
    p.loadStateFromXml (&state, {});

    auto& ctrlSeq = editor->getMainPanel()->getCtrlSeq();
    // The editor learns of the load through a later message, so its parts are checked only once
    // the sequencer has refreshed.
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return ctrlSeq.getRefreshCount() > 0; }, 10000));
    EXPECT_FALSE (editor->getMainPanel()->getFilterSection().isEnabled());

    // Drawing the whole editor after the refresh shows that its components can still paint.
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xff303132u);
}

TEST_F (EditorFixture, ADroppedPresetLoadsOnlyWithItsExactExtension)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>();
    auto& p = *owner;
    const auto editor = openEditor (p);

    const auto folder =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("nq-drop-test", "", false);
    ASSERT_TRUE (folder.createDirectory());

    // Presets that differ from the current state in the effect rack's power.
    auto preset = p.createPresetXml();
    // The power tells whether a drop was loaded: it is on in the processor and off in the preset
    // files.
    preset.getChildByName ("fxmain")->setAttribute ("F_Z0_a0", 0);
    const auto write = [&] (const char* name) {
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (preset.writeTo (file));
        return file.getFullPathName();
    };
    const auto lower = write ("Warm Pad.nqvntr");
    const auto upper = write ("Loud.NQVNTR");
    const auto other = folder.getChildFile ("notes.txt").getFullPathName();
    ASSERT_TRUE (juce::File (other).replaceWithText ("not a preset"));

    // A missing property counts as on, so only a preset that was really loaded makes this false.
    const auto rackPower = [&p] { return (bool) p.fxMainTree.getProperty ("F_Z0_a0", true); };
    // The drag is accepted whatever the file is; the extension is examined at the drop.
    EXPECT_TRUE (editor->isInterestedInFileDrag ({ other }));

    // The drops to be refused come first, while the power is still on. After a successful load it
    // is off, and a wrong load of the same preset could not be noticed by it.
    editor->filesDropped ({ upper }, 10, 10);
    editor->filesDropped ({ other, lower }, 10, 10); // only the first file counts
    editor->filesDropped ({}, 10, 10);
    EXPECT_TRUE (rackPower());
    EXPECT_EQ (p.currentPresetFile, juce::String());

    // Here the valid file is first, so it loads and the two behind it are ignored.
    editor->filesDropped ({ lower, upper, other }, 10, 10);
    EXPECT_FALSE (rackPower());
    // The name shown is the file name without its extension.
    EXPECT_EQ (p.filterMainTree.getProperty ("presetname").toString(), "Warm Pad");
    EXPECT_EQ (p.currentPresetFile, lower);
    EXPECT_EQ (p.currentPresetFolder, folder.getFullPathName());

    // A file with the extension that holds no XML changes nothing.
    const auto broken = folder.getChildFile ("Broken.nqvntr");
    ASSERT_TRUE (broken.replaceWithText ("plain text, no element"));
    editor->filesDropped ({ broken.getFullPathName() }, 10, 10);
    // The power is off already and proves nothing here, so the remembered path is checked: it must
    // still name the last preset that loaded.
    EXPECT_EQ (p.currentPresetFile, lower);

    folder.deleteRecursively();
}
