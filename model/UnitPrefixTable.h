// Process-wide list of the unit prefixes of modulator units and effect units.
#pragma once

#include <juce_core/juce_core.h>

// Held through juce::SharedResourcePointer<UnitPrefixTable>; never changed
// after construction.
class UnitPrefixTable
{
public:
    static constexpr int numModPrefixes = 56;
    static constexpr int numFxPrefixes = 45;

    UnitPrefixTable();

    // Indexed by ModTypeId ("M_A0_" .. "M_J3_"); macro k uses index 40 + k.
    juce::StringArray modPrefixes;

    // Indexed by effect type ("A0_", "F_B0_" .. "F_E5_"); entries 43 and 44 are empty.
    juce::StringArray fxPrefixes;

    // The index of the first mod prefix equal to the text, -1 when none is.
    int indexOfModPrefix (const juce::String& prefix) const;

    // Bounds-checked readers: an index outside the list gives an empty string.
    juce::String getModPrefix (int index) const;
    juce::String getFxPrefix (int effectType) const;

private:
    JUCE_DECLARE_NON_COPYABLE (UnitPrefixTable)
};
