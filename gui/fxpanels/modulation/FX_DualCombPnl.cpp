/*
 * Builds the dual comb panel: six knobs and a strip of three toggles placed over the top row. The
 * first two toggles choose the range that the Delay1 and Delay2 texts are worked out in, so each
 * text function holds on to its toggle and a click repaints the matching knob. Toggle i, knob i
 * and frame cell i belong together throughout.
 */
#include "gui/fxpanels/modulation/FX_DualCombPnl.h"

#include "gui/lookandfeel/ComponentStyleProperties.h"

namespace
{
    ModFxPanel::FrameSpec dualCombFrame()
    {
        ModFxPanel::FrameSpec spec;
        spec.knobGapFraction = 0.04f;
        return spec;
    }
} // namespace

FX_DualCombPnl::FX_DualCombPnl (int type, FxDataHandler& data)
    : ModFxPanel (type, data, dualCombFrame(), false)
{
    using namespace FxValueTexts;
    using ModFxValueTexts::combDelayText;

    // The two delay texts keep references to toggles[0] and toggles[1], so those buttons must stay
    // at one address for as long as the texts are in use.
    addKnobCells (
        { { "c", "Delay1", "Sets the delay time of the first comb filter", 0.3f, 0.3f,
            combDelayText (toggles[0], shortRange, longRange) },
          { "d", "Delay2", "Sets the delay time of the second comb filter", 0.3f, 0.3f,
            combDelayText (toggles[1], shortRange, longRange) },
          { "e", "FB", "Sets the feedback level", 0.5f, 0.5f, percentValueText },
          { "f", "Tone", "Controls the tone of the feedback signal", 0.5f, 0.5f, ModFxValueTexts::toneText, true },
          { "g", "Gain", "Sets the output gain", 0.5f, 0.5f, ModFxValueTexts::gainText, true },
          { "h", "Mix", "Adjusts the mix balance", 0.5f, 0.5f, percentText } },
        0.85f);

    const std::array<const char*, 3> suffixes{ "i0", "j0", "k0" }, texts{ "Long", "Long", "XFB" };
    const std::array<const char*, 3> tips{ "", "", "Cross feedback switch" };
    for (size_t i = 0; i < toggles.size(); ++i)
        controls.push_back (FxControls::toggle (toggles[i], suffixes[i], texts[i], tips[i], false, false));

    setUpControls();
    setTitleFontSize (0.7f);

    for (auto& toggle : toggles)
    {
        // setLookAndFeel takes no ownership, so the kit's look has to outlive the toggles. Styling
        // comes after setUpControls and therefore has the last word.
        toggle.setLookAndFeel (&kit.dirButtonLook.get());
        toggle.getProperties().set ("fontsize", 0.75f);
        ComponentStyleProperties::setColour (toggle, "outlinecolor", juce::Colour (0xff101010));
        toggle.setColour (juce::TextButton::buttonOnColourId, theme->getColour (16));
        toggle.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff303030));
        toggle.setColour (juce::TextButton::textColourOffId, theme->getColour (19));
        toggle.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff303030));
    }

    // A delay knob's text follows its range at once.
    toggles[0].onClick = [this] { getKnob (0).knob.repaint(); };
    // Flipping the range leaves the knob's value as it was; just the text made from it differs,
    // hence the explicit repaint.
    toggles[1].onClick = [this] { getKnob (1).knob.repaint(); };
}

FX_DualCombPnl::~FX_DualCombPnl() = default;

void FX_DualCombPnl::layoutBody (const Frame& frame)
{
    const auto strip = frame.strip;
    const auto p = part (strip.getHeight(), 0.15f);
    const auto b = juce::jmax (0, strip.getHeight() - 2 * p);
    // The extra cut comes off the top alone. A strip 100 high gives p = 15, b = 70 and cut = 7:
    // the toggle starts at 22 and is 63 high, leaving 22 above it and 15 below.
    const auto cut = juce::jmin (b, part (b, 0.1f));

    for (size_t i = 0; i < toggles.size(); ++i)
    {
        const auto band = frame.cells[i].captionBand;
        toggles[i].setBounds (band.getX(), strip.getY() + p + cut, band.getWidth(), b - cut);
    }
}
