/*
 * Empty default handlers, so a panel overrides only the notifications it needs.
 */
#include "gui/editor/NqGuiBase.h"

void NqGuiBase::dialogResult (int) {}

void NqGuiBase::presetLoaded() {}
