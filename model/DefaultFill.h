#pragma once

#include "shared/ScopedThreadFlag.h"

// Raised while a panel fills in a property its tree lacks with the default
// it shows (a state saved sparse, a unit added by an older version). That
// changes nothing the user hears or sees, so the data handlers do not count
// it as a change for the host: opening the editor must not mark the
// session modified.
using DefaultFill = ScopedThreadFlag<struct DefaultFillTag>;
