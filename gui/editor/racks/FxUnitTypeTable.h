#pragma once

#include <array>

// The effect types the effect rack can hold (0 to 42), in one place: the
// panel class that shows each type, its header title, unit prefix, unit
// preset extension, the add-effect catalogue column and entry, and the
// unit's width in the rack as a fraction of the rack's height. Type 0 is the
// filter section's unit; it is always in the rack and never offered.
namespace FxUnitTypeTable
{
    struct Entry
    {
        const char* panelClass;
        const char* title;
        const char* prefix;
        const char* presetExtension;
        const char* catalogueColumn; // empty for the filter section's unit
        const char* catalogueEntry;
        float widthFactor;
        bool offeredInCatalogue;
    };

    constexpr int numTypes = 43;
    constexpr int filterSectionType = 0;
    constexpr int scopeType = 37;

    bool isValidType (int type) noexcept;

    // The entry of a type; a type outside 0..42 raises std::out_of_range.
    const Entry& entry (int type);

    const std::array<Entry, numTypes>& all() noexcept;
}
