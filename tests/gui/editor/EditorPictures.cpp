#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/editor/Plugin_MainPanel.h"
#include "gui/editor/racks/AddMenuContent.h"
#include "gui/editor/racks/FX_MainPanel.h"
#include "gui/editor/racks/Mod_MainPanel.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/HeadlessJuce.h"

#include "../widgets/EditorRig.h"

#include <gtest/gtest.h>

// Pictures for a person to look at: the editor with a real patch (a chorus
// and a phaser in the effect rack, LFO 1 and a macro in the modulation rack)
// at 100 % and at the smallest size the corner reaches (50 %), and both
// add-unit catalogues with those types in use, each drawn at display scales
// 1 and 2. Run with --gtest_also_run_disabled_tests; the PNG files go into
// $NQ_PICTURES (or the working folder).
TEST (EditorPictures, DISABLED_WritesTheEditorAtItsSizesAndTheCataloguesWithEntriesInUse)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable (
        "NQ_PICTURES", juce::File::getCurrentWorkingDirectory().getFullPathName());
    const auto write = [&folder] (const juce::Image& picture, const juce::String& name) {
        const auto file = juce::File (folder).getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk()) << file.getFullPathName();
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, stream));
    };

    nqtest::EditorRig rig;
    const auto patch = juce::parseXML (juce::File (NQ_REOPENED_PATCH));
    ASSERT_NE (patch, nullptr);
    rig.processor->loadStateFromXml (patch.get(), "Patch");
    auto& panel = *rig.editor->getMainPanel();
    auto& mod = panel.getModRack().getContent();
    auto& fx = panel.getFxRack().getContent();
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return fx.getNumUnits() >= 2 && mod.getNumUnits() >= 1; }, 3000));

    for (const auto size : { juce::Point<int> (1160, 760), juce::Point<int> (580, 380) })
    {
        rig.editor->setSize (size.x, size.y);
        nqtest::runMessageLoopFor (300);
        for (const auto scale : { 1.0f, 2.0f })
        {
            const auto suffix = juce::String (size.x) + "x" + juce::String (size.y) + "-scale" + juce::String ((int) scale);
            write (rig.editor->createComponentSnapshot (rig.editor->getLocalBounds(), true, scale), "editor-" + suffix);

            for (auto* button : { mod.getInsertButton (0), fx.getInsertButton (0) })
            {
                ASSERT_NE (button, nullptr);
                auto catalogue = button->createCatalogue();
                ASSERT_NE (catalogue, nullptr);
                int w = 0, h = 0;
                catalogue->getIdealSize (w, h);
                catalogue->setSize (w, h);
                const auto kind = button == mod.getInsertButton (0) ? "catalogue-modulators-" : "catalogue-effects-";
                // On the dark of the menu it opens in: the catalogue leaves
                // its background to the menu.
                const auto drawn = catalogue->createComponentSnapshot (catalogue->getLocalBounds(), true, scale);
                juce::Image picture (juce::Image::ARGB, drawn.getWidth(), drawn.getHeight(), true);
                {
                    juce::Graphics g (picture);
                    g.fillAll (juce::Colour (0xff202020));
                    g.drawImageAt (drawn, 0, 0);
                }
                write (picture, kind + suffix);
            }
        }
    }
}
