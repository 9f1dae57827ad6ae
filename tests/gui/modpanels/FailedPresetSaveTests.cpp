#include "gui/editor/NqMessageWindow.h"
#include "gui/editor/NqOverWritePresetWndw.h"
#include "gui/modpanels/Mod_MacroPanel.h"
#include "support/FailingWrites.h"

#include "ModUnitFixture.h"
#include "PresetBars.h"

#include <gtest/gtest.h>

// Every preset kind the modulation rack saves besides whole presets, saved
// over while the disk fills up part-way: a unit preset from a unit's menu
// (macro, step sequencer, shaper) and a step or shape preset from an editor
// window's preset bar. The old file stays byte for byte, nothing is left
// beside it, and the editor says why.
namespace
{
    struct FailedPresetSaves : public nqtest::ModUnitFixture
    {
        juce::File root = juce::File::createTempFile ("nq-failed-saves");

        void SetUp() override
        {
            ModUnitFixture::SetUp();
            root.createDirectory();
            p.presetLocationMod = root.getFullPathName();
        }

        void TearDown() override { root.deleteRecursively (false); }

        // save writes the loaded preset again; the write must fail and keep file.
        void expectFailedSaveKeeps (const juce::File& file, const std::function<void()>& save)
        {
            ASSERT_TRUE (file.existsAsFile());
            juce::MemoryBlock before;
            ASSERT_TRUE (file.loadFileAsData (before));
            const auto names = nqtest::namesIn (file.getParentDirectory());

            {
                const nqtest::ScopedFileSizeLimit limit (64);
                save();
            }

            auto* window = dynamic_cast<NqMessageWindow*> (rig.editor->getMessageWindow());
            ASSERT_NE (window, nullptr) << "no message";
            EXPECT_EQ (window->getTitle(), "Preset could not be saved.");
            EXPECT_TRUE (window->getText().contains ("The disk is full")) << window->getText();
            rig.editor->closeMessageWindow();

            juce::MemoryBlock after;
            ASSERT_TRUE (file.loadFileAsData (after));
            EXPECT_TRUE (after == before) << "the old preset changed";
            EXPECT_EQ (nqtest::namesIn (file.getParentDirectory()), names) << "a temporary file was left";
        }

        void expectUnitPresetKept (NqRackUnitPanelBase& unit)
        {
            SCOPED_TRACE ("unit preset " + unit.getPresetExtension());
            const auto file = root.getChildFile ("Mine" + unit.getPresetExtension());
            unit.saveAsFileChosen (file);
            unit.buildUnitMenu();
            unit.loadPresetAt (unit.getPresetFiles().indexOf (file.getFullPathName()));
            ASSERT_EQ (unit.getCurrentPresetPath(), file.getFullPathName());

            expectFailedSaveKeeps (file, [&unit] { unit.dialogResult (NqOverWritePresetWndw::overwrite); });
        }

        void expectBarPresetKept (ShaperEditCtrlPanel& bar)
        {
            SCOPED_TRACE ("bar preset " + bar.presetExtension);
            const auto file = root.getChildFile ("Bar" + bar.presetExtension);
            bar.writeChosenFile (file);
            ASSERT_EQ (bar.getCurrentPresetPath(), file.getFullPathName());

            expectFailedSaveKeeps (file, [&bar] { bar.savePreset (ShaperEditCtrlPanel::overwrite); });
        }
    };
} // namespace

TEST_F (FailedPresetSaves, EveryModulationRackPresetKind)
{
    expectUnitPresetKept (insert<Mod_MacroPanel> (40));

    auto& steps = insert<Mod_StepSeqPanel> (24);
    expectUnitPresetKept (steps);
    auto* stepBar = nqtest::openPresetBar (*this, steps);
    ASSERT_NE (stepBar, nullptr);
    expectBarPresetKept (*stepBar);

    auto& shaper = insert<Mod_ShaperPanel> (28);
    expectUnitPresetKept (shaper);
    auto* shapeBar = nqtest::openPresetBar (*this, shaper);
    ASSERT_NE (shapeBar, nullptr);
    expectBarPresetKept (*shapeBar);
}
