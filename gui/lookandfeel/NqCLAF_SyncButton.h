#pragma once

#include "gui/lookandfeel/NqCLAF_Base.h"

// The tempo-sync toggle: a box (corner size "corner", default square) with an
// outline in "outlinecolor", 60 % opaque until the mouse is over it, and the
// metronome icon while enabled.
class NqCLAF_SyncButton : public NqCLAF_Base
{
public:
    NqCLAF_SyncButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_SyncButton)
};
