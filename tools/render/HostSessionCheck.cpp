#include "HostSessionCheck.h"
#include "HostedPlugin.h"
#include "RenderPlayHead.h"
#include "processor/BoundedXmlReader.h"
#include "processor/HostEditHandler.h"
#include "processor/PluginParameterIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
#include <X11/Xlib.h>
#endif

#include <atomic>
#include <cmath>
#include <iostream>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace HostSessionCheck
{
    namespace
    {
        struct Options
        {
            juce::String command;
            RenderOptions::Format format = RenderOptions::Format::vst3;
            juce::File pluginPath;
            juce::File stateFile;  // a host chunk to restore
            juce::File presetFile; // or a whole preset, wrapped as the host's chunk
            int settleMs = 1000;
            bool withEditor = true;
            bool editorOpenAtLoad = false;
            int cycles = 50;
            bool audioThreadSwitches = false;
            int unloads = 0;
            int blockSize = 512;
            double sampleRate = 48000.0;
        };

        const char* usage =
            "usage: nq-render host-notifications [--format vst3|vst2] [--plugin PATH] [--state FILE | --preset FILE]\n"
            "                                    [--settle-ms N] [--no-editor | --editor-open-at-load]\n"
            "  Restores the state (default: the plug-in's own default state), prepares the plug-in, opens and\n"
            "  closes its editor and runs the message loop, and counts what the plug-in tells the host: it\n"
            "  passes with none, and with every parameter still at the value the state gave it.\n"
            "  --editor-open-at-load opens the editor before the state arrives and keeps it open, as a host\n"
            "  reopening a session saved with the plug-in's window open does; the host then sets every\n"
            "  parameter to the value it read back, as Ardour restores its controls.\n"
            "usage: nq-render reactivate [--format vst3|vst2] [--plugin PATH] [--preset FILE] [--cycles N]\n"
            "                            [--block N] [--no-editor] [--audio-thread-switches] [--unload N]\n"
            "  Switches the plug-in off and on N times while an audio thread processes and the editor is open;\n"
            "  fails when a switch or a block hangs. --audio-thread-switches makes every other switch on the\n"
            "  audio thread, between two blocks, as Ardour does when a plug-in's buses change. --unload N then\n"
            "  loads, runs and unloads N more instances while their timers run, as a host closing a session\n"
            "  does; fails when an unload takes as long as a wait for an unanswering message thread.\n"
            "usage: nq-render fresh-export [--format vst3|vst2] [--plugin PATH] [--preset FILE]\n"
            "  Renders 30 s of a sine through a fresh instance as Audacity exports: the state and every\n"
            "  parameter (SVF Cutoff turned down) set, prepared, and every block rendered at once on the\n"
            "  message thread; passes when no more than the first 300 ms come out unprocessed and the audio\n"
            "  equals that of an instance whose message loop ran after the load.\n"
            "usage: nq-render stepped-state [--format vst3|vst2] [--plugin PATH] [--cycles N]\n"
            "  Sets every stepped parameter between two of its steps from a thread of the host's own, saves\n"
            "  the state at once on the message thread and reads the parameters back, N times: passes when\n"
            "  the host reads every kept step before the save answers, as a validator comparing what it\n"
            "  read with what a restore gives does.\n";

        juce::String parse (const juce::StringArray& args, Options& options)
        {
            options.command = args[0];
            const auto cwd = juce::File::getCurrentWorkingDirectory();

            return HostedPlugin::parseCheckOptions (
                args, { options.format, options.pluginPath,
                        [&options] (const juce::String& option)
                        {
                            if (option == "--no-editor")
                                options.withEditor = false;
                            else if (option == "--editor-open-at-load")
                                options.editorOpenAtLoad = true;
                            else if (option == "--audio-thread-switches")
                                options.audioThreadSwitches = true;
                            else
                                return false;
                            return true;
                        },
                        [&options, cwd] (const juce::String& option, const juce::String& value, bool& ok)
                        {
                            if (option == "--state")
                                options.stateFile = cwd.getChildFile (value);
                            else if (option == "--preset")
                                options.presetFile = cwd.getChildFile (value);
                            else if (option == "--settle-ms")
                                ok = HostedPlugin::parseWholeNumber (value, 0, 60000, options.settleMs);
                            else if (option == "--cycles")
                                ok = HostedPlugin::parseWholeNumber (value, 1, 100000, options.cycles);
                            else if (option == "--unload")
                                ok = HostedPlugin::parseWholeNumber (value, 0, 10000, options.unloads);
                            else if (option == "--block")
                                ok = HostedPlugin::parseWholeNumber (value, 16, 8192, options.blockSize);
                            else
                                return false;
                            return true;
                        } });
        }

        void pump (int milliseconds)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
        }

#if JUCE_LINUX
        // Without a window manager JUCE asks for properties that do not exist;
        // Xlib's default handler would end the process on the replies.
        int ignoreXError (::Display*, XErrorEvent*)
        {
            return 0;
        }
#endif

        // The chunk a host restores when it opens a session: the plug-in's own
        // chunk in each format's container.
        bool readChunk (const Options& options, juce::MemoryBlock& hostChunk, bool& isPreset, juce::String& error)
        {
            isPreset = false;
            if (options.stateFile != juce::File())
            {
                if (! options.stateFile.loadFileAsData (hostChunk) || hostChunk.getSize() == 0)
                {
                    error = "cannot read state file: " + options.stateFile.getFullPathName();
                    return false;
                }
                return true;
            }
            if (options.presetFile != juce::File())
            {
                const auto xml = BoundedXmlReader::read (options.presetFile.loadFileAsString(), {}).element;
                if (xml == nullptr)
                {
                    error = "cannot read preset file: " + options.presetFile.getFullPathName();
                    return false;
                }
                juce::AudioProcessor::copyXmlToBinary (*xml, hostChunk);
                isPreset = true;
            }
            return true;
        }

        void restore (juce::AudioPluginInstance& instance, RenderOptions::Format format, const juce::MemoryBlock& chunk,
                      bool isPreset)
        {
            if (chunk.isEmpty())
                return;

            if (! isPreset)
            {
                instance.setStateInformation (chunk.getData(), (int) chunk.getSize());
                return;
            }

            HostedPlugin::writePluginChunk (instance, format, chunk);
        }

        // Everything a host hears from the plug-in through JUCE's hosting
        // classes: VST3 performEdit, begin/endEdit, restartComponent and
        // setDirty; VST2 audioMasterAutomate, Begin/EndEdit and UpdateDisplay.
        class NotificationCounter : public juce::AudioProcessorListener
        {
        public:
            explicit NotificationCounter (juce::AudioProcessor& p)
                : processor (p)
            {
            }

            void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
            {
                if (hostRereading)
                {
                    ++hostRereads;
                    return;
                }
                note ("parameter " + describe (index) + " set to " + juce::String (value));
            }

            void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
            {
                juce::StringArray what;
                if (details.parameterInfoChanged)
                    what.add ("parameter info");
                if (details.programChanged)
                    what.add ("program");
                if (details.nonParameterStateChanged)
                    what.add ("state");
                if (details.latencyChanged)
                    what.add ("latency");

                // A latency report is a host's business, not a change to save;
                // so is the re-read of the values asked for by a state load.
                if (what == juce::StringArray ("latency") || hostRereading)
                    return;

                // JUCE's VST3 host answers every restart request of the plug-in's
                // with an update naming the program and the parameter info, and
                // keeps the request's flags to itself. Preparing a plug-in whose
                // latency is not zero brings one (kLatencyChanged, as a debugger
                // on restartComponent shows); it is kept apart as well.
                if (latencyRestartExpected && processor.getLatencySamples() > 0 && details.programChanged &&
                    details.parameterInfoChanged && ! details.nonParameterStateChanged)
                {
                    latencyRestartExpected = false;
                    ++latencyRestarts;
                    return;
                }
                note ("display update (" + what.joinIntoString (", ") + ")");
            }

            void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
            {
                note ("gesture begin on " + describe (index));
            }

            void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
            {
                note ("gesture end on " + describe (index));
            }

            // JUCE's VST3 wrapper tells the host nothing while a state is set,
            // and asks it to re-read every value (restartComponent with
            // kParamValuesChanged) once the state is in; JUCE's host answers at
            // once by re-reading them into its own parameter objects, which
            // reaches this listener as value changes. Those are the host's own
            // reads, not the plug-in's news, so they are kept apart.
            void setHostRereading (bool rereading) { hostRereading = rereading; }
            int getHostRereads() const { return hostRereads.load(); }

            void expectLatencyRestart() { latencyRestartExpected = true; }
            int getLatencyRestarts() const { return latencyRestarts; }

            void setStage (const juce::String& name)
            {
                const std::lock_guard<std::mutex> lock (mutex);
                stage = name;
            }

            int getCount() const { return count.load(); }

            juce::StringArray getLog() const
            {
                const std::lock_guard<std::mutex> lock (mutex);
                return log;
            }

        private:
            juce::String describe (int index) const
            {
                if (auto* parameter = processor.getParameters()[index])
                    return "'" + parameter->getName (64) + "' (" + juce::String (index) + ")";
                return juce::String (index);
            }

            void note (const juce::String& text)
            {
                ++count;
                const std::lock_guard<std::mutex> lock (mutex);
                if (log.size() < 40)
                    log.add (stage + ": " + text);
            }

            juce::AudioProcessor& processor;
            std::atomic<bool> hostRereading{ false };
            bool latencyRestartExpected = false;
            int latencyRestarts = 0;
            std::atomic<int> hostRereads{ 0 };
            std::atomic<int> count{ 0 };
            mutable std::mutex mutex;
            juce::String stage = "load";
            juce::StringArray log;
        };

        // The editor in a window of its own, as a host embeds it.
        class EditorWindow
        {
        public:
            explicit EditorWindow (juce::AudioPluginInstance& instance)
            {
                editor.reset (instance.createEditorIfNeeded());
                if (editor == nullptr)
                    return;
                window.setContentNonOwned (editor.get(), true);
                window.setTopLeftPosition (0, 0);
                window.setVisible (true);
            }

            ~EditorWindow()
            {
                window.clearContentComponent();
                editor.reset();
            }

            bool isOpen() const noexcept { return editor != nullptr; }

        private:
            juce::ResizableWindow window{ "NQ-Vantor", juce::Colours::black, true };
            std::unique_ptr<juce::AudioProcessorEditor> editor;
        };

        int runNotifications (const Options& options, HostedPlugin& plugin, juce::MemoryBlock chunk, bool isPreset)
        {
            auto& instance = plugin.getInstance();
            const auto defaultState = chunk.isEmpty();
            if (defaultState)
                instance.getStateInformation (chunk);

            // A session saved with the plug-in's window open: the host builds
            // the editor, then hands the instance its state.
            std::unique_ptr<EditorWindow> openAtLoad;
            if (options.editorOpenAtLoad)
            {
                openAtLoad = std::make_unique<EditorWindow> (instance);
                pump (300);
            }

            NotificationCounter counter (instance);
            instance.addListener (&counter);

            // A session opens: the state is restored, then the plug-in is
            // prepared and the message loop runs its start-up.
            counter.setHostRereading (options.format == RenderOptions::Format::vst3);
            restore (instance, options.format, chunk, isPreset);
            counter.setHostRereading (false);

            // What the state gave every parameter; a host that restores its
            // own controls sets each one back to the value it read.
            juce::Array<float> loaded;
            for (auto* parameter : instance.getParameters())
                loaded.add (parameter->getValue());
            if (options.editorOpenAtLoad)
                for (auto* parameter : instance.getParameters())
                    parameter->setValue (parameter->getValue());

            counter.setStage ("prepare");
            RenderPlayHead playHead (options.sampleRate);
            if (options.format == RenderOptions::Format::vst3)
                counter.expectLatencyRestart();
            plugin.prepare (options.sampleRate, options.blockSize, playHead);

            juce::AudioBuffer<float> silence (2, options.blockSize);
            silence.clear();
            for (int b = 0; b < 8; ++b)
                plugin.process (silence, 0, options.blockSize);

            bool editorOpened = openAtLoad != nullptr && openAtLoad->isOpen();
            if (openAtLoad != nullptr)
            {
                counter.setStage ("editor open");
                pump (options.settleMs);
                counter.setStage ("editor close");
                openAtLoad.reset();
            }
            else if (options.withEditor)
            {
                counter.setStage ("editor open");
                EditorWindow window (instance);
                editorOpened = window.isOpen();
                pump (options.settleMs);
                counter.setStage ("editor close");
            }

            counter.setStage ("after");
            for (int b = 0; b < 8; ++b)
                plugin.process (silence, 0, options.blockSize);
            pump (options.settleMs);
            instance.removeListener (&counter);

            juce::StringArray changed;
            const auto parameters = instance.getParameters();
            for (int i = 0; i < parameters.size() && i < loaded.size(); ++i)
                if (std::abs (parameters[i]->getValue() - loaded[i]) > 1.0e-6f)
                    changed.add ("'" + parameters[i]->getName (64) + "' " + juce::String (loaded[i]) + " became " +
                                 juce::String (parameters[i]->getValue()));

            std::cout << "Host notifications: " << counter.getCount() << " (state "
                      << (defaultState ? "default" : (isPreset ? "from a preset" : "from a host chunk")) << ", "
                      << (editorOpened ? (options.editorOpenAtLoad ? "editor open while the state loaded"
                                                                   : "editor opened and closed")
                                       : "no editor")
                      << "; values the host re-read: " << counter.getHostRereads()
                      << ", latency restarts: " << counter.getLatencyRestarts() << ")\n";
            for (const auto& line : counter.getLog())
                std::cout << "  " << line << "\n";
            std::cout << "Values changed since the load: " << changed.size() << "\n";
            for (const auto& line : changed)
                std::cout << "  " << line << "\n";
            std::cout << std::flush;
            return counter.getCount() == 0 && changed.isEmpty() ? 0 : 1;
        }

        int runReactivate (const Options& options, HostedPlugin& plugin, const juce::MemoryBlock& chunk, bool isPreset)
        {
            auto& instance = plugin.getInstance();
            restore (instance, options.format, chunk, isPreset);

            RenderPlayHead playHead (options.sampleRate);
            plugin.prepare (options.sampleRate, options.blockSize, playHead);

            std::unique_ptr<EditorWindow> window;
            if (options.withEditor)
                window = std::make_unique<EditorWindow> (instance);

            // The host runs blocks only while the plug-in is switched on, and
            // never during a switch: the switch takes the same lock.
            std::mutex processLock;
            std::atomic<bool> active{ true }, stop{ false };
            std::atomic<bool> audioThreadSwitchWanted{ false }, audioThreadSwitched{ false };
            std::atomic<int> blocks{ 0 };
            std::atomic<juce::uint32> lastBlockStart{ 0 };
            juce::AudioBuffer<float> source (2, options.blockSize);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < options.blockSize; ++i)
                    source.setSample (ch, i, 0.25f * std::sin ((float) i * 0.05f * (float) (ch + 1)));

            std::thread audio (
                [&]
                {
                    while (! stop.load())
                    {
                        {
                            const std::lock_guard<std::mutex> lock (processLock);
                            if (active.load())
                            {
                                lastBlockStart.store (juce::Time::getMillisecondCounter());
                                plugin.process (source, 0, options.blockSize);
                                lastBlockStart.store (0);
                                ++blocks;
                            }
                            if (audioThreadSwitchWanted.exchange (false))
                            {
                                instance.releaseResources();
                                instance.setRateAndBufferSizeDetails (options.sampleRate, options.blockSize);
                                instance.prepareToPlay (options.sampleRate, options.blockSize);
                                audioThreadSwitched.store (true);
                            }
                        }
                        std::this_thread::sleep_for (std::chrono::milliseconds (2));
                    }
                });

            constexpr juce::uint32 hangMs = 10000;
            juce::String failure;
            const auto startTime = juce::Time::getMillisecondCounterHiRes();

            for (int cycle = 0; cycle < options.cycles && failure.isEmpty(); ++cycle)
            {
                // The switch runs on a thread of its own (a host's GUI or worker
                // thread) while this one keeps the message loop going, so a
                // switch that waits for the message thread is seen to hang rather
                // than to deadlock the check.
                std::atomic<bool> switched{ false };
                const auto onAudioThread = options.audioThreadSwitches && cycle % 2 == 1;
                std::thread switcher (
                    [&]
                    {
                        if (onAudioThread)
                        {
                            audioThreadSwitched.store (false);
                            audioThreadSwitchWanted.store (true);
                            while (! audioThreadSwitched.load())
                                std::this_thread::sleep_for (std::chrono::milliseconds (1));
                            switched.store (true);
                            return;
                        }
                        const std::lock_guard<std::mutex> lock (processLock);
                        instance.releaseResources();
                        active.store (false);
                        instance.setRateAndBufferSizeDetails (options.sampleRate, options.blockSize);
                        instance.prepareToPlay (options.sampleRate, options.blockSize);
                        active.store (true);
                        switched.store (true);
                    });

                const auto switchStart = juce::Time::getMillisecondCounter();
                while (! switched.load() && juce::Time::getMillisecondCounter() - switchStart < hangMs)
                    pump (5);

                if (! switched.load())
                {
                    failure = "switch " + juce::String (cycle + 1) + " did not return within " + juce::String (hangMs) +
                              " ms";
                    switcher.detach();
                    break;
                }
                switcher.join();

                // Some blocks and messages between the switches, as between exports.
                const auto blocksBefore = blocks.load();
                const auto waitStart = juce::Time::getMillisecondCounter();
                while (blocks.load() < blocksBefore + 4 && juce::Time::getMillisecondCounter() - waitStart < hangMs)
                    pump (5);
                if (blocks.load() < blocksBefore + 4)
                    failure = "no block returned within " + juce::String (hangMs) + " ms after switch " +
                              juce::String (cycle + 1);
            }

            if (failure.isNotEmpty())
            {
                std::cout << "Reactivate check FAILED: " << failure << std::endl;
                std::_Exit (1); // a thread is stuck inside the plug-in: unloading it would crash
            }

            stop.store (true);
            audio.join();
            window.reset();
            pump (100);

            std::cout << "Reactivate: " << options.cycles << " switches"
                      << (options.audioThreadSwitches ? " (every other one on the audio thread), " : ", ")
                      << blocks.load() << " blocks in "
                      << juce::String ((juce::Time::getMillisecondCounterHiRes() - startTime) / 1000.0, 1) << " s ("
                      << (options.withEditor ? "editor open" : "no editor") << ")" << std::endl;
            return 0;
        }

        // A host closing a session: each instance is loaded, prepared and
        // run, its timers are given a random while to be mid-tick, and it is
        // unloaded. JUCE's host tears an instance down on its own message
        // thread, which is not the plug-in's: each plug-in format runs a
        // message thread of its own here, as under Ardour. An unload that
        // takes as long as the plug-in's bounded wait for its message thread
        // means that thread did not answer.
        int runUnloads (const Options& options, const juce::File& pluginPath)
        {
            juce::AudioBuffer<float> buffer (3, options.blockSize);
            juce::MidiBuffer midi;
            juce::Random random (69);
            double longestMs = 0.0, totalMs = 0.0;
            constexpr double unansweredWaitMs = 900.0; // the plug-in waits at most a second

            for (int i = 0; i < options.unloads; ++i)
            {
                juce::String error;
                auto plugin =
                    HostedPlugin::load (pluginPath, options.format, options.sampleRate, options.blockSize, error);
                if (plugin == nullptr)
                {
                    std::cout << "Unload check FAILED: load " << i + 1 << ": " << error << std::endl;
                    return 1;
                }
                auto& instance = plugin->getInstance();
                instance.setRateAndBufferSizeDetails (options.sampleRate, options.blockSize);
                instance.prepareToPlay (options.sampleRate, options.blockSize);

                std::thread audio (
                    [&]
                    {
                        for (int b = 0; b < 8; ++b)
                        {
                            buffer.clear();
                            instance.processBlock (buffer, midi);
                        }
                    });
                audio.join();
                pump (20 + random.nextInt (120));

                const auto start = juce::Time::getMillisecondCounterHiRes();
                instance.releaseResources();
                plugin.reset();
                const auto ms = juce::Time::getMillisecondCounterHiRes() - start;
                longestMs = juce::jmax (longestMs, ms);
                totalMs += ms;
            }

            std::cout << "Unloads: " << options.unloads << ", longest " << juce::String (longestMs, 1) << " ms, mean "
                      << juce::String (totalMs / juce::jmax (1, options.unloads), 1) << " ms" << std::endl;
            if (longestMs >= unansweredWaitMs)
            {
                std::cout << "Unload check FAILED: an unload waited for a message thread that did not answer"
                          << std::endl;
                return 1;
            }
            return 0;
        }

        // The calls Audacity 3.2 makes on the instance it creates for an
        // export: the stored chunk, then every parameter's current value (here
        // with the cutoff turned down, as a user would in the editor), then
        // activation and the blocks, all on the one thread that would also run
        // the plug-in's messages, which gets no turn meanwhile. With settleMs
        // the message loop runs that long after the chunk, as it would for an
        // instance that had been open a while.
        juce::AudioBuffer<float> renderExport (const Options& options, juce::AudioPluginInstance& instance,
                                               const juce::MemoryBlock& chunk, bool isPreset, int settleMs,
                                               juce::String& error)
        {
            restore (instance, options.format, chunk, isPreset);
            if (settleMs > 0)
                pump (settleMs);

            juce::AudioProcessorParameter* cutoff = nullptr;
            for (auto* parameter : instance.getParameters())
                if (parameter->getName (64) == "SVF Cutoff")
                    cutoff = parameter;
            if (cutoff == nullptr)
            {
                error = "no parameter named 'SVF Cutoff'";
                return {};
            }
            for (auto* parameter : instance.getParameters())
                parameter->setValue (parameter == cutoff ? 0.15f : parameter->getValue());

            constexpr int blockSize = 8192;
            constexpr double seconds = 30.0;
            instance.setRateAndBufferSizeDetails (options.sampleRate, blockSize);
            instance.prepareToPlay (options.sampleRate, blockSize);

            const auto channels =
                juce::jmax (2, instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
            const auto total = (int) (seconds * options.sampleRate) / blockSize * blockSize;
            juce::AudioBuffer<float> buffer (channels, blockSize), output (2, total);
            juce::MidiBuffer midi;
            const auto omega = juce::MathConstants<double>::twoPi * 440.0 / options.sampleRate;

            for (int start = 0; start < total; start += blockSize)
            {
                buffer.clear();
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i, (float) (0.8 * std::sin (omega * (start + i))));
                instance.processBlock (buffer, midi);
                for (int ch = 0; ch < 2; ++ch)
                    output.copyFrom (ch, start, buffer, ch, 0, blockSize);
            }
            instance.releaseResources();
            return output;
        }

        int runFreshExport (const Options& options, HostedPlugin& plugin, juce::MemoryBlock chunk, bool isPreset,
                            const juce::File& pluginPath)
        {
            auto& instance = plugin.getInstance();
            if (chunk.isEmpty())
            {
                chunk = HostedPlugin::readPluginChunk (instance, options.format);
                isPreset = true; // the plug-in's own chunk, put in the host's container
            }

            juce::String error;
            const auto fresh = renderExport (options, instance, chunk, isPreset, 0, error);
            if (error.isNotEmpty())
            {
                std::cerr << "nq-render: " << error << std::endl;
                return 1;
            }

            // Unprocessed where the output is the input, sample for sample.
            const auto omega = juce::MathConstants<double>::twoPi * 440.0 / options.sampleRate;
            int firstProcessed = -1;
            for (int i = 0; i < fresh.getNumSamples() && firstProcessed < 0; ++i)
                if (fresh.getSample (0, i) != (float) (0.8 * std::sin (omega * i)))
                    firstProcessed = i;
            const auto seconds = fresh.getNumSamples() / options.sampleRate;
            const auto unprocessedSeconds =
                (firstProcessed < 0 ? fresh.getNumSamples() : firstProcessed) / options.sampleRate;
            std::cout << "Fresh export: " << juce::String (unprocessedSeconds, 3) << " s of "
                      << juce::String (seconds, 1) << " s unprocessed" << std::endl;

            // The gate's 300 ms, rounded up to whole blocks.
            constexpr int blockSize = 8192;
            const auto allowed = std::ceil (0.3 * options.sampleRate / blockSize) * blockSize / options.sampleRate;
            auto passed = firstProcessed >= 0 && unprocessedSeconds <= allowed + 1.0e-9;

            // What the state sets must reach the engines with the load itself:
            // an instance whose message loop ran after the load (its deferred
            // re-reads done) renders the same from the first processed block.
            auto settledPlugin =
                HostedPlugin::load (pluginPath, options.format, options.sampleRate, options.blockSize, error);
            if (settledPlugin == nullptr)
            {
                std::cerr << "nq-render: " << error << std::endl;
                return 1;
            }
            const auto settled = renderExport (options, settledPlugin->getInstance(), chunk, isPreset, 500, error);
            float largest = 0.0f;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = juce::jmax (0, firstProcessed); i < fresh.getNumSamples(); ++i)
                    largest = juce::jmax (largest, std::abs (fresh.getSample (ch, i) - settled.getSample (ch, i)));
            std::cout << "Fresh against settled instance: largest difference " << juce::String (largest, 6)
                      << std::endl;
            passed = passed && largest <= 1.0e-5f;

            std::cout << (passed ? "Fresh-export check passed" : "Fresh-export check FAILED") << std::endl;
            return passed ? 0 : 1;
        }
        // Every stepped parameter set between two steps, on a thread that is
        // neither the host's message thread nor the plug-in's, then a save at
        // once: what the host's copy of each parameter holds when the save
        // answers must be the step the plug-in kept.
        int runSteppedState (const Options& options, HostedPlugin& plugin)
        {
            // The plug-in's own table says which parameters are stepped and
            // how many steps each has (a VST2 host is not told).
            struct Stepped
            {
                juce::AudioProcessorParameter* parameter;
                int gaps; // steps less one
                float set = 0.0f;
            };
            const PluginParameterIds table;
            std::vector<Stepped> stepped;
            auto passed = true;
            const auto& parameters = plugin.getInstance().getParameters();
            for (int i = 0; i < juce::jmin (parameters.size(), PluginParameterIds::numParameters); ++i)
            {
                auto* parameter = parameters[i];
                if (table.discreteIndices.contains (i))
                    stepped.push_back ({ parameter, juce::roundToInt (table.getRange (i).end - table.getRange (i).start) });

                // The number the plug-in tells a VST3 host a value by must be
                // the one the host knows the parameter by.
                if (options.format == RenderOptions::Format::vst3)
                    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                        if (hosted->getParameterID() != juce::String (HostEditHandler::vst3ParameterId (table.getId (i))))
                        {
                            std::cout << "Parameter " << i << " (" << table.getId (i) << ") is "
                                      << hosted->getParameterID() << " to the host" << std::endl;
                            passed = false;
                        }
            }

            juce::Random random (0x5e17);
            int wrong = 0;
            for (int cycle = 0; cycle < options.cycles; ++cycle)
            {
                // Between 30 % and 70 % of the way from one step to the next:
                // never a step itself.
                for (auto& s : stepped)
                    s.set = (float) ((random.nextInt (s.gaps) + 0.3 + 0.4 * random.nextFloat()) / s.gaps);

                std::thread host ([&stepped]
                                  {
                                      for (auto& s : stepped)
                                          s.parameter->setValue (s.set);
                                  });
                host.join();

                juce::MemoryBlock saved;
                plugin.getInstance().getStateInformation (saved);

                for (const auto& s : stepped)
                {
                    const auto kept = std::round (s.set * (float) s.gaps) / (float) s.gaps;
                    const auto read = s.parameter->getValue();
                    if (std::abs (read - kept) > 1.0e-4f)
                    {
                        if (wrong < 10)
                            std::cout << "Cycle " << cycle << ": " << s.parameter->getName (64) << " set to " << s.set
                                      << ", kept " << kept << ", the host read " << read << std::endl;
                        ++wrong;
                    }
                }
            }

            passed = passed && wrong == 0 && ! stepped.empty();
            std::cout << stepped.size() << " stepped parameters, " << options.cycles << " saves: " << wrong
                      << " read back between steps" << std::endl;
            std::cout << (passed ? "Stepped-state check passed" : "Stepped-state check FAILED") << std::endl;
            return passed ? 0 : 1;
        }
    } // namespace

    bool isCommand (const juce::StringArray& args)
    {
        return ! args.isEmpty() &&
               (args[0] == "host-notifications" || args[0] == "reactivate" || args[0] == "fresh-export"
                || args[0] == "stepped-state");
    }

    int run (const juce::StringArray& args)
    {
        Options options;
        if (const auto error = parse (args, options); error.isNotEmpty())
        {
            std::cerr << "nq-render: " << error << "\n\n" << usage;
            return 2;
        }

#if JUCE_LINUX
        XSetErrorHandler (ignoreXError);
#endif

        RenderOptions renderOptions;
        renderOptions.format = options.format;
        renderOptions.pluginPath = options.pluginPath;

        juce::String error;
        juce::MemoryBlock chunk;
        bool isPreset = false;
        if (! readChunk (options, chunk, isPreset, error))
        {
            std::cerr << "nq-render: " << error << std::endl;
            return 1;
        }

        auto plugin = HostedPlugin::load (renderOptions.getPluginPath(), options.format, options.sampleRate,
                                          options.blockSize, error);
        if (plugin == nullptr)
        {
            std::cerr << "nq-render: " << error << std::endl;
            return 1;
        }

        if (options.command == "host-notifications")
            return runNotifications (options, *plugin, chunk, isPreset);
        if (options.command == "stepped-state")
            return runSteppedState (options, *plugin);
        if (options.command == "fresh-export")
            return runFreshExport (options, *plugin, chunk, isPreset, renderOptions.getPluginPath());

        if (const auto result = runReactivate (options, *plugin, chunk, isPreset); result != 0)
            return result;
        plugin.reset();
        if (options.unloads > 0)
            if (const auto result = runUnloads (options, renderOptions.getPluginPath()); result != 0)
                return result;
        std::cout << "Reactivate check passed" << std::endl;
        return 0;
    }
} // namespace HostSessionCheck
