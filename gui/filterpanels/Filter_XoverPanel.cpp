/*
 * Lays out a crossover display in a rounded block above three bands and draws the lines that link
 * them. Binding, preset values and resets are passed on to the bands and then to the display.
 * resized stores the block and the two divider positions, and updateConnector joins those to the
 * display's crossover points, so the lines depend on a layout having been made.
 */
#include "gui/filterpanels/Filter_XoverPanel.h"

#include <cmath>

namespace
{
    int nearest (float v) { return juce::roundToInt (v); }
}

Filter_XoverPanel::Filter_XoverPanel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree filterMainTree,
                                      PropertyBinder& binder)
    : tree (std::move (filterMainTree))
{
    // Added first so that the lines lie behind the block, the display and the bands.
    connector.setFill (juce::Colour (0xff959595));
    addAndMakeVisible (connector);
    background.setFill (theme->getColour (7));
    addAndMakeVisible (background);
    addAndMakeVisible (display);
    for (auto& band : bands)
        addAndMakeVisible (band);

    bindToModel (parameters, binder);
}

Filter_XoverPanel::~Filter_XoverPanel() = default;

void Filter_XoverPanel::bindToModel (juce::AudioProcessorValueTreeState& parameters, PropertyBinder& binder)
{
    for (int i = 0; i < 3; ++i)
        bands[(size_t) i].bindToModel (parameters, tree, binder, i);
    display.bindToTree (tree);
}

void Filter_XoverPanel::applyTreeValues (const juce::ValueTree& xoverTree)
{
    for (auto& band : bands)
        band.applyTreeValues (xoverTree);
    display.applyTreeValues (xoverTree);
}

void Filter_XoverPanel::resetToDefaults()
{
    for (auto& band : bands)
        band.resetToDefaults();
    display.resetToDefaults();
}

void Filter_XoverPanel::connectModSlots()
{
    for (auto& band : bands)
        band.connectModSlots();
}

// Works in floats and rounds to pixels late. The bands take the height the block leaves and end
// about m1 above the page's bottom. At 902 by 402, IW2 is about 896, dh 112 and bw about 298.7; N
// is then 8, and the bands start at x 9, 308 and 606.
void Filter_XoverPanel::resized()
{
    const auto width = (float) getWidth(), height = (float) getHeight();
    const auto IW = juce::jmax (0.0f, width - 2.0f);
    const auto m1 = juce::jmax (1.0f, 0.007f * height);
    const auto IH = juce::jmax (0.0f, height - 2.0f * m1);

    const auto g1 = juce::jmin (IH, juce::jmax (1.0f, 0.01f * IH));
    const auto IH2 = IH - g1;
    const auto IW2 = IW - juce::jmin (IW, juce::jmax (1.0f, 0.01f * IH2));

    const auto dh = juce::jmin (IH2, (float) (int) (height * 0.28f));
    const auto l = dh - juce::jmin (dh, 0.05f * dh);
    const auto mv = juce::jmax (1.0f, 0.05f * l);
    const auto x = 1.0f + 0.06f * IW2 + mv;
    const auto y = m1 + g1;
    const auto w = juce::jmax (0.0f, juce::jmax (0.0f, 0.88f * IW2) - 2.0f * mv);
    blockRect = { x, y, w, l };
    juce::Path block;
    block.addRoundedRectangle (blockRect, 4.0f);
    background.setPath (block);
    // Inset only at top and bottom: the left edge matches the block's, which lets updateConnector
    // add the display's crossover x to the block's x.
    display.setBounds (nearest (x), nearest (y + mv), nearest (w), nearest (juce::jmax (0.0f, l - 2.0f * mv)));

    const auto D = juce::jmin (IH2 - dh, juce::jmax (1.0f, 0.07f * (IH2 - dh)));
    const auto F = y + dh + D;
    const auto e = IH2 - dh - D;
    const auto bw = 0.333333f * IW2;
    const auto bh = juce::jmin (IW2 - bw, bw);
    const auto N = (int) (bw * 0.03f);
    const auto bandHeight = juce::jmax (0, nearest (e));
    bands[0].setBounds (N + 1, nearest (F), juce::jmax (0, nearest (bw) - 2 * N), bandHeight);
    bands[1].setBounds (nearest (bw + 1.0f) + N, nearest (F), juce::jmax (0, nearest (IW2 - bw - bh) - 2 * N),
                        bandHeight);
    bands[2].setBounds (nearest (IW2 + 1.0f - bh) + N, nearest (F), juce::jmax (0, nearest (bh) - 2 * N), bandHeight);

    // Each divider lies in the gap between two bands: in the example above the first is at about
    // 299.2, between 292 and 308.
    dividers[0] = { bw + 1.0f - 0.5f, F, 1.0f, e };
    dividers[1] = { IW2 + 1.0f - bh - 0.5f, F, 1.0f, e };

    // Comes last because it reads blockRect, both dividers and the crossover positions of the
    // display just resized.
    updateConnector();
}

void Filter_XoverPanel::updateConnector()
{
    const auto bx = blockRect.getX(), by = blockRect.getY(), bh2 = blockRect.getHeight();
    const auto g = juce::jmax (1.0f, 0.11f * bh2);
    const float xs[] = { display.getX1(), display.getX2() };

    juce::Path lines;
    for (size_t k = 0; k < 2; ++k)
    {
        const auto dk = dividers[k].getX() - 0.5f;
        const auto top = dividers[k].getY(), bottom = dividers[k].getBottom();
        // A new sub-path for each crossover point keeps the two lines apart. Each drops by g, runs
        // across to its divider and follows it down to the bottom.
        lines.startNewSubPath (bx + xs[k], by + bh2);
        lines.lineTo (bx + xs[k], by + bh2 + g);
        lines.lineTo (dk, by + bh2 + g);
        lines.lineTo (dk, top);
        lines.lineTo (dk, bottom);
    }

    juce::Path stroked;
    juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (stroked, lines);
    connector.setPath (stroked);
}
