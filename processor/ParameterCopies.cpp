/*
 * Keeps selected host parameters and their same-named state tree properties at one value. The
 * constructor resolves each copy to a table row and then listens to both trees, so a later
 * property write moves the parameter. During a load the loading flag mutes that path; beginLoad
 * must come before the trees change and settleAfterLoad afterwards, which picks the winning value
 * and passes it to the engine data. Saving goes through writeInto, which refreshes the copies in
 * the XML from the parameters.
 */
#include "processor/ParameterCopies.h"

#include "model/FilterEngineData.h"
#include "model/ModDataHandler.h"
#include "processor/NqParamBase.h"
#include "processor/PluginStateXml.h"

ParameterCopies::ParameterCopies (NqParamBase& parametersToUse, ModDataHandler& modDataToUse,
                                  FilterEngineData& filterDataToUse)
    : parameters (parametersToUse)
    , modData (modDataToUse)
    , filterData (filterDataToUse)
{
    const auto add = [this] (const juce::String& id, const char* tree, const juce::String& unit)
    {
        // The table's rows, not the processor's ID list: that is filled only
        // once the processor has built its default state.
        Copy copy{ id, tree, unit, -1 };
        // The scan ends at the first match; -1 marks a row not found yet.
        for (int row = 0; row < PluginParameterIds::numParameters && copy.row < 0; ++row)
            if (parameters.parameterTable.getId (row) == id)
                copy.row = row;
        // The other methods index the table with this row unchecked, so an ID that is absent from
        // the table stops a debug build here.
        jassert (copy.row >= 0);
        copies.push_back (copy);
    };

    // Macros 0 to 3 live in child "M_H0_" and 4 to 7 in "M_H4_": macro 5's knob is "M_H5_e0"
    // inside "M_H4_".
    for (int macro = 0; macro < 8; ++macro)
        for (auto* suffix : { "e0", "f0" })
            add ("M_H" + juce::String (macro) + "_" + suffix, "modmain", macro < 4 ? "M_H0_" : "M_H4_");

    for (auto* id : { "A6_w0", "A6_x0", "A6_y0", "A6_z0" })
        add (id, "filtermain", {});

    // JUCE ties listeners to the ValueTree object, not to its shared data, so they are registered
    // on the members themselves and removed from the same ones.
    parameters.modMainTree.addListener (this);
    parameters.filterMainTree.addListener (this);
}

ParameterCopies::~ParameterCopies()
{
    parameters.modMainTree.removeListener (this);
    parameters.filterMainTree.removeListener (this);
}

juce::ValueTree& ParameterCopies::rootOf (const Copy& copy) const
{
    return copy.tree == "modmain" ? parameters.modMainTree : parameters.filterMainTree;
}

// The result is an invalid tree when the unit's child does not exist, so callers must test it or
// compare against it.
juce::ValueTree ParameterCopies::holderOf (const Copy& copy) const
{
    auto& root = rootOf (copy);
    return copy.unit.isEmpty() ? root : root.getChildWithName (copy.unit);
}

float ParameterCopies::storedValue (const Copy& copy, const juce::var& stored) const
{
    const auto& table = parameters.parameterTable;
    // Trees restored from XML hold their properties as strings, while live writes may hold
    // numbers.
    const auto number = stored.isString() ? stored.toString().getDoubleValue() : (double) stored;
    return PluginStateXml::sanitiseParameterValue (number, table.getRange (copy.row), table.getDefault (copy.row));
}

void ParameterCopies::apply (const Copy& copy, float value)
{
    // The tree's listeners may have handed the engine the stale copy before
    // it was settled.
    if (copy.tree == "modmain")
        modData.applyMacroProperty (copy.id.toString(), value);
    else
        filterData.handleParameterChange (copy.id.toString(), value);
}

void ParameterCopies::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Without this, a half-loaded tree would overwrite parameters the state has just set.
    if (loading)
        return;

    // Identifiers compare by pointer: every property of the two trees passes here.
    for (const auto& copy : copies)
    {
        if (copy.id != property)
            continue;

        // The callback also fires when a property is removed; hasProperty keeps that from being
        // read as zero. The holder test ignores the same name in another sub-tree.
        if (tree == holderOf (copy) && tree.hasProperty (property))
            parameters.setParameterValue (copy.row, storedValue (copy, tree[property]));
        return;
    }
}

// A copy wins only if the state lacks the parameter but its XML tree has the copy: "A6_x0" missing
// on the root and 0.25 under "filtermain" sets the parameter to 0.25. Otherwise the parameter's
// current value stands.
void ParameterCopies::settleAfterLoad (const juce::XmlElement& state)
{
    loading = false;

    for (const auto& copy : copies)
    {
        auto holder = holderOf (copy);
        const auto hasCopy = holder.isValid() && holder.hasProperty (copy.id);

        const auto* stateTree = state.getChildByName (copy.tree);
        if (stateTree != nullptr && copy.unit.isNotEmpty())
            stateTree = stateTree->getChildByName (copy.unit);
        // The XML is consulted because a property in the live tree may not have come from this
        // state.
        const auto stateHasCopy = stateTree != nullptr && stateTree->hasAttribute (copy.id.toString());

        if (! state.hasAttribute (copy.id.toString()) && stateHasCopy && hasCopy)
            parameters.setParameterValue (copy.row, storedValue (copy, holder[copy.id]));

        // Read back after the possible write, so the tree and engine get what the parameter
        // reports.
        const auto value = parameters.getParameterValue (copy.row);
        if (hasCopy && holder[copy.id] != juce::var ((double) value))
        {
            loading = true; // the parameter already holds the value
            // The null undo manager keeps this correction out of the undo history.
            holder.setProperty (copy.id, (double) value, nullptr);
            loading = false;
        }

        apply (copy, value);
    }
}

void ParameterCopies::writeInto (juce::XmlElement& treeXml) const
{
    for (const auto& copy : copies)
    {
        if (! treeXml.hasTagName (copy.tree))
            continue;

        // Only attributes already present are refreshed; a missing unit or copy is not created.
        auto* holder = copy.unit.isEmpty() ? &treeXml : treeXml.getChildByName (copy.unit);
        if (holder != nullptr && holder->hasAttribute (copy.id.toString()))
            holder->setAttribute (copy.id, (double) parameters.getParameterValue (copy.row));
    }
}
