#pragma once

#include "gui/widgets/FrameTimer.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class FxDataHandler;
class NqRackUnitPanelBase;
struct TrePanParams;

// The picture in the tremolo/pan unit's top strip: two cycles of each
// channel's modulation curve (the chosen waveform bent by Shape, started at
// StartPos, the first curve shifted by L-R Ofst) squeezed into a band whose
// height follows Depth. It draws the stored knob values, not the modulated
// ones. The engine marks every processed block in the unit's record; while
// the unit is showing, a poll takes that mark and redraws when the settings
// differ from the ones drawn.
class TrePanWaveDispPanel : public juce::Component, public FrameMultiTimer
{
public:
    TrePanWaveDispPanel (NqRackUnitPanelBase& owner, FxDataHandler& fxData);
    ~TrePanWaveDispPanel() override;

    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback (int timerId) override;

    // What the curves are drawn from.
    struct Settings
    {
        int waveIndex = 0;
        float depth = 1.0f, shape = 0.0f, startPhase = 0.0f, offset = 0.0f;

        bool operator== (const Settings& o) const noexcept;
        bool operator!= (const Settings& o) const noexcept { return ! operator== (o); }
    };

    // Takes the settings from the record and builds both curves; the old
    // curves stay while the display is disabled or narrower than 7 pixels.
    void rebuildPaths();

    // One sample of a waveform: the index is limited to the four shapes and
    // the phase wrapped into 0..1, so no stored value reads outside a table.
    float shapeValue (int waveIndex, float phase) const noexcept;

    // The phase folded into 0..1 (a negative phase counts back from 1).
    static float wrapPhase (float phase) noexcept;

    // The Shape knob's bend: 0 leaves v, towards 1 a square of v's sign.
    static float bend (float v, float shape) noexcept;

    const juce::Path& getCurve (int index) const { return curves[(size_t) index]; }
    juce::Rectangle<float> getDrawArea() const noexcept { return drawArea; }
    const Settings& getDrawnSettings() const noexcept { return drawn; }
    bool isPolling() const { return isTimerRunning (pollTimer); }

    static constexpr int numWaveforms = 4, numPoints = 128;
    static constexpr int pollTimer = 0, watchTimer = 1;
    static constexpr int pollMs = 60, watchMs = 1000;
    static constexpr juce::uint32 offsetCurveArgb = 0xff909090, plainCurveArgb = 0xffe0e0e0;

private:
    Settings readSettings() const noexcept;
    bool isDrawable() const;
    bool canPoll() const;
    void startPolling();

    NqRackUnitPanelBase& owner;
    TrePanParams& record;
    std::array<juce::dsp::LookupTableTransform<float>, numWaveforms> shapeTables;
    juce::Rectangle<float> drawArea;
    bool pathsDirty = true;
    Settings drawn;
    std::array<juce::Path, 2> curves;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrePanWaveDispPanel)
};
