#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

class NqParamBase;
class ModDataHandler;
class FilterEngineData;

// A few host parameters keep a copy in a state tree under the same name: the
// eight macro knobs and buttons ("M_H0_e0" .. "M_H7_f0") in their macro
// unit's tree, and the resonator's frequency, decay, colour and gain
// ("A6_w0" .. "A6_z0") in the filter section's tree. The parameter is the
// value that the engine, the host and the knob use; the copy must never pull
// the engine away from it:
// - a write into a copy (a unit's "Initialize", its undo, a unit preset)
//   moves the parameter with it;
// - a saved state carries the parameter's value in both places;
// - after a load both hold the parameter's value when the state has the
//   parameter, else the copy's value when the state's tree has one.
// Message thread only, apart from writeInto, which reads the parameters.
class ParameterCopies : private juce::ValueTree::Listener
{
public:
    ParameterCopies (NqParamBase& parameters, ModDataHandler& modData, FilterEngineData& filterData);
    ~ParameterCopies() override;

    // While a state is loaded the copies change with the trees and are
    // settled afterwards.
    void beginLoad() noexcept { loading = true; }

    // After a load took the parameters and the trees the state holds: brings
    // the parameters, the copies and the engines' fields to one value each.
    void settleAfterLoad (const juce::XmlElement& state);

    // The copies in the written XML of a state tree ("modmain",
    // "filtermain") take the parameters' values.
    void writeInto (juce::XmlElement& treeXml) const;

    struct Copy
    {
        juce::Identifier id;
        juce::String tree; // "modmain" or "filtermain"
        juce::String unit; // the child tree that holds the copy, or empty: the tree itself
        int row = -1;      // the parameter's row of the table
    };

    const std::vector<Copy>& getCopies() const noexcept { return copies; }

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::ValueTree& rootOf (const Copy& copy) const;
    juce::ValueTree holderOf (const Copy& copy) const;
    float storedValue (const Copy& copy, const juce::var& stored) const;
    void apply (const Copy& copy, float value);

    NqParamBase& parameters;
    ModDataHandler& modData;
    FilterEngineData& filterData;
    std::vector<Copy> copies;
    bool loading = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterCopies)
};
