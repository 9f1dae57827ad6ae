#pragma once

#include "gui/fxpanels/FxPanelKit.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/lookandfeel/NqCLAF_Sliders.h"
#include "gui/widgets/FxModKnob.h"

#include <array>

// The plate reverb's controls, shared by the three reverb units: six
// captioned knobs (pre-delay, high damping, gain, high-pass, low-pass, mix)
// in two rows, a decay bar with two modulation slots of its own, and the
// ducking group (duck icon, sensitivity and release boxes) in a top strip.
class FX_ReverbPanelBase : public FxKitPanel
{
public:
    // Proportions that differ between the plain reverb (whose controls fill
    // the body) and the two reverbs with a modulation part on the right.
    struct Proportions
    {
        float duckPlate;    // width of the duck plate, of the reverb part
        float decaySlots;   // width of the decay bar's slots, of the decay plate
        float duckCell;     // width of the duck icon's cell, of the duck plate's height
        bool insetDuckIcon; // the icon inset in its cell by 1 % of the cell width
        float knobColumn;   // knob column width, of the reverb part
    };

    FX_ReverbPanelBase (int typeId, FxDataHandler& fxData, const juce::String& title, float titleFontSize,
                        Proportions proportions);
    ~FX_ReverbPanelBase() override;

    enum KnobIndex
    {
        preDelayKnob = 0,
        hiDampKnob,
        gainKnob,
        highPassKnob,
        lowPassKnob,
        mixKnob,
        numKnobs
    };

    juce::SharedResourcePointer<NqCLAF_SvgLabel> svgLabelLook;
    juce::SharedResourcePointer<NqCLAF_HoriSlider2> decayBarLook;

    juce::DrawablePath plates;
    std::array<juce::Label, numKnobs> knobCaptions;
    std::array<NqModulatableKnob, numKnobs> knobs;
    juce::Label decayLabel;
    PairOfModKnobs decaySlots;
    juce::Slider decayBar;
    juce::Label duckLabel;
    std::array<juce::Label, 2> duckCaptions;
    std::array<juce::Slider, 2> duckBoxes; // 0 sensitivity, 1 release

protected:
    // Where the reverb part left its knob rows, for the controls beside it.
    struct Rows
    {
        int stripHeight; // usable height of the top strip
        int row1Y, row1Height, row2Y, row2Height;
        int columnWidth;
    };

    // The body inset by clamp(3 % of its height, 1, 12) on every side.
    juce::Rectangle<int> insetBody() const;

    // Lays the reverb part out in the left `width` of the inset body and
    // adds its two plates to platePath.
    Rows layoutReverbPart (juce::Rectangle<int> inner, int width, juce::Path& platePath);

    // A caption label of these panels: left-aligned, face "Medium".
    void setUpCaption (juce::Label& label, const juce::String& text, int backgroundIndex, float fontSize);

    void bindExtras (PropertyBinder& binder) override;
    void resetExtras() override;
    void powerExtras (bool on) override;

    const Proportions proportions;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_ReverbPanelBase)
};

//==============================================================================
// The plate reverb.
class FX_ReverbPnl : public FX_ReverbPanelBase
{
public:
    FX_ReverbPnl (int typeId, FxDataHandler& fxData);
    ~FX_ReverbPnl() override;

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_ReverbPnl)
};

// A reverb part on the left and, after a divider line, a narrower part
// on the right with a top plate over one column of two knobs.
class FX_SplitReverbPanel : public FX_ReverbPanelBase
{
public:
    FX_SplitReverbPanel (int typeId, FxDataHandler& fxData, const juce::String& title, float titleFontSize);
    ~FX_SplitReverbPanel() override;

    void resized() override;

    juce::DrawablePath divider;
    std::array<juce::Label, 2> sideCaptions;
    std::array<NqModulatableKnob, 2> sideKnobs; // rate, depth

protected:
    // The right column: the position row ("m0") with its caption, the rate
    // ("n") and depth ("o") knobs with theirs, both starting at defaultValue.
    void setUpSideColumn (ModVerbModButton& positionRow, juce::Label& positionCaption,
                          const juce::StringArray& captions, const juce::StringArray& tooltips, double defaultValue,
                          FxValueTexts::ValueText rateText);

    // Places the right part's top plate contents in (its inset area).
    virtual void layoutSidePlate (juce::Rectangle<int> area) = 0;
    // Places the right column's rate and depth knobs; the default places
    // the two knobs with their captions.
    virtual void layoutSideKnobs (juce::Rectangle<int> rate, juce::Rectangle<int> rateCaption,
                                  juce::Rectangle<int> depth, juce::Rectangle<int> depthCaption);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_SplitReverbPanel)
};

// The modulated reverb: modulation on the reverb's input or tail.
class FX_ModVerbPnl : public FX_SplitReverbPanel
{
public:
    FX_ModVerbPnl (int typeId, FxDataHandler& fxData);
    ~FX_ModVerbPnl() override;

    juce::Label modPosLabel;
    ModVerbModButton modPosRow;

private:
    void layoutSidePlate (juce::Rectangle<int> area) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_ModVerbPnl)
};

// The tremolo reverb: a tremolo before or after the reverb, at a free or
// a tempo-synced rate.
class FX_TremVerbPnl : public FX_SplitReverbPanel
{
public:
    FX_TremVerbPnl (int typeId, FxDataHandler& fxData);
    ~FX_TremVerbPnl() override;

    NqModulatableKnob syncedRateKnob;
    juce::Label tremoloLabel;
    ModVerbModButton prePostRow;
    ClockTypeButton2 clockTypeRow;
    juce::TextButton syncButton;

    // The synced rate's divisions, index 0 .. 8.
    static const juce::StringArray& divisionNames();

private:
    void layoutSidePlate (juce::Rectangle<int> area) override;
    void layoutSideKnobs (juce::Rectangle<int> rate, juce::Rectangle<int> rateCaption, juce::Rectangle<int> depth,
                          juce::Rectangle<int> depthCaption) override;
    void resetExtras() override;

    FxTempoSync rateSync{ syncButton, clockTypeRow, syncedRateKnob, { &sideKnobs[0] } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_TremVerbPnl)
};
