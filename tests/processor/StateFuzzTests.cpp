/*
 * Feeds damaged, oversized and randomly altered state chunks to setStateInformation and checks
 * what they leave behind. The table test derives its chunks from one valid preset text, loads each
 * into a fresh, prepared processor, then compares the state text before and after or checks the
 * parameters against their ranges, and last runs audio through the same instance. The mutation
 * test keeps one processor for all its rounds, so harm done by one load carries into the next.
 * Another test checks the limiting of single values on its own.
 */
#include "processor/NQVantorAudioProcessor.h"
#include "processor/PluginStateXml.h"
#include "processor/ProcessorTimerId.h"
#include "support/HeadlessJuce.h"
#include "support/HostileText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

// Damaged host chunks: each must leave a running plug-in with either its old
// state or a load limited to the parameters' ranges.
namespace
{
    // The cases below edit the result by offset and rely on its layout: the magic number in bytes
    // 0 to 3, the length in bytes 4 to 7 with the low byte first, and the text from byte 8.
    juce::MemoryBlock wrap (const juce::String& text)
    {
        return nqtest::hostile::stateChunk (text);
    }

    // The cases search this text for exact fragments such as F_Z0_b0="FX:10". String::replace
    // returns its input unchanged when nothing matches, so a fragment has to follow any change in
    // how the state is written.
    juce::String validStateText()
    {
        auto p = std::make_unique<NQVantorAudioProcessor>();
        return p->createPresetXml().toString (juce::XmlElement::TextFormat().singleLine());
    }

    juce::String stateText (NQVantorAudioProcessor& p)
    {
        return p.createPresetXml().toString (juce::XmlElement::TextFormat().singleLine());
    }

    // The attribute must be present in the text, and the value goes in unescaped, so it must not
    // hold a quote or markup of its own.
    juce::String replaceAttribute (juce::String text, const juce::String& name, const juce::String& value)
    {
        // The search includes the leading space, so a longer name with the same ending does not
        // match. The 3 skips that space, the equals sign and the opening quote: for A1_a0 the
        // value starts 5 + 3 = 8 characters after the match.
        const auto start = text.indexOf (" " + name + "=\"") + name.length() + 3;
        const auto end = text.indexOfChar (start, '"');
        return text.substring (0, start) + value + text.substring (end);
    }

    enum class Expect
    {
        unchanged,     // rejected: the state stays as it was
        notOurs,       // another product's element: nothing changes but the load counts
        loadedInRange, // accepted: every parameter within its range
    };

    struct FuzzCase
    {
        const char* name;
        // Gets the shared valid text by const reference and returns a block of its own, so one
        // case's damage cannot reach another.
        std::function<juce::MemoryBlock (const juce::String& valid)> make;
        Expect expect;
    };

    // Processes a few blocks; the output must stay finite.
    bool processesFinite (NQVantorAudioProcessor& p)
    {
        // Channels 0 and 1 are the main pair and channel 2 is the sidechain. processBlock works in
        // place, which is why the noise is written anew for each block and only the first two
        // channels are checked as output.
        juce::AudioBuffer<float> buffer (3, 256);
        juce::MidiBuffer midi;
        juce::Random random (3);
        for (int block = 0; block < 40; ++block)
        {
            for (int ch = 0; ch < 3; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, random.nextFloat() - 0.5f);
            p.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        return false;
        }
        return true;
    }
}

TEST (StateFuzz, DamagedChunksLeaveASoundState)
{
    const std::vector<FuzzCase> cases {
        { "empty", [] (auto&) { return juce::MemoryBlock(); }, Expect::unchanged },
        { "random bytes",
          [] (auto&) {
              juce::MemoryBlock b (4096);
              // The fixed seed gives the same bytes on each run, so a failure can be repeated.
              juce::Random (7).fillBitsRandomly (b.getData(), b.getSize());
              return b;
          },
          Expect::unchanged },
        { "wrong magic",
          [] (auto& valid) {
              auto b = wrap (valid);
              // Length and text stay correct, which leaves the magic number as the only ground for
              // refusal.
              static_cast<char*> (b.getData())[0] = 'X';
              return b;
          },
          Expect::unchanged },
        { "zero length",
          [] (auto& valid) {
              auto b = wrap (valid);
              std::fill_n (static_cast<char*> (b.getData()) + 4, 4, 0);
              return b;
          },
          Expect::unchanged },
        { "length larger than the data",
          [] (auto& valid) {
              auto b = wrap (valid);
              // The header still declares the full length, so a loader that believed it would read
              // past the end of the block.
              b.setSize (b.getSize() / 2);
              return b;
          },
          Expect::unchanged },
        { "length field with the top bit set (negative, as JUCE reads it)",
          [] (auto& valid) {
              auto b = wrap (valid);
              // A block of 1008 bytes gives 0x800003E8, which is -2147482648 as a signed 32-bit
              // number. A check that only asks whether the length exceeds the data would let that
              // through.
              const juce::uint32 huge = 0x80000000u + (juce::uint32) (b.getSize() - 8);
              for (int i = 0; i < 4; ++i)
                  static_cast<char*> (b.getData())[4 + i] = (char) ((huge >> (8 * i)) & 0xff);
              return b;
          },
          Expect::unchanged },
        { "header only", [] (auto& valid) { auto b = wrap (valid); b.setSize (8); return b; }, Expect::unchanged },
        { "truncated xml", [] (auto& valid) { return wrap (valid.dropLastCharacters (valid.length() / 3)); }, Expect::unchanged },
        { "wrong root tag", [] (auto& valid) { return wrap (valid.replace ("NQVANTOR", "OTHERPLUG")); }, Expect::notOurs },
        { "not xml", [] (auto&) { return wrap ("this is not xml at all <<<"); }, Expect::unchanged },
        { "deeply nested children",
          [] (auto& valid) {
              // The elements are opened and not closed. A parser that calls itself for each level
              // would go 200,000 calls deep and could exhaust the stack, so the text must be
              // refused before that.
              const auto nested = juce::String::repeatedString ("<c>", 200000);
              return wrap (valid.replace ("<maintree", nested + "<maintree"));
          },
          Expect::unchanged },
        { "unknown children",
          [] (auto& valid) {
              return wrap (valid.replace ("<maintree", "<unknown a=\"1\"><x/></unknown><maintree"));
          },
          Expect::loadedInRange },
        { "text where numbers belong",
          [] (auto& valid) { return wrap (replaceAttribute (replaceAttribute (valid, "A1_a0", "loud"), "pluginVersion", "new")); },
          Expect::loadedInRange },
        { "NaN and huge numbers",
          [] (auto& valid) {
              auto t = replaceAttribute (valid, "A1_a0", "nan");
              // 1e300 fits a double but not a float, so the value has to be limited before it is
              // narrowed.
              t = replaceAttribute (t, "A1_b0", "1e300");
              t = replaceAttribute (t, "A1_c0", "-1e300");
              t = replaceAttribute (t, "S_b0", "inf");
              return wrap (t);
          },
          Expect::loadedInRange },
        { "damaged sub-tree values",
          [] (auto& valid) {
              // One list mixes a huge number, a negative one and a word. The range check below
              // looks at parameters only, so harm from these values would show as a crash or as
              // non-finite audio.
              return wrap (valid.replace ("F_Z0_b0=\"FX:10\"", "F_Z0_b0=\"FX:99999999,-7,abc\"")
                               .replace ("M_Z0_a0=\"1.0\"", "M_Z0_a0=\"nan\"")
                               .replace ("pattern=\"0\"", "pattern=\"1e300\""));
          },
          Expect::loadedInRange },
        { "10 MB attribute, beyond the bound of one value",
          [] (auto& valid) { return wrap (replaceAttribute (valid, "A1_a0", juce::String::repeatedString ("9", 10 * 1024 * 1024))); },
          Expect::unchanged },
    };

    const auto valid = validStateText();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new instance for each case, since firstStateLoad has to start out true for the check
        // below to mean anything.
        auto p = std::make_unique<NQVantorAudioProcessor>();
        p->setRateAndBufferSizeDetails (48000.0, 256);
        p->prepareToPlay (48000.0, 256);
        ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return p->isReadyToProcess(); }, 10000));

        // The change marker would toggle while the loop runs; it is not under test here.
        p->stopTimer (HostDirtyWatch);
        // Set before the snapshot is taken, so a refused chunk has an edited value to preserve.
        p->setParameterValue (7, 0.35f);
        const auto before = stateText (*p);

        const auto chunk = c.make (valid);
        p->setStateInformation (chunk.getData(), (int) chunk.getSize());
        nqtest::runMessageLoopFor (250); // pattern re-reads and rack rebuilds

        if (c.expect != Expect::loadedInRange)
        {
            // The text covers the rack and pattern trees as well as the parameters, so a partial
            // load shows up here too.
            EXPECT_EQ (stateText (*p), before);
            // Both outcomes leave the text equal; the flag tells them apart. It stays true after a
            // refused chunk and turns false after another product's element.
            EXPECT_EQ (p->firstStateLoad, c.expect == Expect::unchanged);
        }
        else
        {
            EXPECT_FALSE (p->firstStateLoad);
            for (int i = 0; i < p->parameterIds.size(); ++i)
            {
                const auto range = p->parameterTable.getRange (i);
                const auto value = p->getParameterValue (i);
                EXPECT_TRUE (std::isfinite (value) && value >= range.start && value <= range.end)
                    << p->parameterIds[i] << " = " << value;
            }
        }

        EXPECT_TRUE (processesFinite (*p));
    }
}

TEST (StateFuzz, LoadedValuesAreLimitedToTheirRangesAndNaNGivesTheDefault)
{
    const juce::NormalisableRange<float> range (0.0f, 1.0f);
    // The default of 0.25 differs from both ends of the range, so each result shows which path was
    // taken: finite values are clamped, 1e300 to 1, while NaN and both infinities give the
    // default.
    const struct
    {
        double in;
        float out;
    } cases[] { { 0.5, 0.5f }, { -3.0, 0.0f }, { 1e300, 1.0f }, { -1e300, 0.0f },
                { std::nan (""), 0.25f }, { HUGE_VAL, 0.25f }, { -HUGE_VAL, 0.25f } };

    for (const auto& c : cases)
        EXPECT_EQ (PluginStateXml::sanitiseParameterValue (c.in, range, 0.25f), c.out) << c.in;
}

TEST (StateFuzz, RandomMutationsOfAValidStateNeverBreakTheLoader)
{
    // Byte flips of a valid chunk: whatever parses is loaded, the rest ignored.
    const auto valid = wrap (validStateText());
    auto p = std::make_unique<NQVantorAudioProcessor>();
    juce::Random random (11);

    for (int round = 0; round < 60; ++round)
    {
        // A fresh copy each round, so flips do not pile up from one round to the next.
        auto chunk = valid;
        auto* bytes = static_cast<char*> (chunk.getData());
        for (int flips = 0; flips < 1 + random.nextInt (20); ++flips)
            bytes[random.nextInt ((int) chunk.getSize())] = (char) random.nextInt (256);
        // About half the chunks are also cut short, to anything from 0 bytes to one less than the
        // full size.
        if (random.nextBool())
            chunk.setSize ((size_t) random.nextInt ((int) chunk.getSize()));

        // No message loop runs before the check, so the values must already be within range when
        // this call returns.
        p->setStateInformation (chunk.getData(), (int) chunk.getSize());

        for (int i = 0; i < p->parameterIds.size(); ++i)
        {
            const auto range = p->parameterTable.getRange (i);
            const auto value = p->getParameterValue (i);
            ASSERT_TRUE (std::isfinite (value) && value >= range.start && value <= range.end) << round;
        }
    }
}
