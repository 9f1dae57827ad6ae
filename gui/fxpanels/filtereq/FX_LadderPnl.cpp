/*
 * Builds the ladder unit on the shared response frame. The constructor adds three knob cells, the
 * mode row and one extra number box, then styles that box. On each full layout the base's
 * resized() calls layoutModeBand(), which splits the band under the display between row and box
 * and returns both frames for the base to draw.
 */
#include "gui/fxpanels/filtereq/FX_LadderPnl.h"

#include "gui/fxpanels/filtereq/LadderBiquadTexts.h"
#include "gui/fxpanels/FramePath.h"

FX_LadderPnl::FX_LadderPnl (int type, FxDataHandler& data)
    : FilterResponsePanel (type, data, FxFilterDispPanel::ladderDisplay, std::make_unique<LadderModeButton>())
{
    using namespace FxValueTexts;

    addKnobCells ({ { "c", "Cutoff", "Sets the cutoff frequency", 1.0f, 1.0, logFreqText (20.05, 22001.0) },
                    { "d", "Reso", "Sets the q factor", 0.0f, 0.0, percentValueText },
                    { "e", "Drive", "Sets the drive amount", 0.0f, 0.0, percentValueText } },
                  0.9f);

    controls.push_back (FxControls::modeRow (*modeRow, "f0", 0.0));
    // The default is passed as a float and as the same float widened, so both are exactly one
    // number; smoothText shows it as "30%".
    controls.push_back (FxControls::numberBox (smoothBox, "h0", "Smooth", "Sets the smoothness of the frequency change",
                                               0.3f, (double) 0.3f, FilterDrivePitchTexts::smoothText)
                            .withCaptionLabel (smoothCaption));

    setUpControls (0.55f);

    // The styling follows setUpControls(), so whatever that call sets on the caption or the box,
    // the values below win.
    kit.setUpPanelLabel (smoothCaption, "Smooth", theme->getColour (7), theme->getColour (15), 1.0f);

    // A darker box than the kit's, with a faint value bar up to 1.
    smoothBox.getProperties().set ("barflag", 1);
    smoothBox.getProperties().set ("maxval", 1.0);
    smoothBox.getProperties().set ("outline", 0);
    smoothBox.getProperties().set ("fontsize", (double) 0.83f);
    smoothBox.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    smoothBox.setColour (juce::Slider::backgroundColourId, theme->getColour (7));
    smoothBox.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffcccccc));
    smoothBox.setColour (juce::Slider::textBoxBackgroundColourId, theme->getColour (7));
    smoothBox.setColour (juce::Slider::thumbColourId,
                         theme->getColour (5).brighter (0.8f).withAlpha ((juce::uint8) 0x33));
    smoothBox.setColour (juce::Slider::trackColourId, juce::Colour (0xff707070));
    smoothBox.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff101010));
    smoothBox.setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (0xff909090));
}

FX_LadderPnl::~FX_LadderPnl() = default;

std::vector<juce::Rectangle<int>> FX_LadderPnl::layoutModeBand (juce::Rectangle<int> band, int displayFrameHeight)
{
    const auto x0 = band.getX(), y1 = band.getY(), W = band.getWidth(), R = band.getHeight();
    // In a band 300 wide the box side N gets about 117 and the row about 183. The gap g2 is taken
    // out of N and capped at N, so the box frame's width cannot go below zero.
    const auto N = juce::jmin (W, part (W, 0.39f));
    const auto L = W - N;
    const auto g2 = juce::jmin (N, FramePath::clampedPart (displayFrameHeight, 0.05f, 8));

    const juce::Rectangle<int> rowFrame (x0, y1, L, R), smoothFrame (x0 + L + g2, y1, N - g2, R);
    placeModeRow (rowFrame);

    const auto i2 = FramePath::clampedPart (N - g2, 0.06f, 8);
    const auto ax = smoothFrame.getX() + i2, ay = y1 + i2;
    const auto w = juce::jmax (0, N - g2 - 2 * i2), h = juce::jmax (0, R - 2 * i2);
    // The caption takes about 38% of the inner height and the gap is capped at what remains, so
    // the box height h - ch - cg cannot turn negative.
    const auto ch = juce::jmin (h, part (h, 0.38f));
    const auto cg = juce::jmin (h - ch, part (ch, 0.16f));
    smoothCaption.setBounds (ax, ay, w, ch);
    smoothBox.setBounds (ax, ay + ch + cg, w, h - ch - cg);

    return { rowFrame, smoothFrame };
}
