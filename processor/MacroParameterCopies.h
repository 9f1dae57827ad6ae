#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>

class NqParamBase;
class ModDataHandler;

// The eight macro knobs and buttons are host parameters ("M_H0_e0" ..
// "M_H7_e0", "M_H0_f0" .. "M_H7_f0"), and the macro unit's tree keeps a copy
// of each under the same name. The parameter is the value that the engine,
// the host and the knob use; the copy must never pull the engine away from
// it:
// - a write into a copy (the unit's "Initialize", its undo, a unit preset)
//   moves the parameter with it;
// - a saved state carries the parameter's value in both places;
// - after a load both hold the parameter's value when the state has the
//   parameter, else the copy's value when the state's unit tree has one.
// Message thread only, apart from writeInto, which reads the parameters.
class MacroParameterCopies : private juce::ValueTree::Listener
{
public:
    MacroParameterCopies (NqParamBase& parameters, ModDataHandler& modData);
    ~MacroParameterCopies() override;

    // While a state is loaded the copies change with the trees and are
    // settled afterwards.
    void beginLoad() noexcept { loading = true; }

    // After a load took the parameters and, when the state had one, the
    // "modmain" tree: brings the parameters, the copies and the engine's
    // records to one value each.
    void settleAfterLoad (const juce::XmlElement& state, bool modMainLoaded);

    // The copies in the written XML of "modmain" take the parameters' values.
    void writeInto (juce::XmlElement& modMainXml) const;

    struct Copy
    {
        juce::Identifier id;
        juce::String unitType; // the unit tree that holds the copy: "M_H0_" or "M_H4_"
        int row = -1;          // the parameter's row of the table
    };

    static constexpr int numCopies = 16;
    const std::array<Copy, numCopies>& getCopies() const noexcept { return copies; }

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    const Copy* find (const juce::Identifier& property) const noexcept;
    float loadedValue (const Copy& copy, const juce::var& stored) const;

    NqParamBase& parameters;
    ModDataHandler& modData;
    std::array<Copy, numCopies> copies;
    bool loading = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacroParameterCopies)
};
