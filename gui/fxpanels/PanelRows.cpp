/*
 * Sets up and places rows for effect panels: a high-pass and low-pass cutoff pair, a horizontal
 * strip slider and three captioned knobs. Styling and placement are separate steps.
 * addCutoffRows() and setUpStripSlider() prepare the controls, the former also appending to the
 * control table, while stripFrame() cuts the body into three stacked areas and the place functions
 * divide a given rectangle. Lengths are truncated fractions, mostly capped by the space left.
 */
#include "gui/fxpanels/PanelRows.h"

#include "gui/fxpanels/FxPanelKit.h"
#include "gui/fxpanels/FramePath.h"

namespace PanelRows
{
    namespace
    {
        int part (int length, float fraction)
        {
            return (int) ((float) length * fraction);
        }

        void placeCutoff (int x, int y, int w, int h, juce::Label& caption, juce::Slider& box)
        {
            // The caption band takes 0.35 of the width and gives up a fifth of itself as the gap
            // before the box: w = 103 gives a band of 36, a caption of 29 and a box of 67.
            const auto cw = juce::jmin (w, part (w, 0.35f));
            caption.setBounds (x, y, cw - juce::jmin (cw, part (cw, 0.2f)), h);
            box.setBounds (x + cw, y, w - cw, h);
        }
    } // namespace

    void addCutoffRows (FxPanelKit& kit, std::vector<FxControl>& controls, const Cutoff& highPass,
                        const Cutoff& lowPass)
    {
        const auto strip = kit.theme->getColour (7);
        for (const auto* c : { &highPass, &lowPass })
        {
            // The filter is recognised by address, so highPass and lowPass must be two distinct
            // objects.
            const auto isHigh = c == &highPass;
            const juce::String name (isHigh ? "HP" : "LP");
            kit.setUpPanelLabel (c->caption, name, strip, kit.theme->getColour (15), 0.88f);
            c->caption.setJustificationType (juce::Justification::centred);
            kit.setUpCutoffKnob (c->box, name, {});
            // These colours come after the kit's set-up so that they override any it applies to
            // the box.
            c->box.setColour (juce::Slider::backgroundColourId, strip);
            c->box.setColour (juce::Slider::textBoxBackgroundColourId, strip);
            c->box.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff787878));
            c->box.getProperties().set ("outline", 1);
            c->box.getProperties().set ("fontsize", (double) 0.81f);

            // The default is the end of the range where cutoffOffText() prints "OFF": 0 for the
            // high-pass, 1 for the low-pass.
            const auto off = isHigh ? 0.0f : 1.0f;
            controls.push_back (FxControls::numberBox (c->box, c->suffix, name,
                                                       isHigh ? "Sets the cutoff frequency of the highpass filter"
                                                              : "Sets the cutoff frequency of the lowpass filter",
                                                       off, (double) off, c->text)
                                    .withCaptionLabel (c->caption));
        }
    }

    StripFrame stripFrame (juce::Rectangle<int> body, float upperGapFraction)
    {
        const auto m = FramePath::clampedPart (body.getHeight(), 0.03f, 12);
        const auto X = body.getX() + m, Y = body.getY() + m;
        const auto CW = juce::jmax (0, body.getWidth() - 2 * m), CH = juce::jmax (0, body.getHeight() - 2 * m);

        // The middle row is scaled from the upper strip, not from the space below it. With CH =
        // 208, T is 89 and R 119; if the upper gap takes 8, TH is 81, F 33 and g 8, leaving 78 for
        // the lowest area.
        const auto T = juce::jmin (CH, part (CH, 0.43f));
        const auto TH = T - juce::jmin (T, FramePath::clampedPart (T, upperGapFraction, 8));
        const auto R = CH - T;
        const auto F = juce::jmin (R, part (TH, 0.41f));
        const auto g = juce::jmin (R - F, part (F, 0.25f));
        return { { X, Y, CW, TH }, { X, Y + T, CW, F }, { X, Y + T + F + g, CW, R - F - g } };
    }

    void setUpStripSlider (FxPanelKit& kit, juce::Slider& slider, juce::LookAndFeel& look, const juce::String& tooltip)
    {
        kit.owner.addAndMakeVisible (slider);
        // The slider does not own the look-and-feel, so it must outlive the slider or be detached
        // from it first.
        slider.setLookAndFeel (&look);
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        slider.setColour (juce::Slider::backgroundColourId, kit.theme->getColour (7));
        slider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff686868));
        slider.setColour (juce::Slider::thumbColourId, juce::Colour (0xffcccccc));
        // This sets parameters without switching velocity mode on; holding ctrl, alt or command
        // swaps the mode during a drag.
        slider.setVelocityModeParameters (1.0, 1, kit.theme->knobVelocityOffset, true,
                                          juce::ModifierKeys::ctrlAltCommandModifiers);
        slider.setTooltip (tooltip);
    }

    void placeCutoffPair (juce::Rectangle<int> row, float hpFraction, juce::Label& hpCaption, juce::Slider& hpBox,
                          juce::Label& lpCaption, juce::Slider& lpBox)
    {
        const auto w = row.getWidth(), h = row.getHeight();
        const auto hw = juce::jmin (w, part (w, hpFraction));
        // Capped by the space left: a width of 100 at 0.6 gives blocks of 60 and 40 that touch but
        // do not overlap.
        const auto lw = juce::jmin (w - hw, hw);
        placeCutoff (row.getX(), row.getY(), hw, h, hpCaption, hpBox);
        placeCutoff (row.getX() + w - lw, row.getY(), lw, h, lpCaption, lpBox);
    }

    void placeKnobColumns (juce::Rectangle<int> area, float gapFraction,
                           const std::array<juce::Component*, 3>& captions,
                           const std::array<juce::Component*, 3>& knobs)
    {
        const auto W = area.getWidth(), K = area.getHeight();
        const auto K2 = juce::jmin (K, part (K, 0.99f));
        const auto kw = part (W, 0.31f), kg = part (W, gapFraction);
        // Centres the three columns: W = 298 with a gap fraction of 0.03 gives columns of 92 and
        // gaps of 8, so 6 pixels remain and the first column starts 3 in.
        const auto x0 = area.getX() + (int) ((float) (W - 2 * kg - 3 * kw) * 0.5f);
        const auto NH = juce::jmin (K2, part (K2, 0.28f));
        const auto gap = juce::jmin (NH, FramePath::clampedPart (NH, 0.1f, 8));

        for (size_t i = 0; i < 3; ++i)
        {
            const auto x = x0 + (int) i * (kw + kg);
            captions[i]->setBounds (x, area.getY(), kw, NH - gap);
            // Starts below the full caption band NH, so the gap taken from the caption separates
            // the two. An area 78 high gives K2 = 77, NH = 21 and a knob height of 56.
            knobs[i]->setBounds (x, area.getY() + NH, kw, K2 - NH);
        }
    }
} // namespace PanelRows
