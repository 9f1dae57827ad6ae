/*
 * Ties each macro parameter to its copy in the modulation tree, in both directions. The
 * constructor resolves names to table rows once; after that the tree listener carries a changed
 * copy to its parameter. During a load the loading flag silences that listener, and
 * settleAfterLoad then picks the winning value for each pair and hands it to the modulation data.
 * So beginLoad has to be followed by settleAfterLoad, or later edits of the copies are ignored.
 */
#include "processor/MacroParameterCopies.h"

#include "model/ModDataHandler.h"
#include "processor/NqParamBase.h"
#include "processor/PluginStateXml.h"

MacroParameterCopies::MacroParameterCopies (NqParamBase& parametersToUse, ModDataHandler& modDataToUse)
    : parameters (parametersToUse)
    , modData (modDataToUse)
{
    for (int macro = 0; macro < 8; ++macro)
    {
        for (int kind = 0; kind < 2; ++kind)
        {
            // Knob and button of a macro sit side by side, the knob at the even index. The index
            // arithmetic in find relies on this layout.
            auto& copy = copies[(size_t) (2 * macro + kind)];
            const auto id = "M_H" + juce::String (macro) + "_" + (kind == 0 ? "e0" : "f0");
            copy.id = id;
            copy.unitType = macro < 4 ? "M_H0_" : "M_H4_";
            // The table's rows, not the processor's ID list: that is filled
            // only once the processor has built its default state.
            const auto& table = parameters.parameterTable;
            for (int row = 0; row < PluginParameterIds::numParameters && copy.row < 0; ++row)
                if (table.getId (row) == id)
                    copy.row = row;
            jassert (copy.row >= 0);
        }
    }

    // Registered last, as the callback needs the rows filled in above.
    parameters.modMainTree.addListener (this);
}

MacroParameterCopies::~MacroParameterCopies()
{
    parameters.modMainTree.removeListener (this);
}

const MacroParameterCopies::Copy* MacroParameterCopies::find (const juce::Identifier& property) const noexcept
{
    // Every property of the modulation rack passes here: the name is looked
    // at before any comparison of identifiers.
    const auto* name = property.getCharPointer().getAddress();
    // The tests run left to right and stop at the first mismatch, a terminating zero included, so
    // a short name is not read past its end.
    if (name[0] != 'M' || name[1] != '_' || name[2] != 'H' || name[3] < '0' || name[3] > '7' || name[4] != '_' ||
        (name[5] != 'e' && name[5] != 'f') || name[6] != '0' || name[7] != 0)
        return nullptr;

    // "M_H3_f0" gives 2 * 3 + 1 = 7, the button of macro 3.
    return &copies[(size_t) (2 * (name[3] - '0') + (name[5] == 'e' ? 0 : 1))];
}

float MacroParameterCopies::loadedValue (const Copy& copy, const juce::var& stored) const
{
    const auto& table = parameters.parameterTable;
    // Trees read from XML hold their properties as text, so a copy may be a string or a number.
    const auto number = stored.isString() ? stored.toString().getDoubleValue() : (double) stored;
    return PluginStateXml::sanitiseParameterValue (number, table.getRange (copy.row), table.getDefault (copy.row));
}

void MacroParameterCopies::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (loading)
        return;

    // Removing a property is also reported as a change; the hasProperty test then leaves the
    // parameter as it is.
    if (const auto* copy = find (property))
        if (tree.hasProperty (property))
            parameters.setParameterValue (copy->row, loadedValue (*copy, tree[property]));
}

void MacroParameterCopies::settleAfterLoad (const juce::XmlElement& state, bool modMainLoaded)
{
    loading = false;

    for (const auto& copy : copies)
    {
        auto unit = parameters.modMainTree.getChildWithName (copy.unitType);
        const auto hasCopy = unit.isValid() && unit.hasProperty (copy.id);

        // The copy wins only if the state lacks the parameter and its unit tree was loaded.
        // Otherwise the copy may date from before the load, and the parameter's value stands.
        if (! state.hasAttribute (copy.id.toString()) && modMainLoaded && hasCopy)
            parameters.setParameterValue (copy.row, loadedValue (copy, unit[copy.id]));

        // Read back after the possible write above, so the copy and the engine get what the
        // parameter really holds.
        const auto value = parameters.getParameterValue (copy.row);
        if (hasCopy && unit[copy.id] != juce::var ((double) value))
        {
            loading = true; // the parameter already holds the value
            unit.setProperty (copy.id, (double) value, nullptr);
            loading = false;
        }

        // The tree's listeners may have handed the engine the stale copy
        // before it was settled.
        modData.applyMacroProperty (copy.id.toString(), value);
    }
}

void MacroParameterCopies::writeInto (juce::XmlElement& modMainXml) const
{
    // Only attributes already in the XML are replaced; a unit or copy that is absent is not
    // created.
    for (const auto& copy : copies)
        if (auto* unit = modMainXml.getChildByName (copy.unitType))
            if (unit->hasAttribute (copy.id.toString()))
                unit->setAttribute (copy.id, (double) parameters.getParameterValue (copy.row));
}
