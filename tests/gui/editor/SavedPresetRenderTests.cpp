#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "processor/NQVantorAudioProcessor.h"
#include "processor/PluginStateXml.h"

#include "../widgets/EditorRig.h"

#include <gtest/gtest.h>

namespace
{
    // Runs the render tool on a preset and returns the written file's bytes,
    // or nothing when the run failed (its output goes to the test's log).
    juce::MemoryBlock render (const juce::String& format, const juce::File& preset, const juce::File& out)
    {
       #ifdef NQ_RENDER_TOOL
        juce::ChildProcess tool;
        // NQ_TEST_EMULATOR (e.g. qemu-i386) starts the tool when the tests of
        // another architecture run under an emulator that cannot start it itself.
        auto args =
            juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("NQ_TEST_EMULATOR", {}), false);
        args.addArray ({ NQ_RENDER_TOOL, "--format", format, "--seconds", "0.4", "--block", "256", "--preset",
                         preset.getFullPathName(), "--out", out.getFullPathName() });
        if (! tool.start (args))
            return {};

        const auto output = tool.readAllProcessOutput();
        if (tool.getExitCode() != 0)
        {
            ADD_FAILURE() << output;
            return {};
        }

        juce::MemoryBlock data;
        out.loadFileAsData (data);
        return data;
       #else
        juce::ignoreUnused (format, preset, out);
        return {};
       #endif
    }
}

// The render tool, loading a whole preset the editor saved into the built
// plug-in as a host does, renders exactly what the state it was saved from
// renders, in both formats.
TEST (SavedPresetRender, RendersLikeTheStateItWasSavedFrom)
{
   #ifndef NQ_RENDER_TOOL
    GTEST_SKIP() << "built without the render tool";
   #else
    if (! juce::File (NQ_RENDER_TOOL).existsAsFile())
        GTEST_SKIP() << "the render tool is not built: " << NQ_RENDER_TOOL;

    const auto folder = juce::File::createTempFile ("nq-saved-preset-render");
    ASSERT_TRUE (folder.createDirectory());

    nqtest::EditorRig rig;
    auto& p = *rig.processor;
    auto& editor = *rig.editor;

    // The demo preset, then edits in parameters and in the effect rack.
    const auto demo = juce::File (NQ_GOLDEN_DIR).getChildFile ("../../resources/presets/FilterChorusDemo.nqvntr");
    ASSERT_TRUE (editor.loadPresetFile (demo));
    p.valueTreeState.getParameter ("A0_f0")->setValueNotifyingHost (0.6f);
    p.valueTreeState.getParameter ("A1_b0")->setValueNotifyingHost (0.7f);
    p.valueTreeState.getParameter ("A0_i0")->setValueNotifyingHost (0.45f);

    // The state as the processor itself writes it, then as the editor saves it.
    const auto stateFile = folder.getChildFile ("State.nqvntr");
    ASSERT_TRUE (PluginStateXml::writePresetFile (p.createPresetXml(), stateFile));

    editor.chooseSaveTarget = [&folder] (const juce::File&, std::function<void (const juce::File&)> done) {
        done (folder.getChildFile ("Saved"));
    };
    editor.savePreset (true);
    const auto saved = folder.getChildFile ("Saved.nqvntr");
    ASSERT_TRUE (saved.existsAsFile());

    for (const juce::String format : { "vst3", "vst2" })
    {
        const auto fromState = render (format, stateFile, folder.getChildFile ("state_" + format + ".wav"));
        const auto fromSaved = render (format, saved, folder.getChildFile ("saved_" + format + ".wav"));
        const auto fromDemo = render (format, demo, folder.getChildFile ("demo_" + format + ".wav"));

        ASSERT_GT (fromState.getSize(), 1000u) << format;
        EXPECT_TRUE (fromSaved == fromState) << format;
        EXPECT_FALSE (fromDemo == fromState) << format << ": the edits must be audible";
    }

    folder.deleteRecursively();
   #endif
}
