/*
 * Describes modulator types by ranges: a row covers all units of one kind, and kindOf finds the
 * row whose first and last type enclose an id. Titles, prefixes and sources are then computed from
 * the id's distance to the start of its range. The macro types 40 and 41 are the exception, since
 * each stands for four macros, and they are handled apart from the general rule.
 */
#include "gui/editor/racks/ModUnitTypeTable.h"

#include "engine/ModSourceNameTable.h"

namespace ModUnitTypeTable
{
    namespace
    {
        const Kind kinds[] = {
            { "Mod_LfoPanel", "LFO", ".mlfo", 0.75377f, 0xff00a960, 0, 7 },
            { "Mod_RndPanel", "RND", ".mrnd", 0.8190955f, 0xfff8c100, 8, 11 },
            { "Mod_EnvfPanel", "ENV", ".menvf", 0.75f, 0xffc82c55, 12, 15 },
            { "Mod_XyPanel", "XY", ".mxy", 0.7f, 0xfff8a39d, 16, 19 },
            { "Mod_StepSeqPanel", "STPSQ", ".mstpsq", 1.38f, 0xff915da3, 24, 27 },
            { "Mod_ShaperPanel", "SHAPER", ".mshpr", 1.256281f, 0xff7ecef4, 28, 31 },
            { "Mod_TwodLfoPanel", "2DLFO", ".m2dlfo", 0.944724f, 0xff9fc24d, 32, 35 },
            { "Mod_MacroPanel", "MCR", ".mmacr", 0.751323f, 0xfffa8128, 40, 41 },
            { "Mod_GateSeqPanel", "GATESQ", ".mgtsq", 0.88f, 0xff2cb4ad, 48, 51 },
            { "Mod_MathPanel", "MATH", ".mmath", 0.6f, 0xffeae1cf, 52, 55 },
        };

        bool isMacro (int type) noexcept { return type == 40 || type == 41; }
    }

    const Kind* kindOf (int type) noexcept
    {
        // The ranges do not overlap, so the first match is the only one; an id in a gap, such as
        // 20, matches none.
        for (const auto& kind : kinds)
            if (kind.firstType <= type && type <= kind.lastType)
                return &kind;

        return nullptr;
    }

    bool hasPanel (int type) noexcept { return kindOf (type) != nullptr; }

    juce::String titleOf (int type)
    {
        const auto* kind = kindOf (type);

        if (kind == nullptr)
            return {};

        if (isMacro (type))
            return type == 40 ? "MCR1-4" : "MCR5-8";

        // Type 26 lies in the row that starts at 24, so it gets 26 - 24 + 1 = 3 and the title
        // "STPSQ3".
        return juce::String (kind->titleWord) + juce::String (type - kind->firstType + 1);
    }

    int prefixIndexOf (int type) noexcept
    {
        if (! hasPanel (type))
            return -1;

        // Macro type 41 gives 44, as macro type 40 takes up 40 to 43.
        return isMacro (type) ? 40 + 4 * (type - 40) : type;
    }

    juce::Array<int> sourcesOf (int type)
    {
        juce::Array<int> sources;

        // The two-output ranges are tested before hasPanel, which is true for them too. Type 19
        // gives 22 and 23.
        if (type >= 16 && type <= 19)
            sources.addArray (juce::Array<int> { 16 + 2 * (type - 16), 17 + 2 * (type - 16) });
        else if (type >= 32 && type <= 35)
            sources.addArray (juce::Array<int> { 32 + 2 * (type - 32), 33 + 2 * (type - 32) });
        else if (isMacro (type))
            for (int k = 0; k < 4; ++k)
                sources.add (40 + 4 * (type - 40) + k);
        else if (hasPanel (type))
            sources.add (type);

        return sources;
    }

    juce::String dragNameOf (int type)
    {
        const auto sources = sourcesOf (type);

        // getFirst on an empty array returns 0, which would wrongly name source 0.
        if (sources.isEmpty())
            return {};

        juce::SharedResourcePointer<ModSourceNameTable> names;
        return names->sourceNames[sources.getFirst()];
    }
}
