#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/editor/Plugin_MainPanel.h"
#include "processor/NQVantorAudioProcessor.h"
#include "gui/widgets/TiledCachedImage.h"
#include "gui/OnScreen.h"
#include "support/FullRacksState.h"
#include "support/HeadlessJuce.h"
#include "support/ImageCompare.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    struct MainPanelFixture : public ::testing::Test
    {
        std::unique_ptr<NQVantorAudioProcessor> processor = std::make_unique<NQVantorAudioProcessor>();
        NQVantorAudioProcessor& p = *processor;

        std::unique_ptr<Plugin_MainPanel> makePanel()
        {
            return std::make_unique<Plugin_MainPanel> (p.valueTreeState, p.filterMainTree, p.modMainTree,
                                                       p.fxMainTree, p.trigSeqTree, p.filterData, p.modData,
                                                       p.fxData, p.seqData, p.canUndo, p.canRedo, p.propertyBinder,
                                                       p.mainTree);
        }
    };

    // Paints the component into the image as its window paints a frame:
    // through the clip, over what the image already holds.
    void paintThrough (juce::Component& component, juce::Image& image, const juce::RectangleList<int>& clip)
    {
        juce::LowLevelGraphicsSoftwareRenderer context (image, {}, clip);
        juce::Graphics g (context);
        component.paintEntireComponent (g, false);
    }
}

using nqtest::differingPixels;

TEST_F (MainPanelFixture, SectionsSitAtTheirBoundsAtBaseSize)
{
    const auto panel = makePanel();
    ASSERT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 1160, 760));

    struct Case { const char* name; juce::Component* section; juce::Rectangle<int> bounds; };
    for (const auto& c : { Case { "filter", &panel->getFilterSection(), { 7, 37, 846, 318 } },
                           Case { "ctrl seq", &panel->getCtrlSeq(), { 863, 37, 196, 318 } },
                           Case { "master", &panel->getMaster(), { 1069, 37, 85, 318 } },
                           Case { "mod rack", &panel->getModRack(), { 8, 369, 1145, 175 } },
                           Case { "fx rack", &panel->getFxRack(), { 8, 554, 1145, 178 } },
                           Case { "tooltip bar", &panel->getTooltipBar(), { 1, 736, 1158, 23 } },
                           Case { "preset bar", &panel->getPresetBar(), { 292, 2, 576, 30 } } })
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.section->getBounds(), c.bounds);
        EXPECT_TRUE (c.section->isVisible());
        EXPECT_EQ (c.section->getParentComponent(), panel.get());
    }

    EXPECT_EQ (panel->getOverlayBounds(), juce::Rectangle<int> (7, 37, 1147, 318));

    const auto& layout = panel->getLayout();
    EXPECT_NEAR (layout.masterArea.getX(), 1067.66f, 1.0e-3f);
    EXPECT_NEAR (layout.masterArea.getWidth(), 86.68f, 1.0e-3f);
    EXPECT_NEAR (layout.filterArea.getWidth(), 847.68f, 1.0e-3f);
    EXPECT_NEAR (layout.ctrlSeqArea.getX(), 861.66f, 1.0e-3f);
    EXPECT_NEAR (layout.overlayArea.getWidth(), 1149.34f, 1.0e-3f);
    EXPECT_EQ (layout.modArea, juce::Rectangle<float> (layout.modArea.getX(), 367.0f, layout.modArea.getWidth(), 179.0f));
    EXPECT_EQ (layout.fxArea.getY(), 552.0f);
    EXPECT_EQ (layout.fxArea.getHeight(), 182.0f);
    EXPECT_EQ (layout.brandTextArea, juce::Rectangle<float> (9, 2, 171, 18));
    EXPECT_EQ (layout.versionTextArea, juce::Rectangle<float> (9, 20, 171, 12));
    EXPECT_EQ (layout.makerTextArea, juce::Rectangle<float> (980, 11, 171, 21));
    EXPECT_FLOAT_EQ (layout.brandTextHeight, 14.4f);
    EXPECT_FLOAT_EQ (layout.versionTextHeight, 10.2f);
    EXPECT_FLOAT_EQ (layout.makerTextHeight, 13.0f);
}

TEST_F (MainPanelFixture, BackgroundFramesAndHeaderTextsDrawWhereTheyBelong)
{
    const auto panel = makePanel();
    const auto image = panel->createComponentSnapshot (panel->getLocalBounds());
    const auto at = [&image] (int x, int y) { return image.getPixelAt (x, y).getARGB(); };

    EXPECT_EQ (at (0, 0), 0xff303132u) << "panel background";
    EXPECT_EQ (at (330, 15), 0xff303132u) << "the preset bar's empty first slot";
    EXPECT_EQ (at (580, 15), 0xff3b3c3du) << "the face of the preset-name button";
    EXPECT_EQ (at (100, 200), 0xff3e3e3eu) << "inside the filter box: the SVF page's control column";
    EXPECT_EQ (at (6, 200), 0xff191b1cu) << "the filter box's dark rim";
    EXPECT_EQ (at (950, 60), 0xff6b6b6bu) << "the CTRL SEQ header strip";
    EXPECT_EQ (at (1110, 60), 0xff6b6b6bu) << "the master header strip";
    EXPECT_EQ (at (950, 200), 0xff1f1f1fu) << "the CTRL SEQ grid field";
    EXPECT_EQ (at (1073, 200), 0xff4e4e4eu) << "inside the master box, left of the knobs";
    EXPECT_EQ (at (500, 450), 0xff191b1cu) << "the empty modulation rack";
    EXPECT_EQ (at (500, 640), 0xff191b1cu) << "the empty effect rack";
    EXPECT_EQ (at (500, 748), 0xff303132u) << "the tooltip bar shows no tip without a hovered control";

    // The header texts: one path in the brand and maker columns only.
    const auto textBounds = panel->getHeaderText().getPath().getBounds();
    EXPECT_GE (textBounds.getX(), 9.0f);
    EXPECT_LE (textBounds.getBottom(), 32.0f);
    EXPECT_LE (textBounds.getRight(), 1151.0f);
    EXPECT_GT (textBounds.getRight(), 1100.0f) << "the maker text is right-aligned";
    EXPECT_EQ (panel->getHeaderText().getFill().colour.getARGB(), Plugin_MainPanel::headerTextColour);
}

TEST_F (MainPanelFixture, FrameArtHasBothForms)
{
    juce::SharedResourcePointer<GuiColourTheme> theme;
    const MainPanelLayout layout ({ 0, 0, 1160, 760 });
    MainPanelFrameArt::Pieces pieces;

    MainPanelFrameArt::build (pieces, layout, false, *theme);
    for (int empty : { 0, 10 })
        EXPECT_TRUE (pieces[(size_t) empty].path.isEmpty());
    EXPECT_EQ (pieces[5].path.getBounds(), layout.filterArea);
    EXPECT_EQ (pieces[6].fill.getARGB(), 0xff4e4e4eu);
    EXPECT_EQ (pieces[13].fill.getARGB(), 0xff6b6b6bu) << "the header strips: grey brighter by 0.2";
    EXPECT_NEAR (pieces[13].path.getBounds().getHeight(), 0.09f * (320.0f - 2.0f * 2.24f), 1.0e-3f);
    const auto lines = pieces[9].path.getBounds();
    EXPECT_EQ (pieces[9].fill.getARGB(), 0x8c121212u);
    EXPECT_NEAR (lines.getY(), 36.0f + 2.24f + 0.135f * (320.0f - 4.48f), 1.0e-3f);

    const auto before15 = pieces[15].path.getBounds();
    MainPanelFrameArt::build (pieces, layout, true, *theme);
    EXPECT_EQ (pieces[5].path.getBounds(), layout.overlayArea);
    EXPECT_EQ (pieces[6].fill.getARGB(), 0xff121212u) << "the overlay's outline";
    for (int empty : { 7, 8, 11, 12 })
        EXPECT_TRUE (pieces[(size_t) empty].path.isEmpty()) << empty;
    EXPECT_EQ (pieces[15].path.getBounds(), before15) << "covered pieces keep their last form";
}

// The frame art and header texts live in the buffered background, so a
// display repainting over them copies cached pixels. Those must be exactly
// what painting every layer gives: drawn as a window draws a frame (into a
// cleared ARGB image, at the window's scale, through a clip of many small
// areas as live displays make it), with the cache and without it, before and
// after the frame art changes, and at a second scale with the same cache.
TEST_F (MainPanelFixture, TheBufferedBackgroundDrawsExactlyWhatPaintingItsLayersDraws)
{
    const auto panel = makePanel();
    auto* background = panel->getChildComponent (0);
    ASSERT_NE (background, nullptr);
    ASSERT_NE (background->getCachedComponentImage(), nullptr);
    ASSERT_EQ (panel->getHeaderText().getParentComponent(), background);

    const auto frameOf = [&panel] (float scale, bool wholeWindow)
    {
        const auto bounds = (panel->getLocalBounds().toFloat() * scale).getSmallestIntegerContainer();
        juce::RectangleList<int> clip (bounds);
        if (! wholeWindow)
        {
            clip.clear();
            juce::Random random (57);
            for (int i = 0; i < 80; ++i)
                clip.add (juce::Rectangle<int> (random.nextInt (bounds.getWidth()), random.nextInt (bounds.getHeight()),
                                                1 + random.nextInt (40), 1 + random.nextInt (20)));
        }
        juce::Image image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
        juce::LowLevelGraphicsSoftwareRenderer context (image, {}, clip);
        juce::Graphics g (context);
        g.addTransform (juce::AffineTransform::scale (scale));
        panel->paintEntireComponent (g, false);
        return image;
    };

    // Frames at both scales from one cache (it refills when the scale
    // changes), then the same frames with the cache taken away.
    const auto checkAgainstUnbuffered = [&]
    {
        struct Frames
        {
            float scale;
            juce::Image whole, clipped;
        };
        std::vector<Frames> cached;
        for (const float scale : { 1.0f, 2.0f, 1.0f })
            cached.push_back ({ scale, frameOf (scale, true), frameOf (scale, false) });

        background->setCachedComponentImage (nullptr);
        for (const auto& frames : cached)
        {
            SCOPED_TRACE (frames.scale);
            EXPECT_EQ (differingPixels (frames.whole, frameOf (frames.scale, true)), 0);
            EXPECT_EQ (differingPixels (frames.clipped, frameOf (frames.scale, false)), 0);
        }
        TiledCachedImage::attachTo (*background);
    };

    {
        SCOPED_TRACE ("the sections as they open");
        checkAgainstUnbuffered();
    }

    // The frame art takes its other form under a filled cache.
    {
        SCOPED_TRACE ("with the sequencer's large editor open");
        (void) frameOf (1.0f, true);
        panel->openTrigSeqEditor();
        checkAgainstUnbuffered();
    }
}

// The same in a whole editor with full racks, sized as a host sizes it at
// scales 1 and 2 and painted as its window paints: whole, and then again
// through each rack's view, the clip a repaint inside a rack is cut to. The
// frame art under the racks' views is cut by that clip too; without the
// cache the renderer draws a path's last column before a clip's right edge a
// level off (so a window's pixels there depended on which repaint came last),
// while the cached pixels are copied and stay those of the whole paint. No
// audio plays and no message is pumped between the paints, so no display
// moves.
TEST (MainPanelInEditor, FullRacksPaintTheSamePixelsWithTheBufferedFrameArtAsWithoutAndAfterARackRepaints)
{
    auto processor = std::make_unique<NQVantorAudioProcessor>();
    const auto state = nqtest::fullRacksState();
    ASSERT_NE (state, nullptr);
    processor->loadStateFromXml (state.get(), {});

    nqtest::ignoreXErrors();
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
    auto* mainEditor = dynamic_cast<NQVantorAudioProcessorEditor*> (editor.get());
    ASSERT_NE (mainEditor, nullptr);
    auto* panel = mainEditor->getMainPanel();
    ASSERT_NE (panel, nullptr);
    auto* background = panel->getChildComponent (0);
    ASSERT_NE (background->getCachedComponentImage(), nullptr);
    editor->addToDesktop (0);
    editor->setVisible (true);

    for (const int scale : { 1, 2 })
    {
        SCOPED_TRACE (scale);
        editor->setSize (1160 * scale, 760 * scale);
        nqtest::runMessageLoopFor (300);

        const auto whole = editor->getLocalBounds();
        juce::RectangleList<int> rackViews;
        for (auto* view : { &panel->getModRack().getViewport(), &panel->getFxRack().getViewport() })
            rackViews.add (editor->getLocalArea (view, view->getLocalBounds()));
        ASSERT_LT (rackViews.getBounds().getRight(), whole.getRight()) << "the frame art lies beside the views";

        juce::Image cached (juce::Image::ARGB, whole.getWidth(), whole.getHeight(), true);
        paintThrough (*editor, cached, whole);
        auto cachedThenRacks = cached.createCopy();
        paintThrough (*editor, cachedThenRacks, rackViews);
        EXPECT_EQ (differingPixels (cachedThenRacks, cached), 0) << "a rack's repaint over the whole picture";

        background->setCachedComponentImage (nullptr);
        juce::Image plain (juce::Image::ARGB, whole.getWidth(), whole.getHeight(), true);
        paintThrough (*editor, plain, whole);
        TiledCachedImage::attachTo (*background);
        EXPECT_EQ (differingPixels (cached, plain), 0) << "the cache against painting every layer";
    }
}
