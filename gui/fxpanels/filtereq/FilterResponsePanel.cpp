/*
 * Lays out a response display, a mode band and a row of knobs from top to bottom, each a share of
 * the height left for it. Subclasses supply the mode row and the knob cells; resized() asks
 * layoutModeBand() to fill the band and collects the frames it returns. Those frames and the
 * display's own then form the background path.
 */
#include "gui/fxpanels/filtereq/FilterResponsePanel.h"

#include "gui/fxpanels/FramePath.h"

using FramePath::clampedPart;

FilterResponsePanel::FilterResponsePanel (int type, FxDataHandler& data, int displayKind,
                                          std::unique_ptr<FxFilterModeRow> row)
    : ModFxPanel (type, data, {}, false)
    , modeRow (std::move (row))
    , display (displayKind, data)
{
    // Added first, the frames lie behind the display and the row. The row is dereferenced here, so
    // the caller must pass one.
    addAndMakeVisible (frames);
    frames.setFill (juce::FillType (theme->getColour (7)));
    addAndMakeVisible (display);
    addAndMakeVisible (*modeRow);
}

FilterResponsePanel::~FilterResponsePanel() = default;

juce::Slider* FilterResponsePanel::getDisplayKnob (KnobRole role)
{
    // Roles are indices into the knobs, in the order the subclass added its cells; a role past the
    // last knob gives null.
    const auto index = (int) role;
    return index < knobs.size() ? &knobs[index]->knob : nullptr;
}

void FilterResponsePanel::powerExtras (bool on)
{
    display.setVisible (on);
}

std::vector<juce::Rectangle<int>> FilterResponsePanel::layoutModeBand (juce::Rectangle<int> band, int)
{
    placeModeRow (band);
    return { band };
}

void FilterResponsePanel::placeModeRow (juce::Rectangle<int> frame)
{
    const auto i = clampedPart (frame.getHeight(), 0.13f, 8);
    modeRow->setBounds (frame.getX() + i, frame.getY() + i, juce::jmax (0, frame.getWidth() - 2 * i),
                        juce::jmax (0, frame.getHeight() - 2 * i));
}

void FilterResponsePanel::resized()
{
    layoutFrame();
    if (isMinimised())
        return;

    const auto body = getBodyArea();
    const auto m = clampedPart (body.getHeight(), 0.03f, 12);
    const auto x0 = body.getX() + m, y0 = body.getY() + m;
    const auto W = juce::jmax (0, body.getWidth() - 2 * m), H = juce::jmax (0, body.getHeight() - 2 * m);

    const auto T = juce::jmin (H, part (H, 0.415f));
    const auto D = T - juce::jmin (T, clampedPart (T, 0.05f, 8));
    std::vector<juce::Rectangle<int>> areas{ { x0, y0, W, D } };
    display.setBounds (x0 + 1, y0 + 1, juce::jmax (0, W - 2), juce::jmax (0, D - 2));

    const auto y1 = y0 + T;
    // Capped at the height left under the display, so a very low panel shrinks the band rather
    // than overrunning the body.
    const auto R = juce::jmin (H - T, part (D, 0.43f));
    for (auto& a : layoutModeBand ({ x0, y1, W, R }, D))
        areas.push_back (a);

    const auto g3 = juce::jmin (H - T - R, part (R, 0.25f));
    const auto yk = y1 + R + g3;
    const auto rest = H - T - R - g3;
    const auto K = juce::jmin (rest, part (rest, 0.99f));
    const auto c = part (W, 0.31f), s = part (W, 0.033f);
    // Three columns of 31% and two gaps of 3.3% make 99.6% of the width; half of the remainder
    // goes to the left. This centring assumes exactly three knobs.
    auto x = x0 + (int) ((double) (W - 2 * s - 3 * c) * 0.5);
    const auto lh = juce::jmin (K, part (K, 0.28f));
    const auto lg = juce::jmin (lh, clampedPart (lh, 0.1f, 8));

    // Each caption is shortened by lg, which leaves a gap above its knob.
    for (int i = 0; i < knobs.size(); ++i)
    {
        captions[i]->setBounds (x, yk, c, lh - lg);
        knobs[i]->setBounds (x, yk + lh, c, K - lh);
        x += c + s;
    }

    FramePath::setAreas (frames, frameAreas, areas);
}
