/*
 * Renders a WAV file or a demo signal through the hosted plug-in and reports on the result, or
 * hands over to a check or an editor mode. main looks for the two check commands first, then lets
 * the editor modes and RenderOptions read the arguments in turn. In a render the source comes
 * first, because its sample rate sets that of the plug-in, the transport and the output file;
 * state, parameters, preparation and the block loop follow in that order. Helpers return false or
 * null with a reason in error, which render prints before it returns 1; bad arguments give 2.
 */
#include "DamagedStateCheck.h"
#include "DemoSignal.h"
#include "EditorCost.h"
#include "EditorSnapshot.h"
#include "HostSessionCheck.h"
#include "HostedPlugin.h"
#include "RenderOptions.h"
#include "RenderPlayHead.h"
#include "SignalStats.h"
#include "processor/BoundedXmlReader.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <iostream>
#include <unistd.h>

namespace
{
    // The rate kept here is the one the whole render uses; for a WAV file it is the file's own,
    // not the one in the options.
    struct RenderSource
    {
        juce::AudioBuffer<float> audio;
        double sampleRate = 0.0;
        juce::String name;
    };

    bool loadSource (const RenderOptions& options, RenderSource& source, juce::String& error)
    {
        // No input file on the command line means the demo signal, the one case where the rate
        // comes from the options.
        if (options.inputFile == juce::File())
        {
            source.sampleRate = options.sampleRate;
            source.audio = makeDemoSignal (options.sampleRate, options.demoSeconds);
            source.name = "demo signal";
            return true;
        }

        juce::AudioFormatManager formats;
        formats.registerFormat (new juce::WavAudioFormat(), true);
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (options.inputFile));

        if (reader == nullptr)
        {
            error = "cannot read input WAV file: " + options.inputFile.getFullPathName();
            return false;
        }
        // AudioBuffer counts samples in an int, so a longer file cannot be held. The limit of
        // 2,147,483,647 samples is about 12.4 hours at 48 kHz.
        if (reader->lengthInSamples <= 0 || reader->lengthInSamples > std::numeric_limits<int>::max() ||
            reader->numChannels == 0 || reader->sampleRate <= 0.0)
        {
            error =
                "input has no audio, no sample rate or is too long to render: " + options.inputFile.getFullPathName();
            return false;
        }
        // Resampling is a job for another tool; rendering at a rate the file
        // was not made for would shift every frequency in it.
        if (options.sampleRateGiven && options.sampleRate != reader->sampleRate)
        {
            error = "--rate " + juce::String (options.sampleRate) + " differs from the input's rate of " +
                    juce::String (reader->sampleRate) + " Hz";
            return false;
        }

        source.sampleRate = reader->sampleRate;
        // The cast of the length cannot overflow after the check above.
        source.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        if (! reader->read (&source.audio, 0, source.audio.getNumSamples(), 0, true, true))
        {
            error = "cannot read the audio in " + options.inputFile.getFullPathName();
            return false;
        }
        source.name = options.inputFile.getFileName();
        return true;
    }

    std::unique_ptr<juce::AudioFormatWriter> createWriter (const RenderOptions& options, double sampleRate,
                                                           int numChannels, juce::String& error)
    {
        const auto& file = options.outputFile;
        // A JUCE file stream opens an existing file at its end, so an older, longer render would
        // otherwise stay in front of the new one.
        file.deleteFile();
        auto stream = file.createOutputStream();

        if (stream != nullptr)
        {
            // JUCE's WAV writer stores 32 bits as floating point, which keeps peaks above full
            // scale; 24 bits are integers and clip.
            const auto bits = options.floatOutput ? 32 : 24;
            // The writer takes the stream over only when it is created. If that fails, the
            // unique_ptr still owns the stream and closes it.
            if (auto* writer = juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate,
                                                                       (unsigned int) numChannels, bits, {}, 0))
            {
                stream.release(); // now owned by the writer
                return std::unique_ptr<juce::AudioFormatWriter> (writer);
            }
        }

        error = "cannot write output file: " + file.getFullPathName();
        return {};
    }

    // A bar on stderr, redrawn in place whenever the percentage changes; left
    // out when stderr is a log file rather than a terminal.
    class ProgressBar
    {
    public:
        void update (double fraction)
        {
            if (! enabled)
                return;

            const auto percent = juce::jlimit (0, 100, (int) (fraction * 100.0));
            // lastPercent starts at -1, so 0% is drawn too. The test also means that 100%, with
            // its line break, is printed just once.
            if (percent == lastPercent)
                return;

            lastPercent = percent;
            // At 37% this gives 37 * 40 / 100 = 14 marks and 26 dots.
            const auto filled = percent * width / 100;
            std::cerr << "\r[" << std::string ((size_t) filled, '#') << std::string ((size_t) (width - filled), '.')
                      << "] " << percent << "%" << (percent == 100 ? "\n" : "") << std::flush;
        }

    private:
        static constexpr int width = 40;
        const bool enabled = isatty (STDERR_FILENO) != 0;
        int lastPercent = -1;
    };

    // JUCE's VST3 wrapper adds a bypass parameter to the plug-in's own, while
    // its VST2 host keeps bypass apart; leaving it out makes the count the
    // same in both formats.
    juce::String describeParameters (juce::AudioPluginInstance& instance)
    {
        auto* bypass = instance.getBypassParameter();
        auto count = instance.getParameters().size();
        // With 20 parameters of its own, the plug-in lists 21 under VST3 and 20 under VST2; both
        // print as "20 plus bypass".
        if (bypass != nullptr && instance.getParameters().contains (bypass))
            --count;

        return juce::String (count) + (bypass != nullptr ? " plus bypass" : "");
    }

    // Restores a host chunk and then a whole preset, as a DAW does when it
    // opens a project and the user picks a preset, and saves the resulting
    // chunk at once, before any timer of the plug-in has run.
    bool loadAndSaveState (const RenderOptions& options, juce::AudioPluginInstance& instance, juce::String& error)
    {
        // Each of the three steps is skipped when its file is not set. The order counts: the
        // preset goes over the restored state, and the saved chunk shows the outcome of both.
        if (options.stateFile != juce::File())
        {
            juce::MemoryBlock chunk;
            if (! options.stateFile.loadFileAsData (chunk) || chunk.getSize() == 0)
            {
                error = "cannot read state file: " + options.stateFile.getFullPathName();
                return false;
            }
            instance.setStateInformation (chunk.getData(), (int) chunk.getSize());
        }

        if (options.presetFile != juce::File())
        {
            const auto xml = BoundedXmlReader::read (options.presetFile.loadFileAsString(), {}).element;
            if (xml == nullptr)
            {
                error = "cannot read preset file: " + options.presetFile.getFullPathName();
                return false;
            }
            // A preset is the element the plug-in's own chunk wraps; each
            // format's host keeps that chunk inside its own container.
            juce::MemoryBlock chunk;
            juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
            HostedPlugin::writePluginChunk (instance, options.format, chunk);
        }

        if (options.saveStateFile != juce::File())
        {
            juce::MemoryBlock chunk;
            // This is the host's container, the same form setStateInformation takes above, so the
            // saved file can be given back as a state file for the same format.
            instance.getStateInformation (chunk);
            if (chunk.getSize() == 0 || ! options.saveStateFile.replaceWithData (chunk.getData(), chunk.getSize()))
            {
                error = "cannot write state file: " + options.saveStateFile.getFullPathName();
                return false;
            }
        }
        return true;
    }

    // A choice parameter takes the text of one of its steps or a step index;
    // any parameter takes a normalised value 0..1.
    bool findParameterValue (juce::AudioProcessorParameter& parameter, const juce::String& text, float& value)
    {
        const auto steps = parameter.getNumSteps();
        // JUCE reports a huge step count for a continuous parameter, and trying the text of each
        // would take far too long, hence the upper limit. The lower one keeps steps - 1 from being
        // zero in the divisions below.
        const bool discrete = steps > 1 && steps <= 4096;

        if (discrete)
        {
            for (int k = 0; k < steps; ++k)
            {
                // Steps are spread evenly over 0..1: five of them lie at 0, 0.25, 0.5, 0.75 and 1.
                // Texts are compared before numbers are considered, so with steps named "1", "2"
                // and "4" the text "2" picks the second step, not index 2.
                const auto v = (float) k / (float) (steps - 1);
                if (parameter.getText (v, 1024).trim().equalsIgnoreCase (text.trim()))
                {
                    value = v;
                    return true;
                }
            }
        }

        const auto trimmed = text.trim();
        if (! trimmed.containsOnly ("0123456789.-+") || trimmed.isEmpty())
            return false;

        const auto number = trimmed.getDoubleValue();
        // Only bare digits count as an index. With five steps, "1" is the second step, 1 / 4 =
        // 0.25, while "1.0" is the normalised maximum. An index that is too high, such as "7",
        // falls through and fails the range test below.
        if (discrete && trimmed.containsOnly ("0123456789") && number < steps)
        {
            value = (float) (number / (steps - 1));
            return true;
        }

        if (! (number >= 0.0 && number <= 1.0))
            return false;

        value = (float) number;
        return true;
    }

    bool applyParameterSettings (const RenderOptions& options, juce::AudioPluginInstance& instance,
                                 juce::String& error)
    {
        // Settings apply in the order given, so a later one for the same parameter wins. A bad one
        // ends the run, with those before it already set.
        for (const auto& setting : options.parameterSettings)
        {
            // The split is at the first "=", so a value may contain more of them, but a name may
            // not. Without any "=", the value is empty.
            const auto name = setting.upToFirstOccurrenceOf ("=", false, false).trim();
            const auto text = setting.fromFirstOccurrenceOf ("=", false, false);

            juce::AudioProcessorParameter* found = nullptr;
            // Names must match exactly, including case, unlike the step texts. The loop does not
            // stop at a match, so of several parameters with one name the last is taken.
            for (auto* parameter : instance.getParameters())
                if (parameter->getName (1024).trim() == name)
                    found = parameter;

            if (found == nullptr)
            {
                error = "no parameter named '" + name + "'";
                return false;
            }

            float value = 0.0f;
            if (! findParameterValue (*found, text, value))
            {
                error = "'" + text + "' is no value of parameter '" + name + "'";
                return false;
            }

            // The text printed is the parameter's own wording for the value, so an index or a
            // normalised number can be checked against what it selected.
            found->setValueNotifyingHost (value);
            std::cout << "Parameter:    " << name << " = " << found->getText (value, 1024) << "\n";
        }
        return true;
    }

    int render (const RenderOptions& options)
    {
        RenderSource source;
        juce::String error;

        if (! loadSource (options, source, error))
        {
            std::cerr << "nq-render: " << error << std::endl;
            return 1;
        }

        const auto pluginPath = options.getPluginPath();
        auto plugin = HostedPlugin::load (pluginPath, options.format, source.sampleRate, options.blockSize, error);
        if (plugin == nullptr)
        {
            std::cerr << "nq-render: " << error << std::endl;
            return 1;
        }

        auto& instance = plugin->getInstance();
        // Parameters come after the state, which would otherwise overwrite them, and both come
        // before prepare, so the plug-in starts up with its final settings.
        if (! loadAndSaveState (options, instance, error) || ! applyParameterSettings (options, instance, error))
        {
            std::cerr << "nq-render: " << error << std::endl;
            return 1;
        }

        const auto numOutputs = plugin->getNumMainOutputs();
        if (numOutputs <= 0)
        {
            std::cerr << "nq-render: the plug-in has no main output" << std::endl;
            return 1;
        }

        // createWriter deletes an existing output file, so it waits until source, plug-in, state
        // and parameters have all been accepted; a failure before this point leaves the old file
        // in place.
        auto writer = createWriter (options, source.sampleRate, numOutputs, error);
        if (writer == nullptr)
        {
            std::cerr << "nq-render: " << error << std::endl;
            return 1;
        }

        RenderPlayHead playHead (source.sampleRate);
        plugin->prepare (source.sampleRate, options.blockSize, playHead);

        const auto length = source.audio.getNumSamples();
        SignalStats inputStats, outputStats;
        inputStats.add (source.audio, source.audio.getNumChannels(), 0, length);

        // Timers and async updates in a host run while audio renders; between
        // blocks the message loop gets a turn every few tens of milliseconds.
        constexpr juce::uint32 messagePumpIntervalMs = 40;
        auto lastPump = juce::Time::getMillisecondCounter();
        juce::int64 processingTicks = 0;
        ProgressBar progress;
        bool written = true;

        // The last block carries what is left: 100,000 samples in blocks of 512 make 195 full
        // blocks and one of 160.
        for (int start = 0; start < length; start += options.blockSize)
        {
            const auto numSamples = juce::jmin (options.blockSize, length - start);
            // The transport must be moved before the block is processed, since the plug-in may ask
            // for the position during processBlock.
            playHead.setSamplePosition (start);

            // Only the call to process is timed; statistics, file writing and the message loop
            // stay out of the real-time factor.
            const auto before = juce::Time::getHighResolutionTicks();
            plugin->process (source.audio, start, numSamples);
            processingTicks += juce::Time::getHighResolutionTicks() - before;

            outputStats.add (plugin->getOutput(), numOutputs, 0, numSamples);
            // The write stands left of &&, so later blocks are still written after a failure,
            // while one failure is enough to keep written false.
            written = writer->writeFromAudioSampleBuffer (plugin->getOutput(), 0, numSamples) && written;
            progress.update ((double) (start + numSamples) / length);

            // The counter is unsigned and wraps after about 49.7 days; the difference stays right
            // across the wrap.
            if (juce::Time::getMillisecondCounter() - lastPump >= messagePumpIntervalMs)
            {
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                // Read again after the loop has run, so the interval counts from the end of one
                // turn to the start of the next.
                lastPump = juce::Time::getMillisecondCounter();
            }
        }

        writer.reset(); // finishes the WAV header
        // The latency is reported but not made up for: the file has as many samples as the source,
        // and the plug-in's delay is still in it.
        const auto latency = instance.getLatencySamples();
        const auto audioSeconds = length / source.sampleRate;
        const auto processingSeconds = juce::Time::highResolutionTicksToSeconds (processingTicks);
        // Ten seconds of audio processed in 0.5 seconds give a factor of 0.05, printed below as
        // 20x faster than real time.
        const auto realTimeFactor = processingSeconds / audioSeconds;

        std::cout << "Plug-in:      " << instance.getName() << " " << plugin->getDescription().version << " ("
                  << options.getFormatName() << ") " << pluginPath.getFullPathName() << "\n"
                  << "Buses:        " << plugin->describeBuses() << "\n"
                  << "Parameters:   " << describeParameters (instance) << "\n"
                  << "Latency:      " << latency << " samples ("
                  << juce::String (1000.0 * latency / source.sampleRate, 2) << " ms)\n"
                  << "Render:       " << source.name << ", " << length << " samples (" << juce::String (audioSeconds, 3)
                  << " s) at " << source.sampleRate << " Hz, block " << options.blockSize << ", " << RenderPlayHead::bpm
                  << " BPM\n"
                  << "Input:        " << inputStats.toString() << "\n"
                  << "Output:       " << outputStats.toString() << "\n"
                  << "Written:      " << options.outputFile.getFullPathName() << " ("
                  << (options.floatOutput ? "32-bit float" : "24-bit") << " WAV, " << numOutputs << " ch)\n"
                  << "Real-time factor: " << juce::String (realTimeFactor, 4) << " ("
                  << juce::String (realTimeFactor > 0.0 ? 1.0 / realTimeFactor : 0.0, 1) << "x faster than real time)"
                  << std::endl;

        // Failures are reported after the summary, so its figures are there to help find the
        // cause.
        if (! written)
        {
            std::cerr << "nq-render: writing " << options.outputFile.getFullPathName() << " failed" << std::endl;
            return 1;
        }
        if (outputStats.getNonFiniteCount() > 0)
        {
            std::cerr << "nq-render: the plug-in produced " << outputStats.getNonFiniteCount()
                      << " NaN or infinite samples" << std::endl;
            return 1;
        }
        // A warning only: the exit code stays 0, because the render itself has worked.
        if (! options.floatOutput && outputStats.getPeakDb() > 0.0)
            std::cerr << "nq-render: warning: the output peaks above 0 dBFS and is clipped in the 24-bit file; "
                         "use --float to keep it"
                      << std::endl;
        return 0;
    }
} // namespace

int main (int argc, char* argv[])
{
   #if ! JUCE_WINDOWS
    // Keeps JUCE's desktop-scale query from writing settings into the home folder.
    setenv ("GSETTINGS_BACKEND", "memory", 0);
   #endif

    // The program's own name is left out, so args[0] is the first word typed.
    // HostedPlugin::parseCheckOptions relies on this when it starts at args[1].
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // The checks have options of their own that RenderOptions need not know, so they branch off
    // before any other parsing.
    if (DamagedStateCheck::isCommand (args))
    {
        // Declared before the call to run, so JUCE is up for the whole check and shuts down after
        // it has returned.
        juce::ScopedJuceInitialiser_GUI juce;
        return DamagedStateCheck::run (args);
    }

    if (HostSessionCheck::isCommand (args))
    {
        juce::ScopedJuceInitialiser_GUI juce;
        return HostSessionCheck::run (args);
    }

    EditorSnapshot::Options snapshot;
    EditorCost::Options cost;
    RenderOptions options;
    // From here on each step runs only while error is empty, so the first problem found is the one
    // printed.
    auto error = EditorCost::takeArguments (args, cost);
    if (error.isEmpty())
        error = EditorSnapshot::takeArguments (args, snapshot);
    // EditorSnapshot reads --scale for both editor modes, so whether it has a use can be told only
    // after both have looked at the arguments.
    if (error.isEmpty() && snapshot.scaleGiven && ! snapshot.enabled && ! cost.enabled)
        error = "--scale is an option of --editor-snapshot and --editor-cost";
    if (error.isEmpty() && snapshot.enabled && cost.enabled)
        error = "--editor-snapshot and --editor-cost cannot run together";
    if (error.isEmpty())
        error = options.parse (args);
    if (error.isNotEmpty())
    {
        std::cerr << "nq-render: " << error << "\n\n"
                  << RenderOptions::getUsage() << EditorSnapshot::getUsage() << EditorCost::getUsage();
        return 2;
    }
    // Help needs no plug-in and no JUCE start-up, but it does need arguments that parse: an error
    // above takes precedence.
    if (options.showHelp)
    {
        std::cout << RenderOptions::getUsage() << EditorSnapshot::getUsage() << EditorCost::getUsage();
        return 0;
    }

    // Everything JUCE owns, the hosted plug-in included, is gone before the
    // initialiser shuts JUCE down.
    juce::ScopedJuceInitialiser_GUI juce;
    // A scale of 0.0 stands for no --scale given.
    if (cost.enabled)
        return EditorCost::run (options, cost, snapshot.scaleGiven ? snapshot.scale : 0.0,
                                [&options] (juce::AudioPluginInstance& instance, juce::String& e) {
                                    // The loader holds options by reference, which is enough
                                    // because run is called, and returns, within main. It restores
                                    // and saves state but applies no parameter settings; render
                                    // does that separately.
                                    return loadAndSaveState (options, instance, e);
                                });
    if (snapshot.enabled)
        return EditorSnapshot::run (options, snapshot, [&options] (juce::AudioPluginInstance& instance, juce::String& e) {
            return loadAndSaveState (options, instance, e);
        });
    return render (options);
}
