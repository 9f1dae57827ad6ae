#include "model/UnitPrefixTable.h"

namespace
{
    void addRun (juce::StringArray& list, const juce::String& head, juce::juce_wchar kind, int count)
    {
        for (int i = 0; i < count; ++i)
            list.add (head + juce::String::charToString (kind) + juce::String (i) + "_");
    }
} // namespace

UnitPrefixTable::UnitPrefixTable()
{
    // One run of eight per kind letter, indexed by the modulator type id; the
    // kinds with four units leave the upper half of an eight-wide range to
    // the kind that follows, the two-channel kinds (XY, 2-D LFO) and the
    // macros fill all eight.
    addRun (modPrefixes, "M_", 'A', 8);
    addRun (modPrefixes, "M_", 'B', 4);
    addRun (modPrefixes, "M_", 'C', 4);
    addRun (modPrefixes, "M_", 'D', 8);
    addRun (modPrefixes, "M_", 'E', 4);
    addRun (modPrefixes, "M_", 'F', 4);
    addRun (modPrefixes, "M_", 'G', 8);
    addRun (modPrefixes, "M_", 'H', 8);
    addRun (modPrefixes, "M_", 'I', 4);
    addRun (modPrefixes, "M_", 'J', 4);
    jassert (modPrefixes.size() == numModPrefixes);

    fxPrefixes.add ("A0_");
    addRun (fxPrefixes, "F_", 'B', 6);
    addRun (fxPrefixes, "F_", 'C', 8);
    addRun (fxPrefixes, "F_", 'D', 5);
    addRun (fxPrefixes, "F_", 'E', 5);
    addRun (fxPrefixes, "F_", 'F', 2);
    addRun (fxPrefixes, "F_", 'G', 4);
    addRun (fxPrefixes, "F_", 'H', 3);
    addRun (fxPrefixes, "F_", 'I', 4);
    addRun (fxPrefixes, "F_", 'J', 4);
    fxPrefixes.add ("F_E5_"); // the ring modulator joined the drive family last
    fxPrefixes.add ({});
    fxPrefixes.add ({});
    jassert (fxPrefixes.size() == numFxPrefixes);
}

int UnitPrefixTable::indexOfModPrefix (const juce::String& prefix) const
{
    return modPrefixes.indexOf (prefix);
}

juce::String UnitPrefixTable::getModPrefix (int index) const
{
    return modPrefixes[index];
}

juce::String UnitPrefixTable::getFxPrefix (int effectType) const
{
    return fxPrefixes[effectType];
}
