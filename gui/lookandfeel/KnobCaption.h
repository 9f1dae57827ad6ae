#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The text a knob look writes under a knob: its name at rest, and its value
// text while the pointer is over the knob or drags it. A value a host
// automates under a resting pointer shows too, since the slider repaints on
// every change. The tooltip bar is not affected.
namespace KnobCaption
{
    inline bool showsValue (const juce::Slider& slider)
    {
        return slider.isEnabled() && slider.isMouseOverOrDragging();
    }

    inline juce::String textFor (juce::Slider& slider)
    {
        return showsValue (slider) ? slider.getTextFromValue (slider.getValue()) : slider.getName();
    }
} // namespace KnobCaption
