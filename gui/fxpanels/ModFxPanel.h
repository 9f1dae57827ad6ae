#pragma once

#include "gui/fxpanels/FxPanelKit.h"

#include <vector>

struct ModFxTempoBlock;

//==============================================================================
// The frame the modulation-effect panels share: a strip at the top of the
// body, then two rows of two or three cells, each cell a caption over a
// modulatable knob. A panel is its rows: it hands its knob cells (letter,
// caption, tooltip, defaults, text, bipolar flag) to addKnobCells, appends the
// rows of its other controls to the kit's table, and places what its strip
// and caption strips hold in layoutBody. Binding, "Initialize", the
// preset-exclusion list and the power greying come from the kit's table.
class ModFxPanel : public FxKitPanel
{
public:
    // One knob cell of the table.
    using KnobCell = CaptionedKnob;

    // The fractions that place strip, rows and columns in the body.
    struct FrameSpec
    {
        float stripFraction = 0.24f;    // strip height of the inner height
        float stripGapFraction = 0.14f; // gap under the strip, of the strip
        float knobGapFraction = 0.08f;  // gap over the knob rows, of the strip without its gap
        int columns = 3;
        float columnFraction = 0.299f;   // column width of the inner width
        float columnGapFraction = 0.04f; // gap between columns of the inner width
        // Per column: whether the row-2 caption is as short as a row-1
        // caption (which loses a gap under it) instead of the full band.
        std::array<bool, 3> shortRow2Captions{ false, false, false };
    };

    // Where everything goes, computed from the body rectangle.
    struct Frame
    {
        struct Cell
        {
            juce::Rectangle<int> captionBand; // the full caption strip over the knob
            int shortCaptionHeight = 0;       // the band less its gap
            juce::Rectangle<int> knob;
        };

        juce::Rectangle<int> inner; // the body less its margin
        juce::Rectangle<int> strip; // the top strip less the gap under it
        std::vector<Cell> cells;    // row by row
    };

    static Frame computeFrame (juce::Rectangle<int> body, const FrameSpec& spec, int numCells);

    // A length times a fraction, in single precision, truncated: how every
    // size of these layouts is taken.
    static int part (int length, float fraction) { return (int) ((float) length * fraction); }

    ~ModFxPanel() override;

    void resized() override;

    int getNumCells() const noexcept { return knobs.size(); }
    juce::Label& getCaption (int cell) { return *captions.getUnchecked (cell); }
    NqModulatableKnob& getKnob (int cell) { return *knobs.getUnchecked (cell); }
    const juce::DrawablePath& getBackdrop() const noexcept { return backdrop; }

    // The rounded rectangle the backdrop last took; empty until laid out.
    juce::Rectangle<int> getBackdropArea() const noexcept { return backdropArea; }

    // The sync toggle of the swept effects and the tremolo/pan: lit light
    // grey on the knob grey.
    static void styleSyncToggle (juce::TextButton& button, const GuiColourTheme& theme);

protected:
    // withBackdrop: a dark rounded rectangle behind the strip, below every
    // later child.
    ModFxPanel (int type, FxDataHandler& fxData, FrameSpec spec, bool withBackdrop);

    // The knob cells, row by row, each a table row with its caption; the
    // captions in the panel's caption font size.
    void addKnobCells (const std::vector<KnobCell>& cells, float captionFontSize);

    // What the panel puts into its strip and caption strips; the knobs and
    // captions are already placed.
    virtual void layoutBody (const Frame&) {}

    // The rounded rectangle behind the strip; replaced only when it moved.
    void setBackdropArea (juce::Rectangle<int> area);

    // A caption of the strip: dark background, centred.
    void setUpStripCaption (juce::Label& label, const juce::String& text, float fontSize);

    // A caption and its number box side by side in block: the caption takes
    // captionFraction of the width, one pixel is skipped, the box the rest.
    static void layoutCaptionedBox (juce::Rectangle<int> block, float captionFraction, juce::Component& caption,
                                    juce::Component& box);

    // The strip of the swept effects: the waveform selector at the left of
    // the strip (inset by 0.15 of its height), twice as wide as high; after
    // a gap of half the inner height, blockFraction of the remaining width,
    // right-aligned and inset by 0.18 of the inner height, holds a caption
    // and its number box.
    void layoutWaveAndBox (const Frame& frame, juce::Component& wave, float blockFraction, float captionFraction,
                           juce::Component& caption, juce::Component& box);

    // Two cutoff blocks in a row: the high-pass block takes hpFraction of
    // the width at the left, the low-pass block as much again, right-aligned.
    static void layoutCutoffPair (juce::Rectangle<int> row, float hpFraction, float captionFraction,
                                  juce::Component& hpCaption, juce::Component& hpBox, juce::Component& lpCaption,
                                  juce::Component& lpBox);

    // The tempo block in a cell: the sync toggle, as wide as the short
    // caption is high less one, at the right of the caption strip; the N/T/D
    // row and the cell's caption share the rest less one pixel (only one of
    // them shows); the division knob takes the knob's place.
    void placeTempoInCell (const Frame& frame, int cell, ModFxTempoBlock& tempo);

    void setTitleFontSize (float size);

    // A toggle at the right of a cell's caption strip, after a margin of
    // 0.15 of its height: its width is 1.05 of its height; the caption keeps
    // the rest of the width at captionHeight.
    void placeToggleInCaption (const Frame& frame, int cell, juce::Component& toggle, int toggleHeight,
                               int captionHeight);

    // The "inv" toggle of the feedback knobs: darker outline than the kit's.
    void styleInvertToggle (juce::TextButton& button);

    const FrameSpec frameSpec;
    juce::DrawablePath backdrop;
    juce::Rectangle<int> backdropArea;
    juce::OwnedArray<juce::Label> captions;
    juce::OwnedArray<NqModulatableKnob> knobs;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModFxPanel)
};

//==============================================================================
// The tempo-synced rate of a cell: the sync toggle, the N/T/D row and the
// division knob, which shows the free rate knob's modulation slots. While
// sync is on the row and the division knob show and the free-rate controls
// hide. Declared in a panel after the free-rate controls it hides.
struct ModFxTempoBlock
{
    ModFxTempoBlock (std::vector<juce::Component*> freeRateControls, juce::StringArray divisionNames);

    // The table rows of the toggle, the row and the division knob.
    struct Suffixes
    {
        juce::String sync, clock, divisionLetter, rateLetter;
        bool syncDefault = false;
        float divisionDefault = 0.0f;
    };
    void addRows (std::vector<FxControl>& controls, const Suffixes& suffixes);

    // The row and the sync toggle as the swept effects and the tremolo/pan
    // style them, after the kit's set-up.
    void style (const GuiColourTheme& theme);

    juce::TextButton syncToggle;
    ClockTypeButton2 clockRow;
    NqModulatableKnob divisionKnob;
    const juce::StringArray divisionNames;
    FxTempoSync sync;
};
