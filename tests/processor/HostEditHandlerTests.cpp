#include "processor/NQVantorAudioProcessor.h"
#include "support/HeadlessJuce.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wnon-virtual-dtor", "-Wzero-as-null-pointer-constant",
                                     "-Wunused-parameter", "-Wextra-semi", "-Wsign-conversion", "-Wconversion",
                                     "-Wfloat-equal", "-Wold-style-cast", "-Wcast-align")
#include <pluginterfaces/vst/ivsteditcontroller.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

// A VST3 host keeps its own copy of every parameter's value and learns of the
// plug-in's values through its component handler. A host that sets a stepped
// parameter between two steps and saves at once, on a thread of its own, must
// learn the kept step before the save answers, without the plug-in waiting
// for its message thread.
namespace
{
    // The host's side: records every edit the plug-in tells it of, and counts
    // the references the plug-in holds.
    class RecordingHandler final : public Steinberg::Vst::IComponentHandler
    {
    public:
        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
        {
            if (Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::Vst::IComponentHandler_iid)
                || Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::FUnknown_iid))
            {
                addRef();
                *object = this;
                return Steinberg::kResultOk;
            }
            *object = nullptr;
            return Steinberg::kNoInterface;
        }
        Steinberg::uint32 PLUGIN_API addRef() override { return (Steinberg::uint32) ++references; }
        Steinberg::uint32 PLUGIN_API release() override { return (Steinberg::uint32) --references; }

        Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
        Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
        {
            const std::lock_guard<std::mutex> lock (mutex);
            edits[id] = value;
            return Steinberg::kResultOk;
        }
        Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
        Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32) override { return Steinberg::kResultOk; }

        std::map<Steinberg::Vst::ParamID, double> takeEdits()
        {
            const std::lock_guard<std::mutex> lock (mutex);
            return std::exchange (edits, {});
        }

        std::atomic<int> references { 1 }; // the host's own

    private:
        std::mutex mutex;
        std::map<Steinberg::Vst::ParamID, double> edits;
    };

    // A save on a host thread of its own: the test's message thread runs no
    // message loop meanwhile, so only the save itself can tell the host.
    void saveOnAHostThread (juce::AudioProcessor& processor, bool fromTheAudioThread,
                            const std::function<void()>& setValues)
    {
        std::thread host ([&]
                          {
                              if (fromTheAudioThread)
                              {
                                  std::thread audio ([&]
                                                     {
                                                         SteppedParameterEcho::markAudioThread();
                                                         setValues();
                                                     });
                                  audio.join();
                              }
                              else
                              {
                                  setValues();
                              }
                              juce::MemoryBlock chunk;
                              processor.getStateInformation (chunk);
                          });
        host.join();
    }
} // namespace

TEST (HostEditHandler, ASaveOnAHostThreadTellsTheHostTheKeptStepOfEveryParameterSetBetweenSteps)
{
    struct Case
    {
        int index;
        const char* id;
        float set;
        float kept;
        bool audioThread;
    };
    const Case cases[] = {
        { 0, "A0_a0", 0.3f, 0.0f, false },  // "Filter Power", two steps
        { 0, "A0_a0", 0.8f, 1.0f, false },
        { 14, "A1_h0", 0.3f, 0.5f, false }, // "SVF Offset Range", three steps
        { 1, "A0_e0", 0.33f, 0.4f, false }, // "Filter Type", six steps
        { 0, "A0_a0", 0.7f, 1.0f, true },   // set by automation in a block
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " set to " + juce::String (c.set));
        RecordingHandler handler;
        {
            auto processor = std::make_unique<NQVantorAudioProcessor>();
            processor->setIComponentHandler (&handler);
            EXPECT_EQ (handler.references.load(), 2);

            auto* parameter = processor->getParameters()[c.index];
            saveOnAHostThread (*processor, c.audioThread, [&] { parameter->setValueNotifyingHost (c.set); });

            const auto edits = handler.takeEdits();
            const auto told = edits.find (HostEditHandler::vst3ParameterId (c.id));
            ASSERT_NE (told, edits.end());
            EXPECT_FLOAT_EQ ((float) told->second, c.kept);
            EXPECT_FLOAT_EQ (parameter->getValue(), c.kept);
            EXPECT_EQ (edits.size(), 1u); // nothing else was set between steps
        }
        EXPECT_EQ (handler.references.load(), 1); // the instance let its reference go
    }
}

TEST (HostEditHandler, AValueOnAStepOrAnInstanceWithoutAHandlerTellsNothing)
{
    RecordingHandler handler;
    auto processor = std::make_unique<NQVantorAudioProcessor>();
    processor->setIComponentHandler (&handler);
    auto* power = processor->getParameters()[0];

    saveOnAHostThread (*processor, false, [&] { power->setValueNotifyingHost (0.0f); });
    EXPECT_TRUE (handler.takeEdits().empty());

    // A handler the host takes back (or a format that never gives one):
    // the save goes on and the message thread is left to announce.
    processor->setIComponentHandler (nullptr);
    EXPECT_EQ (handler.references.load(), 1);
    saveOnAHostThread (*processor, false, [&] { power->setValueNotifyingHost (0.6f); });
    EXPECT_TRUE (handler.takeEdits().empty());
    EXPECT_FLOAT_EQ (power->getValue(), 1.0f);
}
