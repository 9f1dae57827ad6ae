// What every property of every unit leaves in the model, compared with a
// frozen reference (RecordApplyReference.txt beside this file).
//
// Each property name of a family (the rack's effect units, the modulators,
// the filter section, the control sequencer) is applied through the road a
// property change takes (the tree listener, or the host parameter road)
// with values below, inside and above every stored range, and NaN and
// infinity. After each value the handler's bytes are compared with a fresh
// handler's: the bytes that changed, with their old and new values, are the
// property's footprint. A footprint that differs from the reference means a
// field took another value, another field was written, or a field starts
// from another initial value.
//
// Handlers are built in zeroed memory so that padding compares equal; words
// (8 bytes) that differ between two handlers given the same changes (heap addresses)
// are left out. A deliberate change of what the model stores re-baselines
// with NQ_WRITE_RECORD_REFERENCE=1 (review the diff of the text file).
#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{
    using Footprints = std::map<std::string, std::string>;

    const float probes[] = {
        -100.0f,
        -0.6f,
        0.35f,
        0.8f,
        3.7f,
        100.0f,
        std::numeric_limits<float>::quiet_NaN(),
        std::numeric_limits<float>::infinity(),
    };

    // A handler in zeroed, suitably aligned memory.
    template <typename Handler> class ZeroedHandler
    {
    public:
        ZeroedHandler()
        {
            size = (sizeof (Handler) + alignof (Handler) - 1) / alignof (Handler) * alignof (Handler);
            memory = static_cast<unsigned char*> (std::aligned_alloc (alignof (Handler), size));
            std::memset (memory, 0, size);
            handler = new (memory) Handler (nullptr);
        }

        ~ZeroedHandler()
        {
            handler->~Handler();
            std::free (memory);
        }

        ZeroedHandler (const ZeroedHandler&) = delete;
        ZeroedHandler& operator= (const ZeroedHandler&) = delete;

        Handler& operator*() noexcept { return *handler; }
        const unsigned char* bytes() const noexcept { return memory; }
        static constexpr std::size_t numBytes() noexcept { return sizeof (Handler); }

    private:
        unsigned char* memory = nullptr;
        std::size_t size = 0;
        Handler* handler = nullptr;
    };

    std::uint64_t fnv1a (const std::string& text) noexcept
    {
        std::uint64_t hash = 1469598103934665603ull;
        for (const auto c : text)
            hash = (hash ^ static_cast<unsigned char> (c)) * 1099511628211ull;
        return hash;
    }

    std::string hex (std::uint64_t value)
    {
        return juce::String::toHexString (static_cast<juce::int64> (value)).paddedLeft ('0', 16).toStdString();
    }

    template <typename Handler> using Apply = std::function<void (Handler&, const juce::String& name, float value)>;

    // The 8-byte words that hold addresses rather than values: they differ
    // between two handlers built or changed alike (an address always
    // differs in its low bytes, and it fills its aligned word).
    using Words = std::vector<std::uint64_t>;

    template <typename Handler> Words wordsOf (const ZeroedHandler<Handler>& h)
    {
        Words words (ZeroedHandler<Handler>::numBytes() / 8);
        std::memcpy (words.data(), h.bytes(), words.size() * 8);
        return words;
    }

    // The footprint of every name that changes something a property with an
    // unknown name does not (markChanged and the like are in both).
    template <typename Handler>
    void collect (const std::string& family, const std::vector<juce::String>& names, const Apply<Handler>& apply,
                  Footprints& out)
    {
        const ZeroedHandler<Handler> fresh, twin;
        const auto freshWords = wordsOf (fresh);
        const auto twinWords = wordsOf (twin);

        const auto footprint = [&] (const juce::String& name)
        {
            ZeroedHandler<Handler> a, b;
            std::vector<bool> address (freshWords.size());
            for (std::size_t w = 0; w < freshWords.size(); ++w)
                address[w] = freshWords[w] != twinWords[w];

            std::string text;

            for (const auto probe : probes)
            {
                apply (*a, name, probe);
                apply (*b, name, probe);
                const auto aWords = wordsOf (a);
                const auto bWords = wordsOf (b);

                for (std::size_t w = 0; w < freshWords.size(); ++w)
                {
                    address[w] = address[w] || aWords[w] != bWords[w];
                    if (address[w] || aWords[w] == freshWords[w])
                        continue;

                    for (std::size_t i = w * 8; i < w * 8 + 8; ++i)
                        if (a.bytes()[i] != fresh.bytes()[i])
                            text += std::to_string (i) + ":" + std::to_string (fresh.bytes()[i]) + ">" +
                                    std::to_string (a.bytes()[i]) + ",";
                }

                text += ";";
            }

            return text;
        };

        const auto unknown = footprint ("~~~~~~~~");

        for (const auto& name : names)
        {
            const auto text = footprint (name);
            if (text != unknown)
                out[family + " " + name.toStdString()] = hex (fnv1a (text));
        }
    }

    std::vector<juce::String> letters()
    {
        std::vector<juce::String> result;
        for (juce::juce_wchar c = 'a'; c <= 'z'; ++c)
            result.push_back (juce::String::charToString (c));
        for (juce::juce_wchar c = 'A'; c <= 'Z'; ++c)
            result.push_back (juce::String::charToString (c));
        return result;
    }

    // Each prefix with the bare track suffix and every letter with the given
    // last characters ("" reads as digit 0 through the letter).
    std::vector<juce::String> namesOf (const std::vector<juce::String>& prefixes,
                                       const std::vector<juce::String>& lastCharacters)
    {
        std::vector<juce::String> names;
        for (const auto& prefix : prefixes)
        {
            names.push_back (prefix + "0");
            for (const auto& letter : letters())
                for (const auto& last : lastCharacters)
                    names.push_back (prefix + letter + last);
        }
        return names;
    }

    template <typename Handler> Apply<Handler> throughTree()
    {
        return [] (Handler& h, const juce::String& name, float value)
        {
            juce::ValueTree tree ("unit");
            const juce::Identifier id (name);
            tree.setProperty (id, value, nullptr);
            h.valueTreePropertyChanged (tree, id);
        };
    }

    template <typename Handler> Apply<Handler> throughHostParameter()
    {
        return [] (Handler& h, const juce::String& name, float value) { h.handleParameterChange (name, value); };
    }

    Footprints currentFootprints()
    {
        Footprints out;
        const std::vector<juce::String> slotDigits{ "", "0", "1", "2", "3", "4", "7" };
        const std::vector<juce::String> allDigits{ "", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9" };

        std::vector<juce::String> fxPrefixes;
        for (juce::juce_wchar kind = 'B'; kind <= 'J'; ++kind)
            for (int digit = 0; digit <= 8; ++digit)
            {
                const auto prefix = "F_" + juce::String::charToString (kind) + juce::String (digit) + "_";
                if (FxDataHandler::effectTypeOfProperty (prefix + "a0") > 0)
                    fxPrefixes.push_back (prefix);
            }
        fxPrefixes.push_back ("F_Z0_");
        collect<FxDataHandler> ("fx", namesOf (fxPrefixes, slotDigits), throughTree<FxDataHandler>(), out);

        std::vector<juce::String> modPrefixes;
        for (juce::juce_wchar kind = 'A'; kind <= 'J'; ++kind)
            for (const int unit : { 0, 4, 8, 9 })
                modPrefixes.push_back ("M_" + juce::String::charToString (kind) + juce::String (unit) + "_");
        modPrefixes.push_back ("M_Z0_");
        const auto modNames = namesOf (modPrefixes, allDigits);
        collect<ModDataHandler> ("mod", modNames, throughTree<ModDataHandler>(), out);

        // The macros are host parameters too, and that road skips the tree.
        std::vector<juce::String> macroNames;
        for (const auto& name : modNames)
            if (name.startsWith ("M_H"))
                macroNames.push_back (name);
        collect<ModDataHandler> (
            "macro", macroNames,
            [] (ModDataHandler& h, const juce::String& name, float value) { h.applyMacroProperty (name, value); }, out);

        std::vector<juce::String> filterPrefixes;
        for (int model = 0; model <= 9; ++model)
            filterPrefixes.push_back ("A" + juce::String (model) + "_");
        const auto filterNames = namesOf (filterPrefixes, allDigits);
        collect<FilterEngineData> ("filter", filterNames, throughHostParameter<FilterEngineData>(), out);
        collect<FilterEngineData> ("filtertree", filterNames, throughTree<FilterEngineData>(), out);

        collect<GateCtrlSeqData> ("seq", namesOf ({ "S_" }, allDigits), throughHostParameter<GateCtrlSeqData>(), out);

        return out;
    }

    juce::File referenceFile()
    {
        return juce::File (NQ_RECORD_REFERENCE_FILE);
    }

    Footprints readReference()
    {
        Footprints result;
        juce::StringArray lines;
        referenceFile().readLines (lines);

        for (const auto& line : lines)
        {
            const auto split = line.lastIndexOfChar (' ');
            if (split > 0)
                result[line.substring (0, split).toStdString()] = line.substring (split + 1).toStdString();
        }
        return result;
    }
} // namespace

TEST (RecordApplyReference, EveryPropertyOfEveryUnitLeavesWhatItLeftBefore)
{
    const auto current = currentFootprints();

    if (juce::SystemStats::getEnvironmentVariable ("NQ_WRITE_RECORD_REFERENCE", {}).isNotEmpty())
    {
        juce::String text;
        for (const auto& [name, footprint] : current)
            text << juce::String (name) << " " << juce::String (footprint) << "\n";
        ASSERT_TRUE (referenceFile().replaceWithText (text));
    }

    const auto reference = readReference();
    ASSERT_GT (reference.size(), 1000u) << "missing " << referenceFile().getFullPathName();

    int reported = 0;
    for (const auto& [name, footprint] : reference)
    {
        const auto it = current.find (name);
        const auto now = it == current.end() ? std::string ("(changes nothing)") : it->second;
        if (now != footprint && ++reported <= 40)
            ADD_FAILURE() << name << ": " << footprint << " before, " << now << " now";
    }

    for (const auto& [name, footprint] : current)
        if (reference.count (name) == 0 && ++reported <= 40)
            ADD_FAILURE() << name << " changed nothing before, " << footprint << " now";

    EXPECT_EQ (reported, 0);
}
