#pragma once

#include "processor/PluginStateTree.h"

// What a fresh filter section holds for one of its numbers. A page bound to a
// tree that lacks the number fills this in: it is what the engine runs with
// for that tree, so the fill changes nothing a user hears.
inline double freshSectionValue (const juce::Identifier& property)
{
    return (double) PluginStateTree::createFilterMainTree().getProperty (property);
}
