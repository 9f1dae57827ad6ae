/*
 * Builds the tremolo/pan panel: six knobs under a strip with tempo sync, waveform selector and
 * curve display. The Rate knob must exist before the tempo block is made, because the block is
 * given a pointer to it. The free and the synced rate knob share one place, so switching modes
 * needs no new layout.
 */
#include "gui/fxpanels/modulation/FX_TrePanPnl.h"

#include "gui/fxpanels/modulation/ModFxValueTexts.h"

namespace
{
    ModFxPanel::FrameSpec trePanFrame()
    {
        ModFxPanel::FrameSpec spec;
        spec.stripFraction = 0.26f;
        spec.stripGapFraction = 0.12f;
        spec.knobGapFraction = 0.05f;
        return spec;
    }
} // namespace

const juce::StringArray& FX_TrePanPnl::divisionNames()
{
    // Built on the first call and shared by all panels, so the returned reference stays valid.
    // Order matters, since the division is chosen by its index here.
    static const juce::StringArray names{ "4/1", "2/1", "1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64" };
    return names;
}

FX_TrePanPnl::FX_TrePanPnl (int type, FxDataHandler& data)
    : ModFxPanel (type, data, trePanFrame(), true)
    , display (*this, data)
{
    using namespace FxValueTexts;

    // Cells row by row: Rate, Depth, Shape over StartPos, L-R Ofst, Gain.
    addKnobCells (
        { { "c", "Rate", "Sets the modulation speed", 0.5f, 0.5f, tremoloRateText() },
          { "d", "Depth", "Sets the modulation depth", 1.0f, 1.0f, percentText },
          { "g", "Shape", "Controls the shape of the modulation signal", 0.0f, 0.0f, percentValueText },
          { "e", "StartPos", "Controls the start phase of the modulation signal", 0.0f, 0.0f, percentValueText },
          { "f", "L-R Ofst", "Controls the offset of modulation signal between left and right", 0.0f, 0.0f,
            percentValueText },
          { "l", "Gain", "Sets output gain", 0.5f, 0.5f, ModFxValueTexts::gainText, true } },
        0.88f);

    // The "Rate" caption stays in both modes; only the knobs swap.
    tempo = std::make_unique<ModFxTempoBlock> (std::vector<juce::Component*>{ &getKnob (rateCell) }, divisionNames());

    addAndMakeVisible (display);
    controls.push_back (FxControls::modeRow (waveSelector, "h0"));
    // 4.0f is an index into divisionNames counted from 0: "4/1", "2/1", "1/1", "1/2", then "1/4".
    tempo->addRows (controls, { "i0", "j0", "k", "c", true, 4.0f });

    setUpControls();
    tempo->style (*theme);
    tempo->sync.onModeChanged = [] {}; // both rate knobs keep one place: no new layout
    useTempoSync (tempo->sync);
}

FX_TrePanPnl::~FX_TrePanPnl() = default;

void FX_TrePanPnl::resetExtras()
{
    // The division knob shows the Rate knob's slots; its own stay cleared.
    for (int i = 1; i <= 4; ++i)
        unitTree.setProperty (prefix + "k" + juce::String (i), 0.0, nullptr);
}

void FX_TrePanPnl::powerExtras (bool on)
{
    display.setVisible (on);
}

void FX_TrePanPnl::layoutBody (const Frame& frame)
{
    const auto R = frame.inner;
    const auto r = frame.strip.getHeight();

    // Pieces are laid left to right, each cut to the width the earlier ones left, so a narrow
    // panel shrinks the later ones to zero instead of making them negative. With 400 by 100: the
    // sync block takes about 115, a gap 8, the square selector 100, another gap 10, and the
    // backdrop the remaining 167.
    const auto s = juce::jmin (R.getWidth(), part (r, 1.15f));
    const auto L = juce::jmin (r, part (r, 0.55f));
    const auto e = juce::jmin (L, part (L, 0.16f));
    const auto i = part (s, 0.07f);
    // The toggle takes the part above L, about 45 of 100; the N/T/D row starts e lower and ends at
    // the strip's bottom.
    tempo->syncToggle.setBounds (R.getX() + i, R.getY(), s - 2 * i, r - L);
    tempo->clockRow.setBounds (R.getX(), R.getY() + r - L + e, s, L - e);

    const auto a = juce::jmin (R.getWidth() - s, part (r, 0.08f));
    const auto q = juce::jmin (R.getWidth() - s - a, r);
    waveSelector.setBounds (R.getX() + s + a, R.getY(), q, r);

    const auto w = R.getWidth() - s - a - q;
    const auto b = juce::jmin (w, part (r, 0.1f));
    const juce::Rectangle<int> backdropRect (R.getX() + s + a + q + b, R.getY(), w - b, r);
    setBackdropArea (backdropRect);
    display.setBounds (backdropRect.reduced (part (r, 0.06f)));

    // Exactly over the Rate knob, which it stands in for while synced.
    tempo->divisionKnob.setBounds (frame.cells[rateCell].knob);
}
