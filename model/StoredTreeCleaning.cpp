#include "model/StoredTreeCleaning.h"

#include "model/ShaperShapeTree.h"

#include <cmath>

namespace StoredTreeCleaning
{
    namespace
    {
        using Kind = StoredPropertyQuery::Answer::Kind;

        // Whether the stored value already is the clean number: a number equal to
        // it, or a text that is that number and nothing else.
        bool holdsExactly (const juce::var& stored, double clean)
        {
            if (stored.isInt() || stored.isInt64() || stored.isDouble() || stored.isBool())
                return static_cast<double> (stored) == clean;

            if (! stored.isString())
                return false;

            const auto text = stored.toString();
            const auto start = text.getCharPointer().findEndOfWhitespace();
            auto end = start;
            const auto value = juce::CharacterFunctions::readDoubleValue (end);

            return end != start && end.findEndOfWhitespace().isEmpty() && value == clean;
        }

        enum class Fate
        {
            drop,
            keep,
            replace
        };

        Fate fateOf (Area area, const juce::String& propertyName, const juce::var& stored, double& clean)
        {
            const auto answer = StoredPropertyQuery::query (area, propertyName, stored);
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

                if (fateOf (area, name.toString(), tree.getProperty (name), clean) == Fate::replace)
                    tree.setProperty (name, clean, nullptr);
            }
        }

        const juce::Identifier shapeTreeType ("editorvt");

        // A shaper's drawn points ("M_F0_s_x1", "M_F0_s_y1", "M_F0_s_c1", ...):
        // kept as stored when they are the shape the engine plays, otherwise
        // replaced by that shape (points with a NaN dropped, the rest limited
        // and in order), so the editor draws what plays.
        juce::ValueTree cleanShape (const juce::ValueTree& loaded, const juce::String& unitPrefix)
        {
            const auto x = unitPrefix + "s_x", y = unitPrefix + "s_y", c = unitPrefix + "s_c";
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

        juce::ValueTree cleanUnit (const juce::ValueTree& loaded, Area area)
        {
            const auto type = loaded.getType().toString();
            juce::ValueTree unit (loaded.getType());

            // Names are not held to the unit's prefix: a macro unit ("M_H0_")
            // keeps its four macros ("M_H0_e0" .. "M_H3_e0"), the filter
            // section's unit in the effect rack ("M_A0_") its track ("A0_0").

            // Built anew rather than by removing from the loaded tree: removing
            // and setting search the properties, so a tree with tens of thousands
            // of foreign ones would take quadratic time either way. The unit's
            // own properties are few.
            for (int i = 0; i < loaded.getNumProperties(); ++i)
            {
                const auto name = loaded.getPropertyName (i);
                const auto& stored = loaded.getProperty (name);
                double clean = 0.0;

                switch (fateOf (area, name.toString(), stored, clean))
                {
                case Fate::drop:
                    break;
                case Fate::keep:
                    unit.setProperty (name, stored, nullptr);
                    break;
                case Fate::replace:
                    unit.setProperty (name, clean, nullptr);
                    break;
                }
            }

            for (const auto& child : loaded)
                unit.appendChild (area == Area::modulationRack && child.hasType (shapeTreeType)
                                      ? cleanShape (child, type)
                                      : child.createCopy(),
                                  nullptr);

            return unit;
        }
    } // namespace

    juce::var cleanValue (Area area, const juce::String& propertyName, const juce::var& stored)
    {
        double clean = 0.0;

        switch (fateOf (area, propertyName, stored, clean))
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
        auto rack = loaded.createCopy();
        cleanOwnNumbers (rack, area);

        rack.removeAllChildren (nullptr);
        for (const auto& child : loaded)
            rack.appendChild (cleanUnit (child, area), nullptr);

        return rack;
    }

    void cleanNumbers (juce::ValueTree tree, Area area)
    {
        cleanOwnNumbers (tree, area);

        for (auto child : tree)
            cleanNumbers (child, area);
    }
} // namespace StoredTreeCleaning
