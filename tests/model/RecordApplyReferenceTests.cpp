// What every property of every unit leaves in the model, compared with a
// frozen reference (RecordApplyReference.txt beside this file).
//
// Each property name of a family (the rack's effect units, the modulators,
// the filter section, the control sequencer) is applied through the road a
// property change takes (the tree listener, or the host parameter road)
// with the probe values below, one after another on the same handler.
// Names that change nothing an unknown name does not change are left out,
// and so is a name without its last digit ("F_C0_j") that leaves what the
// same name with digit 0 leaves.
//
// Reading a line of the reference:
//
//   fx F_C0_c0 knob 0..1 fresh 0.738: -100>0 -0.6>0 0.35>0.35 0.8>0.8 3.7>1 100>1 nan>0.738 inf>0.738
//
// is the family, the name, the kind and limits of the row that names it
// ("fresh" and the value a non-finite one gives, where that is not the
// member's initial value), the record type and byte offset of the field the
// row fills and what that field holds in a fresh handler, then for each
// probe "sent>held": what the row's field reads after that
// probe (on/off for a switch, the member the digit names for a knob's slot,
// followed by "/mod" while the slot is modulated). A name no row fills
// shows "sent>.". Bytes of the handler outside the field that changed as
// well (outside what an unknown name changes) follow their probe as
// "[@offset=new bytes in hex ...]": a row that moves another field, or a
// write to the wrong place. Those offsets shift when a member is added
// before them; the field values do not.
//
// Handlers are built in zeroed memory so that padding compares equal; words
// (8 bytes) that differ between two handlers given the same changes (heap
// addresses) are left out. A deliberate change of what the model stores
// re-baselines with
//   NQ_WRITE_RECORD_REFERENCE=1 build/tests/nq_tests --gtest_filter='RecordApplyReference*'
// (then review the diff of the text file: a changed limit or fallback of
// one row is one changed line per name the row answers).
#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"
#include "model/StoredName.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cxxabi.h>
#include <typeinfo>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace
{
    using Lines = std::map<std::string, std::string>; // "family name" -> the rest of the line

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

    std::string number (float value)
    {
        char text[32];
        const auto end = std::to_chars (text, text + sizeof (text), value).ptr;
        return std::string (text, end);
    }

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

    //==========================================================================
    // The field a row fills in one handler, read back as the record holds it.
    struct Field
    {
        const FieldSpec* row = nullptr;
        std::variant<const RelaxedAtomic<bool>*, const RelaxedAtomic<int>*, const RelaxedAtomic<float>*,
                     const FxModSlot*>
            at;
        int digit = 0;
        std::string where; // the record's type and the field's byte offset in it

        const void* address() const
        {
            return std::visit ([] (auto* field) { return static_cast<const void*> (field); }, at);
        }

        std::size_t size() const
        {
            return std::visit ([] (auto* field) { return sizeof (*field); }, at);
        }

        std::string read() const
        {
            if (const auto* flag = std::get_if<const RelaxedAtomic<bool>*> (&at))
                return (*flag)->get() ? "on" : "off";
            if (const auto* index = std::get_if<const RelaxedAtomic<int>*> (&at))
                return std::to_string ((*index)->get());
            if (const auto* real = std::get_if<const RelaxedAtomic<float>*> (&at))
                return number ((*real)->get());

            const auto& slot = *std::get<const FxModSlot*> (at);
            const auto member = digit == 1   ? std::to_string (slot.rowA.get())
                                : digit == 2 ? number (slot.amountA.get())
                                : digit == 3 ? std::to_string (slot.rowB.get())
                                : digit == 4 ? number (slot.amountB.get())
                                             : number (slot.value.get());
            return member + (slot.enabled.get() ? "/mod" : "");
        }
    };

    const char* kindName (RowKind kind)
    {
        switch (kind)
        {
            case RowKind::toggle: return "toggle";
            case RowKind::choice: return "choice";
            case RowKind::tableIndex: return "table";
            case RowKind::number: return "number";
            case RowKind::knob: return "knob";
            case RowKind::text: return "text";
        }
        return "?";
    }

    std::string describe (const FieldSpec& row)
    {
        auto text = std::string (kindName (row.kind)) + " " + number (row.low) + ".." + number (row.high);
        if (row.fallback != row.initial)
            text += " fresh " + number (row.fallback);
        return text;
    }

    // The row of the record's table that the handler's own lookup found,
    // typed (nullptr when the lookup gave a row of no such table).
    template <typename Record>
    const FieldRow<Record>* rowIn (const FieldTable<Record>& table, const FieldSpec* found)
    {
        for (const auto& row : table)
            if (&row == found)
                return &row;
        return nullptr;
    }

    template <typename Record> std::string typeName()
    {
        int status = 0;
        std::unique_ptr<char, void (*) (void*)> name (
            abi::__cxa_demangle (typeid (Record).name(), nullptr, nullptr, &status), std::free);
        return status == 0 && name != nullptr ? std::string (name.get()) : std::string (typeid (Record).name());
    }

    // The field of the record that the row fills for the name's digit (a
    // record may use the rows of its base), and where it lies in the record:
    // a row that points at another member than before shows there.
    template <typename Record, typename Object>
    std::optional<Field> fieldOf (const FieldRow<Record>* row, Object& object, int digit)
    {
        Record& record = object;
        if (row == nullptr)
            return {};

        std::optional<Field> found;
        if (auto* flag = row->template fieldIn<RelaxedAtomic<bool>> (record, digit))
            found = Field{ row, flag, digit, {} };
        else if (auto* index = row->template fieldIn<RelaxedAtomic<int>> (record, digit))
            found = Field{ row, index, digit, {} };
        else if (auto* real = row->template fieldIn<RelaxedAtomic<float>> (record, digit))
            found = Field{ row, real, digit, {} };
        else if (auto* slot = row->template fieldIn<FxModSlot> (record, digit))
            found = Field{ row, slot, digit, {} };

        if (found)
        {
            const auto offset = reinterpret_cast<std::uintptr_t> (found->address())
                                - reinterpret_cast<std::uintptr_t> (&record);
            found->where = typeName<Record>() + "+" + std::to_string (offset);
        }
        return found;
    }

    template <typename Handler> using Apply = std::function<void (Handler&, const juce::String& name, float value)>;
    template <typename Handler> using Locate = std::function<std::optional<Field> (Handler&, const juce::String& name)>;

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

    // The probes' byte images of a handler given one name, and where its
    // address words are.
    template <typename Handler> struct Run
    {
        std::vector<Words> images;
        std::vector<bool> address;
    };

    template <typename Handler>
    void applyProbes (const juce::String& name, const Apply<Handler>& apply, ZeroedHandler<Handler>& a,
                      Run<Handler>& run, const std::function<void (std::size_t probe)>& afterProbe)
    {
        ZeroedHandler<Handler> b;
        for (std::size_t p = 0; p < std::size (probes); ++p)
        {
            apply (*a, name, probes[p]);
            apply (*b, name, probes[p]);
            run.images.push_back (wordsOf (a));
            const auto bWords = wordsOf (b);
            for (std::size_t w = 0; w < bWords.size(); ++w)
                run.address[w] = run.address[w] || run.images.back()[w] != bWords[w];
            afterProbe (p);
        }
    }

    template <typename Handler>
    void collect (const std::string& family, const std::vector<juce::String>& names, const Apply<Handler>& apply,
                  const Locate<Handler>& locate, Lines& out)
    {
        const ZeroedHandler<Handler> fresh, twin;
        const auto freshWords = wordsOf (fresh);
        const auto twinWords = wordsOf (twin);
        const auto numWords = freshWords.size();

        std::vector<bool> constructed (numWords);
        for (std::size_t w = 0; w < numWords; ++w)
            constructed[w] = freshWords[w] != twinWords[w];

        // What a name no row and no handler knows leaves: the changes every
        // property makes (a change count and the like).
        Run<Handler> unknown{ {}, constructed };
        {
            ZeroedHandler<Handler> u;
            applyProbes<Handler> ("~~~~~~~~", apply, u, unknown, [] (std::size_t) {});
        }

        for (const auto& name : names)
        {
            ZeroedHandler<Handler> a;
            const auto field = locate (*a, name);
            const auto base = reinterpret_cast<std::uintptr_t> (a.bytes());
            const auto fieldBegin = field ? reinterpret_cast<std::uintptr_t> (field->address()) - base : 0;
            const auto fieldEnd = field ? fieldBegin + field->size() : 0;

            Run<Handler> run{ {}, unknown.address };
            std::vector<std::string> held;
            applyProbes<Handler> (name, apply, a, run,
                                  [&] (std::size_t) { held.push_back (field ? field->read() : std::string (".")); });

            bool changed = false;
            std::string line = family + " " + name.toStdString();
            // Where the field lies and what it holds in a fresh handler.
            std::string text = field ? describe (*field->row) + " at " + field->where + " from " + field->read()
                                     : std::string ("no row");
            text += ":";

            for (std::size_t p = 0; p < std::size (probes); ++p)
            {
                text += " " + number (probes[p]) + ">" + held[p];

                const auto* now = reinterpret_cast<const unsigned char*> (run.images[p].data());
                const auto* known = reinterpret_cast<const unsigned char*> (unknown.images[p].data());
                std::string others;
                std::size_t i = 0;
                while (i < numWords * 8)
                {
                    const auto differs = [&] (std::size_t at)
                    { return ! run.address[at / 8] && now[at] != known[at]; };

                    if (! differs (i))
                    {
                        ++i;
                        continue;
                    }

                    changed = true;
                    if (i >= fieldBegin && i < fieldEnd)
                    {
                        ++i;
                        continue;
                    }

                    others += (others.empty() ? "@" : " @") + std::to_string (i) + "=";
                    for (; i < numWords * 8 && differs (i) && ! (i >= fieldBegin && i < fieldEnd); ++i)
                        others += juce::String::toHexString (now[i]).paddedLeft ('0', 2).toStdString();
                }

                if (! others.empty())
                    text += " [" + others + "]";
            }

            if (changed)
                out[line] = text;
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

    std::optional<Field> fxField (FxDataHandler& h, const juce::String& name)
    {
        const auto type = FxDataHandler::effectTypeOfProperty (name);
        const auto* row = FxDataHandler::findUnitField (type, name);
        std::optional<Field> found;

        FxDataHandler::visitRecord (type,
                                    [&] (auto member)
                                    {
                                        auto& record = h.*member;
                                        found = fieldOf (rowIn (record.fields(), row), record,
                                                         StoredName::read (StoredName::Area::effectRack, name).digit);
                                    });
        return found;
    }

    template <typename Records> std::optional<Field> unitField (Records& records, const juce::String& name)
    {
        const auto read = StoredName::read (StoredName::Area::modulationRack, name);
        auto* record = UnitPropertyScheme::recordAt (records, read.unit);
        if (record == nullptr)
            return {};

        return fieldOf (rowIn (record->fields(), ModDataHandler::findField (name)), *record, read.digit);
    }

    std::optional<Field> modField (ModDataHandler& h, const juce::String& name)
    {
        switch (StoredName::read (StoredName::Area::modulationRack, name).kind)
        {
            case 'A': return unitField (h.lfoUnits, name);
            case 'B': return unitField (h.rndUnits, name);
            case 'C': return unitField (h.envfUnits, name);
            case 'D': return unitField (h.xyUnits, name);
            case 'E': return unitField (h.stepSeqUnits, name);
            case 'F': return unitField (h.shaperUnits, name);
            case 'G': return unitField (h.twodLfoUnits, name);
            case 'H': return unitField (h.macros, name);
            case 'I': return unitField (h.gateSeqUnits, name);
            case 'J': return unitField (h.mathUnits, name);
            default: return {}; // the rack's own properties: bytes only
        }
    }

    std::optional<Field> filterField (FilterEngineData& h, const juce::String& name)
    {
        return fieldOf (FilterEngineData::findField (name), h,
                        StoredName::read (StoredName::Area::filterSection, name).digit);
    }

    std::optional<Field> seqField (GateCtrlSeqData& h, const juce::String& name)
    {
        return fieldOf (rowIn (GateCtrlSeqData::settingFields(), GateCtrlSeqData::findSetting (name)), h,
                        StoredName::read (StoredName::Area::controlSequencer, name).digit);
    }

    Lines currentLines()
    {
        Lines out;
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
        collect<FxDataHandler> ("fx", namesOf (fxPrefixes, slotDigits), throughTree<FxDataHandler>(), fxField, out);

        std::vector<juce::String> modPrefixes;
        for (juce::juce_wchar kind = 'A'; kind <= 'J'; ++kind)
            for (const int unit : { 0, 4, 8, 9 })
                modPrefixes.push_back ("M_" + juce::String::charToString (kind) + juce::String (unit) + "_");
        modPrefixes.push_back ("M_Z0_");
        const auto modNames = namesOf (modPrefixes, allDigits);
        collect<ModDataHandler> ("mod", modNames, throughTree<ModDataHandler>(), modField, out);

        // The macros are host parameters too, and that road skips the tree.
        std::vector<juce::String> macroNames;
        for (const auto& name : modNames)
            if (name.startsWith ("M_H"))
                macroNames.push_back (name);
        collect<ModDataHandler> (
            "macro", macroNames,
            [] (ModDataHandler& h, const juce::String& name, float value) { h.applyMacroProperty (name, value); },
            modField, out);

        std::vector<juce::String> filterPrefixes;
        for (int model = 0; model <= 9; ++model)
            filterPrefixes.push_back ("A" + juce::String (model) + "_");
        const auto filterNames = namesOf (filterPrefixes, allDigits);
        collect<FilterEngineData> ("filter", filterNames, throughHostParameter<FilterEngineData>(), filterField,
                                   out);
        collect<FilterEngineData> ("filtertree", filterNames, throughTree<FilterEngineData>(), filterField, out);

        collect<GateCtrlSeqData> ("seq", namesOf ({ "S_" }, allDigits), throughHostParameter<GateCtrlSeqData>(),
                                  seqField, out);

        // A name without its last digit reads as digit 0: its line stays only
        // where it leaves something else than the name with the 0.
        for (auto it = out.begin(); it != out.end();)
        {
            const auto& key = it->first;
            const auto withZero = out.find (key + "0");
            const auto bare = key.back() != '_' && ! juce::CharacterFunctions::isDigit ((juce::juce_wchar) key.back());
            if (bare && withZero != out.end() && withZero->second == it->second)
                it = out.erase (it);
            else
                ++it;
        }

        return out;
    }

    juce::File referenceFile()
    {
        return juce::File (NQ_RECORD_REFERENCE_FILE);
    }

    Lines readReference()
    {
        Lines result;
        juce::StringArray lines;
        referenceFile().readLines (lines);

        for (const auto& line : lines)
        {
            // "family name " then the rest.
            const auto afterFamily = line.indexOfChar (' ');
            const auto split = afterFamily > 0 ? line.indexOfChar (afterFamily + 1, ' ') : -1;
            if (split > 0)
                result[line.substring (0, split).toStdString()] = line.substring (split + 1).toStdString();
        }
        return result;
    }
} // namespace

TEST (RecordApplyReference, EveryPropertyOfEveryUnitLeavesWhatItLeftBefore)
{
    const auto current = currentLines();

    if (juce::SystemStats::getEnvironmentVariable ("NQ_WRITE_RECORD_REFERENCE", {}).isNotEmpty())
    {
        juce::String text;
        for (const auto& [name, rest] : current)
            text << juce::String (name) << " " << juce::String (rest) << "\n";
        ASSERT_TRUE (referenceFile().replaceWithText (text));
    }

    const auto reference = readReference();
    ASSERT_GT (reference.size(), 1000u) << "missing " << referenceFile().getFullPathName();

    int reported = 0;
    for (const auto& [name, rest] : reference)
    {
        const auto it = current.find (name);
        const auto now = it == current.end() ? std::string ("(changes nothing)") : it->second;
        if (now != rest && ++reported <= 40)
            ADD_FAILURE() << name << "\n  before: " << rest << "\n  now:    " << now;
    }

    for (const auto& [name, rest] : current)
        if (reference.count (name) == 0 && ++reported <= 40)
            ADD_FAILURE() << name << " changed nothing before, now: " << rest;

    EXPECT_EQ (reported, 0);
}
