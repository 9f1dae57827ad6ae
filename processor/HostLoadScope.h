#pragma once

#include "shared/ScopedThreadFlag.h"

// Raised for a state load that the host asked for (setStateInformation).
// The host knows what it loaded: telling it of every parameter the load set
// would have it record edits (a VST2 host hears each one as automation, and
// a session marks itself modified on opening). While no editor shows the
// values, such a load sets the parameters without telling the host; the
// engines and the state tree still follow.
using HostLoadScope = ScopedThreadFlag<struct HostLoadTag>;
