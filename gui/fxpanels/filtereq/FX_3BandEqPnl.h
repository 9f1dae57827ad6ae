#pragma once

#include "gui/fxpanels/filtereq/Eq3DispPanel.h"
#include "gui/fxpanels/ModFxPanel.h"
#include "gui/widgets/FxModKnob.h"

// The three-band EQ unit: its response display, the HP/LP strip, and the
// frequency and gain boxes of the three bands, each with its caption and a
// pair of modulation slots beside it. The display shows only while the unit
// is on.
class FX_3BandEqPnl : public ModFxPanel
{
public:
    FX_3BandEqPnl (int type, FxDataHandler& fxData);
    ~FX_3BandEqPnl() override;

    void resized() override;

    static constexpr int numBands = 3, numBoxes = 2 * numBands;
    // Low, Mid, Hi Freq, then Low, Mid, Hi Gain.
    std::array<juce::Label, numBoxes> boxCaptions;
    std::array<juce::Slider, numBoxes> boxes;
    std::array<PairOfModKnobs, numBoxes> pairs;
    Eq3DispPanel display;
    juce::Label hpCaption, lpCaption;
    juce::Slider hpBox, lpBox;

    // The rounded rectangles behind the display and the HP/LP strip.
    const std::vector<juce::Rectangle<int>>& getFrameAreas() const noexcept { return frameAreas; }

private:
    void bindExtras (PropertyBinder& binder) override;
    void resetExtras() override;
    void powerExtras (bool on) override;

    static juce::String boxLetter (int box) { return juce::String::charToString ((juce::juce_wchar) ('c' + box)); }

    juce::DrawablePath frames;
    std::vector<juce::Rectangle<int>> frameAreas;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_3BandEqPnl)
};
