#pragma once

#include <juce_core/juce_core.h>

// Two host-session checks on the built plug-in, as a DAW drives it:
//
// "nq-render host-notifications ...": restores a state as a host opening a
// session does, prepares the plug-in, opens and closes its editor and runs
// the message loop, counting every word the plug-in sends the host on the
// way (parameter edits, gestures, display or program updates, "dirty").
// Hosts mark a session modified on any of them, so a session that only
// opens must hear none.
//
// "nq-render reactivate ...": switches the plug-in off and on (releaseResources,
// prepareToPlay) many times while an audio thread processes between the
// switches and the message loop runs with the editor open, as a host's
// deactivate and reactivate between exports does; it fails when a switch or
// a block does not return in time.
namespace HostSessionCheck
{
    bool isCommand (const juce::StringArray& args);

    // JUCE must be initialised. Returns the process exit code: 0 passed, 1 a
    // check failed or the plug-in could not be loaded, 2 bad arguments.
    int run (const juce::StringArray& args);
} // namespace HostSessionCheck
