#pragma once

#include "gui/fxpanels/FxPanelKit.h"
#include "gui/fxpanels/DelayReverbTexts.h"

#include <array>

// The ducking boxes the delays and reverbs share: sensitivity (0 by default)
// and release (0.5), each greyed with its caption.
namespace DuckingControls
{
    inline FxControl sensitivity (juce::Slider& box, juce::Label& caption, const juce::String& suffix)
    {
        return FxControls::numberBox (box, suffix, "box",
                                      "The higher this value, the ducking will occur at a lower threshold level", 0.0f,
                                      0.0, FxValueTexts::percentValueText)
            .withCaptionLabel (caption);
    }

    inline FxControl release (juce::Slider& box, juce::Label& caption, const juce::String& suffix)
    {
        return FxControls::numberBox (box, suffix, "box",
                                      "Sets the time it takes the ducking signal to return to initial value", 0.5f, 0.5,
                                      DelayReverbTexts::duckRelease)
            .withCaptionLabel (caption);
    }
} // namespace DuckingControls
