#pragma once

#include "gui/fxpanels/filtereq/EqResponseDisplay.h"

// The three-band EQ's response: a fixed grid (log frequency, +-10.9 dB) and
// over it the magnitude curve of the running equaliser. It takes no mouse
// input.
class Eq3DispPanel : public EqResponseDisplay
{
public:
    Eq3DispPanel (NqRackUnitPanelBase& owner, FxDataHandler& fxData);
    ~Eq3DispPanel() override;

private:
    void buildGrid (std::vector<juce::Path>& paths, float W, float H) const override;
    float levelY (float levelDb, float H) const override;
    bool takeResponse() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Eq3DispPanel)
};
