#pragma once

#include "gui/fxpanels/FxPanelKit.h"

#include <vector>

//==============================================================================
// The frame the drive panels (clipper, lo-fi, fold distortion) share: a top
// strip with a narrow left column (a mode row) and a display plate, under
// it a dark strip with a high-pass and a low-pass cutoff box, then one row
// of captioned modulatable knobs. A panel is its table: it adds its knob
// cells and cutoff rows, and places what its strip holds in layoutBody.
// The overdrive/distortion panel uses the knob cells and the greying only.
class DriveFxPanel : public FxKitPanel
{
public:
    struct KnobCell
    {
        juce::String letter, caption, tooltip;
        float bindDefault = 0.0f;
        FxValueTexts::ValueText text;
        bool bipolar = false;
    };

    // The fractions that differ between the panels.
    struct FrameSpec
    {
        float leftColumnFraction = 0.18f; // the mode row's column of the inner width; 0: none
        float filterFraction = 0.4f;      // filter strip height of the top strip
        float hpFraction = 0.415f;        // the high-pass part of the filter row
        float knobFraction = 0.32f;       // a knob column of the inner width
    };

    // Where everything goes, computed from the body rectangle.
    struct Frame
    {
        juce::Rectangle<int> inner, modeRow, plate, filterStrip;
        juce::Rectangle<float> curveArea; // the plate less 1 pixel on every side
        juce::Rectangle<int> hpCaption, hpBox, lpCaption, lpBox;
        struct Cell
        {
            juce::Rectangle<int> caption, knob;
        };
        std::vector<Cell> cells;
    };

    static Frame computeFrame (juce::Rectangle<int> body, const FrameSpec& spec, int numKnobs);

    // A length times a single-precision fraction, truncated.
    static int part (int length, float fraction) { return (int) ((float) length * fraction); }

    // The rounded plates behind the display and the filter strip.
    static juce::Path backdropPath (const Frame& frame);
    // A horizontal and a vertical hairline through the middle of the plate.
    static juce::Path axesPath (juce::Rectangle<int> plate);

    ~DriveFxPanel() override;

    void resized() override;

    int getNumCells() const noexcept { return knobs.size(); }
    juce::Label& getCaption (int cell) { return *captions.getUnchecked (cell); }
    NqModulatableKnob& getKnob (int cell) { return *knobs.getUnchecked (cell); }
    const juce::DrawablePath& getBackdrop() const noexcept { return backdrop; }

    juce::Label hpCaption, lpCaption;
    juce::Slider hpBox, lpBox;

protected:
    DriveFxPanel (int type, FxDataHandler& fxData, FrameSpec spec);

    void addKnobCells (const std::vector<KnobCell>& cells, float captionFontSize);
    // The "HP" (20 .. 1500.1 Hz, "OFF" at 0) and "LP" (100.1 .. 21000 Hz,
    // "OFF" at 1) boxes.
    void addCutoffRows (const juce::String& hpSuffix, const juce::String& lpSuffix);
    // The kit's set-up of every row, then the cutoff boxes and captions in
    // the drive panels' style.
    void setUpDriveControls (float knobFontSize);

    virtual void layoutBody (const Frame&) {}

    void setTitleFontSize (float size);

    // Gives the drawable the path unless it already has it (no repaint then).
    static void replacePath (juce::DrawablePath& drawable, const juce::Path& path);

    const FrameSpec frameSpec;
    juce::DrawablePath backdrop;
    juce::OwnedArray<juce::Label> captions;
    juce::OwnedArray<NqModulatableKnob> knobs;

private:
    bool hasCutoffRows = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DriveFxPanel)
};

//==============================================================================
// A drive panel whose plate shows a curve over two axes (clipper, fold
// distortion). The curve shows while the unit is on and the panel enabled.
class CurvePlatePanel : public DriveFxPanel
{
public:
    ~CurvePlatePanel() override;

    void enablementChanged() override;

    const juce::DrawablePath& getCurve() const noexcept { return curve; }
    const juce::DrawablePath& getAxes() const noexcept { return axes; }
    juce::Rectangle<float> getCurveArea() const noexcept { return curveArea; }

    // Rebuilds the curve for the current curve area.
    virtual void updateCurvePath() = 0;

protected:
    CurvePlatePanel (int type, FxDataHandler& fxData, FrameSpec spec);

    void layoutBody (const Frame& frame) override;
    void powerExtras (bool on) override;
    void setCurvePath (const juce::Path& path) { replacePath (curve, path); }

    juce::Rectangle<float> curveArea;

private:
    juce::DrawablePath axes, curve;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurvePlatePanel)
};
