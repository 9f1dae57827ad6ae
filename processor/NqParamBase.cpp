/*
 * Builds the host parameters from parameterTable, registers this object as their listener, and
 * reads and writes them in plain units by table index. createDefaultState fills parameterIds in
 * table order; until it has run, setParameterValue does nothing and getParameterValue returns 0.
 * It also creates the state trees, which mergeExistingProperties can fill from another tree
 * without adding properties. Undo and redo go through one undoManager, which the parameter state
 * shares.
 */
#include "processor/NqParamBase.h"
#include "processor/HostLoadScope.h"
#include "processor/PluginStateTree.h"

#include <cmath>

NqParamBase::NqParamBase (juce::AudioProcessor& owner)
    : valueTreeState (owner, &undoManager, juce::Identifier ("NQVANTOR"), createParameterLayout())
{
    // Building the parameter state can leave entries in undoManager, so the history is cleared to
    // keep the first undo from reaching back into construction.
    undoManager.clearUndoHistory();
}

NqParamBase::~NqParamBase() = default;

// Runs while valueTreeState is still being constructed, so it must not touch that member.
juce::AudioProcessorValueTreeState::ParameterLayout NqParamBase::createParameterLayout()
{
    auto group = std::make_unique<juce::AudioProcessorParameterGroup> ("global", "Global", " | ");

    for (int i = 0; i < PluginParameterIds::numParameters; ++i)
    {
        // An index past the end of versionHints gets hint 0.
        const auto hint = i < parameterTable.versionHints.size() ? parameterTable.versionHints[i] : 0;
        auto attributes = juce::AudioProcessorValueTreeStateParameterAttributes()
                              .withStringFromValueFunction (parameterTable.paramTextFunctions[(size_t) i])
                              .withDiscrete (parameterTable.discreteIndices.contains (i))
                              .withAutomatable (! parameterTable.nonAutomatableIndices.contains (i))
                              .withLabel (parameterTable.getLabel (i));

        group->addChild (std::make_unique<juce::AudioProcessorValueTreeState::Parameter> (
            juce::ParameterID { parameterTable.getId (i), hint },
            parameterTable.getName (i),
            parameterTable.getRange (i),
            parameterTable.getDefault (i),
            attributes));
    }

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::move (group));
    return layout;
}

// Calls parameterChanged directly with each default, because registering a listener reports no
// value by itself. The parameters' own values are not reset here. The trees are replaced only
// after that loop, so parameterChanged still meets the previous ones.
void NqParamBase::createDefaultState()
{
    parameterIds.clear();

    for (int i = 0; i < PluginParameterIds::numParameters; ++i)
    {
        const auto& id = parameterTable.getId (i);
        valueTreeState.removeParameterListener (id, this); // keeps the registration single
        valueTreeState.addParameterListener (id, this);
        parameterIds.add (id);
        parameterChanged (id, parameterTable.getDefault (i));
    }

    mainTree = PluginStateTree::createMainTree();
    filterMainTree = PluginStateTree::createFilterMainTree();
    modMainTree = PluginStateTree::createModMainTree();
    fxMainTree = PluginStateTree::createFxMainTree();
    trigSeqTree = PluginStateTree::createTrigSeqTree();
}

void NqParamBase::undo()
{
    if (undoManager.canUndo())
    {
        undoManager.undo();
        updateUndoRedoState();
    }
}

void NqParamBase::redo()
{
    if (undoManager.canRedo())
    {
        undoManager.redo();
        updateUndoRedoState();
    }
}

// One step can change both flags: undoing the only transaction turns canUndo false and canRedo
// true.
void NqParamBase::updateUndoRedoState()
{
    canUndo = juce::var (undoManager.canUndo());
    canRedo = juce::var (undoManager.canRedo());
}

void NqParamBase::setParameterValue (int tableIndex, float plainValue)
{
    if (! juce::isPositiveAndBelow (tableIndex, parameterIds.size()))
        return;

    const auto& id = parameterIds[tableIndex];
    if (auto* parameter = valueTreeState.getParameter (id))
    {
        // The parameter takes a 0 to 1 value: on a linear range of 0 to 10, a plain 5 becomes 0.5.
        const auto normalised = valueTreeState.getParameterRange (id).convertTo0to1 (plainValue);

        // The parameter state's own listeners (the data handlers) and its
        // tree hear a plain set as well; only the host is left out.
        if (HostLoadScope::isRaised())
            parameter->setValue (normalised);
        else
            parameter->setValueNotifyingHost (normalised);
    }
}

// Returns the plain value, not the normalised one. An unknown index gives 0, which a caller can't
// tell from a real 0.
float NqParamBase::getParameterValue (int tableIndex) const
{
    if (! juce::isPositiveAndBelow (tableIndex, parameterIds.size()))
        return 0.0f;

    if (auto* raw = valueTreeState.getRawParameterValue (parameterIds[tableIndex]))
        return raw->load();

    return 0.0f;
}

// Turns version text into a number that can be compared. "1.2.3" gives 1 + 0.2 + 3/100 = 1.23, and
// "2.5" gives 2 + 5/100 = 2.05, the same as "2.0.5". Any other number of parts gives 1.0.
double NqParamBase::getVersionNumber (const juce::String& versionText)
{
    juce::StringArray tokens;
    tokens.addTokens (versionText, ".", "\"");

    const auto fraction = [] (const juce::String& token)
    {
        // The divisor grows with the digits: "3" is divided by 100, "34" by 1000. An empty part
        // counts as one digit and adds 0.
        const auto length = juce::jmax (1, token.length());
        return token.getDoubleValue() / std::pow (10.0, (double) (length + 1));
    };

    if (tokens.size() == 3)
        return tokens[0].getDoubleValue() + tokens[1].getDoubleValue() * 0.1 + fraction (tokens[2]);

    if (tokens.size() == 2)
        return tokens[0].getDoubleValue() + fraction (tokens[1]);

    return 1.0;
}

// Overwrites only what the destination already has: a source with a=1, b=2 merged into b=5, c=7
// leaves b=2, c=7. The destination is passed by value, but a ValueTree refers to shared data, so
// the caller's tree changes. Passing nullptr keeps the writes out of the undo history.
void NqParamBase::mergeExistingProperties (const juce::ValueTree& source, juce::ValueTree destination)
{
    if (! source.isValid() || ! destination.isValid())
        return;

    for (int i = 0; i < source.getNumProperties(); ++i)
    {
        const auto name = source.getPropertyName (i);
        if (destination.hasProperty (name))
            destination.setProperty (name, source.getProperty (name), nullptr);
    }

    for (const auto& sourceChild : source)
    {
        // Children pair by type, not position, and the first match is taken, so when siblings in
        // the source share a type, the later one's values stand.
        auto destinationChild = destination.getChildWithName (sourceChild.getType());
        if (destinationChild.isValid())
            mergeExistingProperties (sourceChild, destinationChild);
    }
}
