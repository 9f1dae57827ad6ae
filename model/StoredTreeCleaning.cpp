#include "model/StoredTreeCleaning.h"

#include "model/GateCtrlSeqData.h"
#include "model/ShaperShapeTree.h"
#include "model/TrigSeqPatternEntry.h"

#include <cmath>
#include <cstring>
#include <optional>

namespace StoredTreeCleaning
{
    namespace
    {
        using Kind = StoredPropertyQuery::Answer::Kind;

        // The number a stored value is: a number, or a text that is a number
        // and nothing else ("0.5", "nan", "-inf", "1e999"); nothing otherwise.
        std::optional<double> storedNumber (const juce::var& stored)
        {
            if (stored.isInt() || stored.isInt64() || stored.isDouble() || stored.isBool())
                return static_cast<double> (stored);

            if (! stored.isString())
                return std::nullopt;

            const auto text = stored.toString();
            const auto start = text.getCharPointer().findEndOfWhitespace();
            auto end = start;
            const auto value = juce::CharacterFunctions::readDoubleValue (end);

            if (end != start && end.findEndOfWhitespace().isEmpty())
                return value;

            return std::nullopt;
        }

        // Whether the stored value already is the clean number.
        bool holdsExactly (const juce::var& stored, double clean)
        {
            const auto number = storedNumber (stored);
            return number.has_value() && *number == clean;
        }

        bool readsAsNonFinite (const juce::var& stored)
        {
            const auto number = storedNumber (stored);
            return number.has_value() && ! std::isfinite (*number);
        }

        enum class Fate
        {
            drop,
            keep,
            replace
        };

        using Form = StoredName::Form;

        Fate fateOf (const StoredName& name, const juce::var& stored, double& clean)
        {
            const auto answer = StoredPropertyQuery::query (name, stored);
            clean = answer.value;

            switch (answer.kind)
            {
            case Kind::none:
                return Fate::drop;
            case Kind::text:
                return Fate::keep;
            case Kind::number:
                return holdsExactly (stored, answer.value) ? Fate::keep : Fate::replace;
            }

            return Fate::drop;
        }

        // Replaces the numbers that are not clean; setting an existing property
        // keeps its place, so the walk goes on. Names of no property are left.
        void cleanOwnNumbers (juce::ValueTree& tree, Area area)
        {
            for (int i = 0; i < tree.getNumProperties(); ++i)
            {
                const auto name = tree.getPropertyName (i);
                double clean = 0.0;

                if (fateOf (StoredName::read (area, name.toString()), tree.getProperty (name), clean) == Fate::replace)
                    tree.setProperty (name, clean, nullptr);
            }
        }

        // "<stem><digits>" with at least one digit and nothing else: a tree's
        // type ("gridptrn3") or a shape point's name ("M_F0_s_x12").
        bool isNumbered (const juce::String& name, const char* stem, int minDigits = 1, int maxDigits = 2)
        {
            if (! name.startsWith (stem))
                return false;
            const auto digits = name.length() - (int) std::strlen (stem);
            if (digits < minDigits || digits > maxDigits)
                return false;
            for (int i = name.length() - digits; i < name.length(); ++i)
                if (! juce::CharacterFunctions::isDigit (name[i]))
                    return false;
            return true;
        }

        const juce::Identifier shapeTreeType ("editorvt");

        // A shaper's drawn points ("M_F0_s_x1", "M_F0_s_y1", "M_F0_s_c1", ...):
        // kept as stored when they are the shape the engine plays, otherwise
        // replaced by that shape (points with a NaN dropped, the rest limited
        // and in order), so the editor draws what plays.
        juce::ValueTree cleanShape (const juce::ValueTree& stored, const juce::String& unitPrefix)
        {
            const auto x = unitPrefix + "s_x", y = unitPrefix + "s_y", c = unitPrefix + "s_c";

            // The shape's reader counts points by its properties, so a foreign
            // one would add points that were never drawn: only the points'
            // own names are read.
            juce::ValueTree loaded (stored.getType());
            for (int i = 0; i < stored.getNumProperties(); ++i)
            {
                const auto name = stored.getPropertyName (i);
                const auto text = name.toString();
                if (isNumbered (text, x.toRawUTF8(), 1, 5) || isNumbered (text, y.toRawUTF8(), 1, 5)
                    || isNumbered (text, c.toRawUTF8(), 1, 5))
                    loaded.setProperty (name, stored.getProperty (name), nullptr);
            }

            const auto read = readShaperTree (loaded, x, y, c);
            const auto clean = cleanedShaperPoints (read);

            const auto sameAsStored = [&]
            {
                if (loaded.getNumProperties() != 3 * clean.size || (int) read.size() != clean.size)
                    return false;

                for (int i = 0; i < clean.size; ++i)
                {
                    const auto& r = read[(size_t) i];
                    const auto& p = clean.points[(size_t) i];
                    if (r.position != p.position || r.level != p.level || r.curvature != p.curvature)
                        return false;
                }
                return true;
            };

            if (sameAsStored())
                return loaded.createCopy();

            // Under two points is no shape to the reader, so what remains of
            // one is stored as none: the state read back then loads the same.
            if (clean.size < 2)
                return juce::ValueTree (loaded.getType());

            juce::ValueTree shape (loaded.getType());
            for (int i = 0; i < clean.size; ++i)
            {
                const auto n = juce::String (i + 1);
                const auto& p = clean.points[(size_t) i];
                shape.setProperty (x + n, (double) p.position, nullptr);
                shape.setProperty (y + n, (double) p.level, nullptr);
                shape.setProperty (c + n, (double) p.curvature, nullptr);
            }
            return shape;
        }

        // Copies into tree the properties of loaded that keep (given the
        // name, as read, and its fate) takes, cleaned. Building anew rather than
        // removing from the loaded tree: removing and setting search the
        // properties, so a tree with thousands of foreign ones would take
        // quadratic time either way; the kept ones are few.
        template <typename Keep>
        void copyOwnProperties (const juce::ValueTree& loaded, juce::ValueTree& tree, Area area, Keep&& keep)
        {
            for (int i = 0; i < loaded.getNumProperties(); ++i)
            {
                const auto name = loaded.getPropertyName (i);
                const auto read = StoredName::read (area, name.toString());
                const auto& stored = loaded.getProperty (name);
                double clean = 0.0;
                const auto fate = fateOf (read, stored, clean);
                if (keep (name, read, fate))
                    tree.setProperty (name, fate == Fate::replace ? juce::var (clean) : stored, nullptr);
            }
        }

        juce::ValueTree cleanUnit (const juce::ValueTree& loaded, Area area)
        {
            const auto type = loaded.getType().toString();
            juce::ValueTree unit (loaded.getType());

            // Names are not held to the unit's prefix: a macro unit ("M_H0_")
            // keeps its four macros ("M_H0_e0" .. "M_H3_e0"), the filter
            // section's unit in the effect rack ("M_A0_") its track ("A0_0").
            copyOwnProperties (loaded, unit, area,
                               [] (const juce::Identifier&, const StoredName&, Fate fate) { return fate != Fate::drop; });

            for (const auto& child : loaded)
                unit.appendChild (area == Area::modulationRack && child.hasType (shapeTreeType)
                                      ? cleanShape (child, type)
                                      : child.createCopy(),
                                  nullptr);

            return unit;
        }

        // The rack's switch, its order or module list, its scroll position.
        bool isRackProperty (const StoredName& name)
        {
            return name.form == Form::viewPosition || name.isRackSetting ('a') || name.isRackSetting ('b');
        }

        bool isSequencerProperty (const StoredName& name)
        {
            if (name.form == Form::trackName || name.form == Form::trackProbability)
                return name.exact;

            if (name.form == Form::sequencerSetting)
                return GateCtrlSeqData::findSetting (name) != nullptr;

            return name.form == Form::sequencerState;
        }
    } // namespace

    juce::var cleanValue (Area area, const juce::String& propertyName, const juce::var& stored)
    {
        double clean = 0.0;

        switch (fateOf (StoredName::read (area, propertyName), stored, clean))
        {
        case Fate::drop:
            return {};
        case Fate::keep:
            return stored;
        case Fate::replace:
            return clean;
        }

        return {};
    }

    juce::ValueTree cleanRack (const juce::ValueTree& loaded, Area area)
    {
        juce::ValueTree rack (loaded.getType());
        copyOwnProperties (loaded, rack, area,
                           [] (const juce::Identifier&, const StoredName& name, Fate) { return isRackProperty (name); });

        for (const auto& child : loaded)
            rack.appendChild (cleanUnit (child, area), nullptr);

        return rack;
    }

    juce::ValueTree cleanMainTree (const juce::ValueTree& loaded)
    {
        juce::ValueTree tree (loaded.getType());
        if (loaded.hasProperty ("lock"))
            tree.setProperty ("lock", loaded.getProperty ("lock"), nullptr);
        return tree;
    }

    juce::ValueTree cleanSequencer (const juce::ValueTree& loaded)
    {
        constexpr auto area = Area::controlSequencer;
        juce::ValueTree seq (loaded.getType());
        copyOwnProperties (loaded, seq, area, [] (const juce::Identifier&, const StoredName& name, Fate)
                           { return isSequencerProperty (name); });

        for (const auto& child : loaded)
        {
            const auto type = child.getType().toString();

            // A grid pattern: every property the sequencer reads as an entry.
            if (isNumbered (type, "gridptrn"))
            {
                juce::ValueTree grid (child.getType());
                copyOwnProperties (child, grid, area, [&child] (const juce::Identifier& name, const StoredName&, Fate)
                                   { return TrigSeqPatternEntry::parse (child.getProperty (name)).has_value(); });
                seq.appendChild (grid, nullptr);
            }
            else if (type == "probptrn")
            {
                juce::ValueTree rows (child.getType());
                for (const auto& row : child)
                    if (isNumbered (row.getType().toString(), "ptrn"))
                    {
                        juce::ValueTree kept (row.getType());
                        copyOwnProperties (row, kept, area, [] (const juce::Identifier&, const StoredName& name, Fate)
                                           { return name.form == Form::rowProbability && name.exact; });
                        rows.appendChild (kept, nullptr);
                    }
                seq.appendChild (rows, nullptr);
            }
        }

        return seq;
    }

    void cleanNumbers (juce::ValueTree tree, Area area)
    {
        cleanOwnNumbers (tree, area);

        for (auto child : tree)
            cleanNumbers (child, area);
    }

    void settleUnreadNumbers (juce::ValueTree tree, Area area, const juce::ValueTree& fresh)
    {
        for (int i = 0; i < tree.getNumProperties(); ++i)
        {
            const auto name = tree.getPropertyName (i);
            const auto stored = tree.getProperty (name);
            double unused = 0.0;

            if (fateOf (StoredName::read (area, name.toString()), stored, unused) == Fate::drop && readsAsNonFinite (stored))
                tree.setProperty (name, fresh.getProperty (name, 0), nullptr);
        }
    }
} // namespace StoredTreeCleaning
