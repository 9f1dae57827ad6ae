#pragma once

#include "gui/fxpanels/delays/FX_DelayPanelBase.h"
#include "gui/lookandfeel/NqCLAF_ToggleButtons.h"

// A delay with a section of its own to the right of the common controls:
// a header plate with the section's caption (and its switches) over a
// two-by-two grid of captioned knobs. The grain, resonator and modulated
// delays are built on it.
class FX_SectionDelayPanel : public FX_DelayPanelBase
{
public:
    FX_SectionDelayPanel (int typeId, FxDataHandler& fxData);
    ~FX_SectionDelayPanel() override;

    void resized() override;

    juce::Label sectionLabel;
    std::array<juce::Label, 4> sectionCaptions;
    std::array<NqModulatableKnob, 4> sectionKnobs;
    juce::DrawablePath divider, headerPlate;

protected:
    struct SectionKnob
    {
        juce::String letter, caption, tooltip;
        float bindDefault;
        double resetValue;
        FxValueTexts::ValueText text;
        bool bipolar;
        juce::NormalisableRange<double> range;
        float captionFontSize;
    };

    // Sets up the section caption and the four knobs with their captions,
    // and adds the knobs to the control table.
    void setUpSection (const juce::String& caption, float captionFontSize, const std::array<SectionKnob, 4>& knobs);

    // The on/off (or A/B) icon toggle of a section header.
    void setUpSectionPowerButton (juce::TextButton& button, const juce::String& text);

    // Places the header contents inside the header plate.
    virtual void layoutSectionHeader (juce::Rectangle<int> plate) = 0;

    juce::SharedResourcePointer<NqCLAF_SvgButton> svgButtonLook;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_SectionDelayPanel)
};

// A section with its own on/off switch: its controls are live while both
// the unit and the section are on, whichever way either switch moved (a
// click, undo, a unit preset, a host state).
class FX_SwitchedSectionDelayPanel : public FX_SectionDelayPanel
{
public:
    FX_SwitchedSectionDelayPanel (int typeId, FxDataHandler& fxData);
    ~FX_SwitchedSectionDelayPanel() override;

    bool isSectionActive() const;
    void updateSectionEnablement();

    juce::TextButton sectionPowerButton;

protected:
    // Builds the switch, bound to "t0" (on by default).
    void setUpSectionSwitch (const juce::String& tooltip);

    // Controls live only while the section is active.
    std::vector<juce::Component*> sectionControls;

private:
    void powerExtras (bool on) override;

    ValueFollower sectionFollower;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_SwitchedSectionDelayPanel)
};

//==============================================================================
// The grain delay: a grain pitch shifter on the output (A) or inside the
// feedback (B).
class FX_GrnDLPnl : public FX_SwitchedSectionDelayPanel
{
public:
    FX_GrnDLPnl (int typeId, FxDataHandler& fxData);
    ~FX_GrnDLPnl() override;

    juce::TextButton abButton;

private:
    void layoutSectionHeader (juce::Rectangle<int> plate) override;

    juce::SharedResourcePointer<NqCLAF_AbButton> abButtonLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_GrnDLPnl)
};

// The resonator delay: a tuned resonator named by note.
class FX_ResoDLPnl : public FX_SwitchedSectionDelayPanel
{
public:
    FX_ResoDLPnl (int typeId, FxDataHandler& fxData);
    ~FX_ResoDLPnl() override;

private:
    void layoutSectionHeader (juce::Rectangle<int> plate) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_ResoDLPnl)
};

// The modulated delay: rate, depth and stereo width of the time
// modulation; the fourth place holds a knob that is never live.
class FX_ModDLPnl : public FX_SectionDelayPanel
{
public:
    FX_ModDLPnl (int typeId, FxDataHandler& fxData);
    ~FX_ModDLPnl() override;

private:
    void layoutSectionHeader (juce::Rectangle<int> plate) override;
    void powerExtras (bool on) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_ModDLPnl)
};
