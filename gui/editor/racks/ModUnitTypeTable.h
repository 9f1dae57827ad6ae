#pragma once

#include <juce_core/juce_core.h>

// The modulator types the modulation rack can hold, in one place: the panel
// class that shows each kind, its header title, unit prefix, unit preset
// extension, initial width in the rack (as a fraction of the rack's height),
// kind colour and the drag names of its outputs. Type ids 20-23, 36-39,
// 42-47 and anything outside 0..55 have no panel.
namespace ModUnitTypeTable
{
    constexpr int numTypes = 56;

    struct Kind
    {
        const char* panelClass;
        const char* titleWord;
        const char* presetExtension;
        float widthFactor;
        juce::uint32 colourArgb;
        int firstType, lastType;
    };

    // The kind of a type id, or nullptr when the id has no panel.
    const Kind* kindOf (int type) noexcept;

    bool hasPanel (int type) noexcept;

    // "LFO3", "RND1", "2DLFO2", "MCR1-4" ...; empty without a panel.
    juce::String titleOf (int type);

    // The index of the unit's prefix in the shared prefix table: the type id,
    // but 40 + 4 k for macro unit k; -1 without a panel.
    int prefixIndexOf (int type) noexcept;

    // The modulation sources (ids 0..55) the unit of a type outputs: one for
    // most kinds, X and Y for XY pads and 2-D LFOs, four macros per macro
    // unit; empty without a panel.
    juce::Array<int> sourcesOf (int type);

    // The drag name of the unit's first output ("LFO1", "XY3" for XY unit
    // 2's X ...), which its header drag item carries; empty without a panel.
    juce::String dragNameOf (int type);
}
