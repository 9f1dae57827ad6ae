#include "processor/PluginStateTree.h"

juce::ValueTree PluginStateTree::createMainTree()      { return juce::ValueTree ("maintree"); }
juce::ValueTree PluginStateTree::createFilterMainTree() { return juce::ValueTree ("filtermain"); }
juce::ValueTree PluginStateTree::createModMainTree()    { return juce::ValueTree ("modmain"); }
juce::ValueTree PluginStateTree::createFxMainTree()     { return juce::ValueTree ("fxmain"); }
juce::ValueTree PluginStateTree::createTrigSeqTree()    { return juce::ValueTree ("trigseq"); }
