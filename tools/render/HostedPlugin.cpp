/*
 * Loads one plug-in binary through JUCE's hosting classes, then restores, prepares and runs it
 * block by block. load is the way in, since the constructor is private. State belongs between load
 * and prepare, the order loadAndPrepare keeps, and prepare must come before process because it
 * sizes the buffer that process fills and getOutput returns. The chunk functions convert between
 * the plug-in's own state and the container each format's host wraps around it. The option parser
 * at the end serves the checks and touches no plug-in.
 */
#include "HostedPlugin.h"

// Also runs for objects that load or loadAndPrepare give up on, so it must cope with no instance
// and with one that was never prepared.
HostedPlugin::~HostedPlugin()
{
    if (instance != nullptr && prepared)
        instance->releaseResources();
}

std::unique_ptr<HostedPlugin> HostedPlugin::load (const juce::File& path, RenderOptions::Format format,
                                                  double sampleRate, int blockSize, juce::String& error)
{
    if (! path.exists())
    {
        error = "plug-in not found: " + path.getFullPathName();
        return {};
    }

    std::unique_ptr<HostedPlugin> plugin (new HostedPlugin());

    // The manager owns the format object and gets just this one, which is why getFormat (0) below
    // is the requested format.
    if (format == RenderOptions::Format::vst3)
        plugin->formatManager.addFormat (new juce::VST3PluginFormat());
    else
        plugin->formatManager.addFormat (new juce::VSTPluginFormat());

    auto& pluginFormat = *plugin->formatManager.getFormat (0);
    juce::OwnedArray<juce::PluginDescription> types;
    pluginFormat.findAllTypesForFile (types, path.getFullPathName());

    if (types.isEmpty())
    {
        error = "no " + pluginFormat.getName() + " plug-in could be loaded from " + path.getFullPathName();
        return {};
    }

    // A binary may describe several plug-ins; the first one found is used.
    plugin->description = *types.getFirst();
    juce::String loadError;
    plugin->instance =
        plugin->formatManager.createPluginInstance (plugin->description, sampleRate, blockSize, loadError);
    if (plugin->instance == nullptr)
    {
        error = "failed to create " + plugin->description.name + " from " + path.getFullPathName() + ": " + loadError;
        return {};
    }

    return plugin;
}

std::unique_ptr<HostedPlugin> HostedPlugin::loadAndPrepare (const RenderOptions& options, double sampleRate,
                                                           juce::AudioPlayHead& playHead, const StateLoader& loadState,
                                                           juce::String& error)
{
    auto plugin = load (options.getPluginPath(), options.format, sampleRate, options.blockSize, error);
    // loadState runs only once load has succeeded, so error holds the reason of the step that
    // failed.
    if (plugin == nullptr || ! loadState (plugin->getInstance(), error))
        return {};

    plugin->prepare (sampleRate, options.blockSize, playHead);
    return plugin;
}

void HostedPlugin::prepare (double sampleRate, int blockSize, juce::AudioPlayHead& playHead)
{
    // A render is a bounce, not live playback: the plug-in may use its offline
    // quality, and it sees a transport that runs from the first sample.
    instance->setPlayHead (&playHead);
    // Set before prepareToPlay, so the plug-in already knows it runs offline when it sets itself
    // up.
    instance->setNonRealtime (true);
    instance->prepareToPlay (sampleRate, blockSize);
    prepared = true;

    // processBlock works in place, so one buffer must hold the larger of the two sides: a stereo
    // input with a mono sidechain and a stereo output needs max (3, 2) = 3 channels.
    const auto channels = juce::jmax (1, instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
    ioBuffer.setSize (channels, blockSize);

    // The plug-in holds its processing back until a 300 ms timer after
    // prepareToPlay has fired; give its message loop time to run it, with
    // room for a busy machine where that timer fires late.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
}

int HostedPlugin::getNumMainOutputs() const
{
    return instance->getBusCount (false) > 0 ? instance->getChannelCountOfBus (false, 0) : 0;
}

void HostedPlugin::process (const juce::AudioBuffer<float>& source, int sourceStart, int numSamples)
{
    jassert (numSamples <= ioBuffer.getNumSamples());

    // A view of the first numSamples of every channel, so the last, shorter
    // block reaches the plug-in with its true length and nothing is allocated.
    juce::AudioBuffer<float> block (ioBuffer.getArrayOfWritePointers(), ioBuffer.getNumChannels(), numSamples);
    // The buffer still holds the previous block's output. Without clearing, that would reach the
    // sidechain and any other channel the source does not fill.
    block.clear();

    // A mono source feeds both sides of a stereo input; channels beyond the
    // main input are not used.
    const auto mainInputs = instance->getBusCount (true) > 0 ? instance->getChannelCountOfBus (true, 0) : 0;
    for (int ch = 0; ch < juce::jmin (mainInputs, block.getNumChannels()); ++ch)
        block.copyFrom (ch, 0, source, juce::jmin (ch, source.getNumChannels() - 1), sourceStart, numSamples);

    instance->processBlock (block, midi);
    // The plug-in may have put events of its own into the buffer; left there, they would come back
    // as input with the next block.
    midi.clear();
}

juce::String HostedPlugin::describeBuses() const
{
    auto describe = [this] (bool isInput)
    {
        juce::StringArray parts;
        for (int i = 0; i < instance->getBusCount (isInput); ++i)
        {
            const auto* bus = instance->getBus (isInput, i);
            // A disabled bus has no channels at present, so its default layout shows what it would
            // have.
            const auto channels = bus->isEnabled() ? bus->getNumberOfChannels() : bus->getDefaultLayout().size();
            auto text = bus->getName() + " " + juce::String (channels) + " ch";
            if (! bus->isEnabled())
                text << " (disabled)";
            else if (isInput && i > 0)
                text << " (silent)";
            parts.add (text);
        }
        return parts.isEmpty() ? juce::String ("none") : parts.joinIntoString (", ");
    };

    return "in: " + describe (true) + "; out: " + describe (false);
}

juce::MemoryBlock HostedPlugin::readPluginChunk (juce::AudioPluginInstance& instance, RenderOptions::Format format)
{
    juce::MemoryBlock chunk;

    if (format == RenderOptions::Format::vst2)
    {
        juce::VSTPluginFormat::getChunkData (&instance, chunk, false);
        return chunk;
    }

    juce::MemoryBlock hostChunk;
    instance.getStateInformation (hostChunk);
    // When the host's data does not parse or has no IComponent element, chunk stays empty.
    if (const auto hostState = juce::AudioProcessor::getXmlFromBinary (hostChunk.getData(), (int) hostChunk.getSize()))
        if (auto* component = hostState->getChildByName ("IComponent"))
            chunk.fromBase64Encoding (component->getAllSubText());
    return chunk;
}

void HostedPlugin::writePluginChunk (juce::AudioPluginInstance& instance, RenderOptions::Format format,
                                     const juce::MemoryBlock& chunk)
{
    if (format == RenderOptions::Format::vst2)
    {
        juce::VSTPluginFormat::setChunkData (&instance, chunk.getData(), (int) chunk.getSize(), false);
        return;
    }

    juce::XmlElement hostState ("VST3PluginState");
    // toBase64Encoding writes JUCE's own form, with the byte count in front, which is what
    // fromBase64Encoding reads; standard base64 would not do here.
    hostState.createNewChildElement ("IComponent")->addTextElement (chunk.toBase64Encoding());
    juce::MemoryBlock hostChunk;
    juce::AudioProcessor::copyXmlToBinary (hostState, hostChunk);
    instance.setStateInformation (hostChunk.getData(), (int) hostChunk.getSize());
}

juce::String HostedPlugin::parseCheckOptions (const juce::StringArray& args, const CheckOptions& options)
{
    for (int i = 1; i < args.size(); ++i)
    {
        const auto& option = args[i];

        // Flags are tried before the test for a value, so a flag may be the last argument.
        // takeFlag may be left unset, but takeValue is called without a test and must be set.
        if (options.takeFlag != nullptr && options.takeFlag (option))
            continue;
        if (i + 1 >= args.size())
            return option + " needs a value";

        // Whatever follows the option is its value, even when it looks like an option itself:
        // "--plugin --format" names a file called "--format".
        const auto value = args[++i];
        bool ok = true;

        if (option == "--format")
        {
            ok = value == "vst3" || value == "vst2";
            options.format = value == "vst2" ? RenderOptions::Format::vst2 : RenderOptions::Format::vst3;
        }
        else if (option == "--plugin")
            options.pluginPath = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (! options.takeValue (option, value, ok))
            return "unknown option " + option;

        if (! ok)
            return "bad value for " + option + ": " + value;
    }
    return {};
}

bool HostedPlugin::parseWholeNumber (const juce::String& text, int low, int high, int& out)
{
    // Nine digits at most, so the largest text, 999999999, still fits an int. A sign is not a
    // digit and is refused, and out keeps its old value on every failure.
    if (! text.containsOnly ("0123456789") || text.isEmpty() || text.length() > 9)
        return false;
    const auto value = text.getIntValue();
    if (value < low || value > high)
        return false;
    out = value;
    return true;
}
