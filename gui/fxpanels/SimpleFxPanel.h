#pragma once

#include "gui/fxpanels/FxPanelKit.h"

#include <functional>
#include <vector>

//==============================================================================
// The panel of the small dynamics and utility units (envelope shaper,
// limiter, utility, Haas, bass mono): one column of rows, each a caption
// over a modulatable knob. A unit is its table: the knob rows and the few
// numbers that size fonts and rows.
class SimpleFxPanel : public FxKitPanel
{
public:
    struct Row
    {
        juce::String letter, caption, tooltip;
        float bindDefault = 0.5f;
        FxValueTexts::ValueText text;
        bool bipolar = false;
    };

    struct Spec
    {
        float titleFontSize = 0.85f;
        float captionFontSize = 0.95f;
        float knobFontSize = 0.7f;
        // Row height and gap from the inner body height.
        std::function<int (int)> rowHeight, rowGap;
        std::vector<Row> rows;
    };

    // Where the captions and knobs go in a body rectangle, row by row.
    struct Layout
    {
        std::vector<juce::Rectangle<int>> captions, knobs;
    };
    static Layout computeLayout (juce::Rectangle<int> body, const Spec& spec);

    // A length times a fraction in single precision, truncated.
    static int part (int length, float fraction) { return (int) ((float) length * fraction); }

    // The tables of the five units; an unknown type gets an empty spec.
    static Spec specFor (int type);

    SimpleFxPanel (int type, FxDataHandler& fxData);

    void resized() override;

    int getNumRows() const noexcept { return knobs.size(); }
    juce::Label& getCaption (int row) { return *captions.getUnchecked (row); }
    NqModulatableKnob& getKnob (int row) { return *knobs.getUnchecked (row); }

private:
    const Spec spec;
    juce::OwnedArray<juce::Label> captions;
    juce::OwnedArray<NqModulatableKnob> knobs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleFxPanel)
};

// The five units under the names their panels go by.
struct FX_EnvShaperPnl : SimpleFxPanel
{
    explicit FX_EnvShaperPnl (FxDataHandler& d)
        : SimpleFxPanel (29, d)
    {
    }
};
struct FX_LimiterPnl : SimpleFxPanel
{
    explicit FX_LimiterPnl (FxDataHandler& d)
        : SimpleFxPanel (30, d)
    {
    }
};
struct FC_UtilityPanl : SimpleFxPanel
{
    explicit FC_UtilityPanl (FxDataHandler& d)
        : SimpleFxPanel (34, d)
    {
    }
};
struct FX_HaasPanl : SimpleFxPanel
{
    explicit FX_HaasPanl (FxDataHandler& d)
        : SimpleFxPanel (35, d)
    {
    }
};
struct FX_BassMonoPanl : SimpleFxPanel
{
    explicit FX_BassMonoPanl (FxDataHandler& d)
        : SimpleFxPanel (36, d)
    {
    }
};
