#include "gui/fxpanels/filterdrivepitch/Eq3DispPanel.h"

#include "engine/effects/Nq3BandEqEngine.h"
#include "gui/editor/racks/NqRackUnitPanelBase.h"
#include "model/FxDataHandler.h"

#include <cmath>

namespace
{
    // Thin lines of the grid: 25 .. 90 Hz, 200 .. 900 Hz and 2 .. 9 kHz, in
    // 256ths of the width on an axis from 25 Hz with 88.247/256 per decade.
    constexpr float minorLines[] = { 0.027297f, 18.013f,   26.565f,   33.553f,   39.461f,   44.5789f,
                                     49.093f,   79.696f,   95.2356f,  106.2613f, 114.8134f, 121.801f,
                                     127.7089f, 132.8266f, 137.3407f, 167.944f,  183.4837f, 194.5094f,
                                     203.0615f, 210.0491f, 215.957f,  221.0747f, 225.5888f };
    // 100 Hz, 1 kHz and 10 kHz on the same axis, as fractions of the width.
    constexpr float majorLines[] = { 0.20755371f, 0.5522684f, 0.8969809f };

    constexpr float topDb = 10.9f, spanDb = 21.8f, floorDb = -100.0f;
    constexpr float pointStep = 0.013f;

    void addLine (juce::Path& path, float x1, float y1, float x2, float y2, float thickness)
    {
        path.addLineSegment ({ x1, y1, x2, y2 }, thickness);
    }
} // namespace

Eq3DispPanel::Eq3DispPanel (NqRackUnitPanelBase& ownerPanel, FxDataHandler& data)
    : owner (ownerPanel)
    , fxData (data)
{
    curvePath.preallocateSpace (1024);

    const juce::uint32 gridColours[] = { 0xff161616, 0xff3a3a3a, 0xff3c3c3c, 0xff454545, 0xff454545 };
    for (size_t i = 0; i < gridLayers.size(); ++i)
    {
        gridLayers[i].setFill (juce::Colour (gridColours[i]));
        addAndMakeVisible (gridLayers[i]);
    }
    curveLayer.setFill (juce::Colour (0xffa0a0a0));
    addAndMakeVisible (curveLayer);

    for (auto* layer : getChildren())
        layer->setInterceptsMouseClicks (false, false);

    startTimer (watchTimer, watchMs);
}

Eq3DispPanel::~Eq3DispPanel()
{
    stopTimer (pollTimer);
    stopTimer (watchTimer);
}

void Eq3DispPanel::enablementChanged()
{
    curveLayer.setVisible (isEnabled());
}

void Eq3DispPanel::resized()
{
    strokeThickness = juce::jlimit (1.0f, 2.0f, (float) getHeight() * 0.04f);
    rebuildGrid();
    // The curve was drawn for the old size; its values are still good.
    rebuildCurve();
}

void Eq3DispPanel::timerCallback (int timerId)
{
    if (timerId == watchTimer)
    {
        if (isShowing() && isEnabled() && ! owner.isMinimised())
        {
            if (! isTimerRunning (pollTimer))
                startTimer (pollTimer, pollMs);
        }
        else
        {
            stopTimer (pollTimer);
        }
    }
    else if (timerId == pollTimer)
    {
        // A display that has nothing yet takes what was handed over last,
        // even if an earlier display of the unit already took it.
        if (Nq3BandEqEngine::takeDisplayMagnitudes (fxData.threeBandEqParams, response, response.size() < 2))
            rebuildCurve();
    }
}

void Eq3DispPanel::rebuildGrid()
{
    const auto W = (float) juce::jmax (0, getWidth() - 2), H = (float) juce::jmax (0, getHeight() - 2);
    std::array<juce::Path, 5> paths;

    paths[0].addRoundedRectangle (1.0f, 1.0f, W, H, 2.0f, 2.0f, true, true, true, true);

    for (const auto k : { 1, 2, 3, 5, 6, 7 })
    {
        const auto y = (float) k * (H * 0.125f);
        addLine (paths[1], 1.0f, y, W + 1.0f, y, 0.4f);
    }

    for (const auto p : minorLines)
    {
        const auto x = p * 0.00390625f * W;
        addLine (paths[2], x, 1.0f, x, H + 1.0f, 0.3f);
    }

    for (const auto f : majorLines)
        addLine (paths[3], f * W, 1.0f, f * W, H + 1.0f, 0.6f);
    addLine (paths[3], 1.0f, H + 1.0f, W + 1.0f, H + 1.0f, 0.3f);

    addLine (paths[4], 1.0f, 0.5f * H + 1.0f, W + 1.0f, 0.5f * H + 1.0f, 0.65f);

    for (size_t i = 0; i < paths.size(); ++i)
        gridLayers[i].setPath (paths[i]);
}

juce::Point<float> Eq3DispPanel::curvePoint (int index) const
{
    const auto W = (float) juce::jmax (0, getWidth() - 2), H = (float) juce::jmax (0, getHeight() - 2);
    const auto m = response[(size_t) index];
    const auto level = m <= 0.0 ? (double) floorDb : juce::jmax ((double) floorDb, 20.0 * std::log10 (m));

    // The step is added up as the drawing adds it, in single precision.
    auto t = 0.0f;
    for (int i = 0; i < index; ++i)
        t += pointStep;

    return { t * W, (1.0f - ((float) level + topDb) / spanDb) * H };
}

void Eq3DispPanel::rebuildCurve()
{
    // One value makes no line: nothing is drawn until there are two.
    if (response.size() < 2)
        return;

    const auto W = (float) juce::jmax (0, getWidth() - 2);
    curvePath.clear();

    juce::Point<float> last;
    for (int i = 0; i < (int) response.size(); ++i)
    {
        last = curvePoint (i);
        if (i == 0)
            curvePath.startNewSubPath (last);
        else
            curvePath.lineTo (last);
    }
    curvePath.lineTo (last.x + 0.1f * W, last.y);

    juce::PathStrokeType (strokeThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (curvePath, curvePath, {}, 1.0f);
    curveLayer.setPath (curvePath);
}
