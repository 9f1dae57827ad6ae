/*
 * Turns command-line words into the fields of one options object, which starts from the defaults
 * in its declaration. A single pass runs left to right: flags stand alone, other options take the
 * next argument as their value, and the first one that cannot be used ends the pass with a
 * message. Fields set before that point keep their new values, so a caller must check the returned
 * string before using them. The default plug-in path depends on the chosen format, so it is worked
 * out on request, after parsing.
 */
#include "RenderOptions.h"

#include <cmath>
#include <cstdlib>

namespace
{
    // Accepts only text that is a whole number in [minimum, maximum]; "48k" or
    // "fast" are refused rather than read as 48 or 0.
    bool parseNumber (const juce::String& text, double minimum, double maximum, double& result)
    {
        const auto utf8 = text.trim().toStdString();
        // With empty text strtod would consume nothing and still end at the end of the string, so
        // a blank would count as 0.
        if (utf8.empty())
            return false;

        char* end = nullptr;
        const auto value = std::strtod (utf8.c_str(), &end);
        // The end pointer must reach the last character: "48k" stops after two of three. The range
        // test is negated as a whole so that NaN, which fails every comparison, is refused too.
        // Fractions and exponents pass, so "4.8e4" gives 48000.
        if (end != utf8.c_str() + utf8.size() || ! (value >= minimum && value <= maximum))
            return false;

        result = value;
        return true;
    }

    juce::File fileFromArgument (const juce::String& path)
    {
        // getChildFile returns an absolute path as it is, so only relative ones depend on the
        // working directory.
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }
} // namespace

juce::String RenderOptions::parse (const juce::StringArray& args)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& option = args[i];

        if (option == "-h" || option == "--help")
        {
            // Parsing goes on after the help flag, so a later bad argument still returns its
            // message.
            showHelp = true;
            continue;
        }

        if (option == "--float")
        {
            floatOutput = true;
            continue;
        }

        if (! option.startsWith ("--"))
            return "unexpected argument '" + option + "'";

        if (i + 1 >= args.size())
            return option + " needs a value";

        // Moves i onto the value, and the loop's own step then passes it: in "--rate 44100
        // --float" i goes from 0 to 1, then 2. The value is taken even if it begins with "--".
        const auto value = args[++i];
        double number = 0.0;

        if (option == "--plugin")
            pluginPath = fileFromArgument (value);
        else if (option == "--in")
            inputFile = fileFromArgument (value);
        else if (option == "--out")
            outputFile = fileFromArgument (value);
        else if (option == "--state")
            stateFile = fileFromArgument (value);
        else if (option == "--preset")
            presetFile = fileFromArgument (value);
        else if (option == "--save-state")
            saveStateFile = fileFromArgument (value);
        else if (option == "--param")
        {
            // Only the name must be non-blank: "=1" is refused, while "Gain=" passes with an empty
            // value.
            if (! value.containsChar ('=') || value.upToFirstOccurrenceOf ("=", false, false).trim().isEmpty())
                return "--param needs NAME=VALUE, not '" + value + "'";
            // Repeated settings add up in command-line order, whereas for the other value options
            // the last one wins.
            parameterSettings.add (value);
        }
        else if (option == "--format")
        {
            if (value == "vst3")
                format = Format::vst3;
            else if (value == "vst2")
                format = Format::vst2;
            else
                return "--format must be vst3 or vst2, not '" + value + "'";
        }
        else if (option == "--rate")
        {
            if (! parseNumber (value, 8000.0, 768000.0, number))
                return "--rate must be a sample rate between 8000 and 768000 Hz, not '" + value + "'";
            sampleRate = number;
            // Lets a caller tell an explicit 48000 from the untouched default.
            sampleRateGiven = true;
        }
        else if (option == "--block")
        {
            // parseNumber lets 512.5 through, so the floor test refuses it here. The upper bound
            // also keeps the cast to int in range.
            if (! parseNumber (value, 1.0, 65536.0, number) || number != std::floor (number))
                return "--block must be a whole number of samples between 1 and 65536, not '" + value + "'";
            blockSize = (int) number;
        }
        else if (option == "--seconds")
        {
            if (! parseNumber (value, 0.001, 3600.0, number))
                return "--seconds must be between 0.001 and 3600, not '" + value + "'";
            demoSeconds = number;
        }
        else
            return "unknown option '" + option + "'";
    }

    // Checked after the loop because the two options may come in either order. Two unset files
    // compare equal, so the first test keeps that case from being an error.
    if (stateFile != juce::File() && stateFile == saveStateFile)
        return "--save-state must name another file than --state";

    return {};
}

juce::File RenderOptions::getPluginPath() const
{
    // An explicit path does not change the format, which still comes from --format or its default.
    if (pluginPath != juce::File())
        return pluginPath;

    return juce::File (format == Format::vst3 ? NQ_DEFAULT_VST3_PATH : NQ_DEFAULT_VST2_PATH);
}

juce::String RenderOptions::getUsage()
{
    // The path macros must be string literals, since they are joined to the neighbouring text at
    // compile time. The defaults quoted here are typed by hand and must follow the initialisers in
    // the struct.
    return "Usage: nq-render [options]\n"
           "Renders audio through the NQ-Vantor plug-in binary, loaded as a host loads it.\n"
           "\n"
           "  --plugin PATH      plug-in binary (default: the one built with this tool)\n"
           "                     default VST3: " NQ_DEFAULT_VST3_PATH "\n"
           "                     default VST2: " NQ_DEFAULT_VST2_PATH "\n"
           "  --format vst3|vst2 plug-in format to host (default vst3)\n"
           "  --rate HZ          sample rate (default 48000; with --in, the file's rate)\n"
           "  --block N          block size in samples (default 512)\n"
           "  --in FILE.wav      input file (default: a built-in stereo demo signal)\n"
           "  --seconds S        length of the demo signal (default 4)\n"
           "  --out FILE.wav     output file (default render.wav)\n"
           "  --float            write 32-bit float instead of 24-bit\n"
           "  --state FILE       restore a host state chunk (as --save-state writes it) first\n"
           "  --preset FILE      load a whole-preset file (.nqvntr) first, after --state\n"
           "  --save-state FILE  write the host state chunk right after loading\n"
           "  --param NAME=VALUE set a host parameter by its name after the state and preset,\n"
           "                     to a choice by its text (\"Filter Type=Dual\") or index, or\n"
           "                     to a normalised value 0..1; may be given more than once\n"
           "  -h, --help         show this text\n";
}
