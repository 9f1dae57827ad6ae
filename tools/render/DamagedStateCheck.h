#pragma once

#include <juce_core/juce_core.h>

// "nq-render damaged-states ...": loads many damaged state chunks into a
// running instance of the built plug-in, as a host does with a corrupted
// project or preset, and checks that the output stays finite and within the
// plug-in's clip, and that the default state afterwards sounds like the
// default state. Each damaged state is made from the plug-in's own default
// state with a seeded generator, so a failing case can be reproduced by its
// number.
namespace DamagedStateCheck
{
bool isCommand (const juce::StringArray& args);

// Runs the check (JUCE must be initialised); returns the process exit code:
// 0 all passed, 1 a check failed or the plug-in could not be loaded, 2 bad arguments.
int run (const juce::StringArray& args);
} // namespace DamagedStateCheck
