#pragma once

#include "gui/editor/NqGuiBase.h"

// The tooltip bar along the bottom of the editor. For now an empty frame.
class Vantor_TooltipPanel : public NqGuiBase
{
public:
    Vantor_TooltipPanel() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vantor_TooltipPanel)
};
