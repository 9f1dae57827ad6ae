/*
 * Draws an EQ curve over a fixed grid and keeps it current with two timers. The slow watch timer
 * starts and stops the fast poll timer, and the poll asks the derived class for new magnitudes and
 * marks the curve as out of date. The curve is rebuilt from the stored response, so a resize can
 * redraw it without new data. Derived classes decide how the grid looks and where a level lies,
 * while the horizontal spacing is fixed here.
 */
#include "gui/fxpanels/filtereq/EqResponseDisplay.h"

#include "gui/editor/racks/NqRackUnitPanelBase.h"

#include <cmath>

namespace EqResponseGrid
{
    namespace
    {
        // Thin lines in 256ths of the width.
        constexpr float minorLines[] = { 0.027297f, 18.013f,   26.565f,   33.553f,   39.461f,   44.5789f,
                                         49.093f,   79.696f,   95.2356f,  106.2613f, 114.8134f, 121.801f,
                                         127.7089f, 132.8266f, 137.3407f, 167.944f,  183.4837f, 194.5094f,
                                         203.0615f, 210.0491f, 215.957f,  221.0747f, 225.5888f };
        // 100 Hz, 1 kHz and 10 kHz as fractions of the width.
        constexpr float decadeLines[] = { 0.20755371f, 0.5522684f, 0.8969809f };

        void addLine (juce::Path& path, float x1, float y1, float x2, float y2, float thickness)
        {
            path.addLineSegment ({ x1, y1, x2, y2 }, thickness);
        }
    } // namespace

    void addFineRows (juce::Path& path, float W, float H)
    {
        // Row 4 is left out because addZeroDbLine draws the middle; an H of 80 gives 10, 20, 30,
        // 50, 60 and 70.
        for (const auto k : { 1, 2, 3, 5, 6, 7 })
        {
            const auto y = (float) k * (H * 0.125f);
            addLine (path, 1.0f, y, W + 1.0f, y, 0.4f);
        }
    }

    void addMinorColumns (juce::Path& path, float W, float H)
    {
        for (const auto p : minorLines)
        {
            // The factor is 1/256: at a W of 512 the entry 79.696 lands at x = 159.392.
            const auto x = p * 0.00390625f * W;
            addLine (path, x, 1.0f, x, H + 1.0f, 0.3f);
        }
    }

    void addDecadeColumns (juce::Path& path, float W, float H)
    {
        // 100 Hz is log10 (100 / 25) = 0.602 decades from the left edge, and 0.602 * 0.3447 gives
        // the first entry, 0.2075.
        for (const auto f : decadeLines)
            addLine (path, f * W, 1.0f, f * W, H + 1.0f, 0.6f);
    }

    void addZeroDbLine (juce::Path& path, float W, float H)
    {
        addLine (path, 1.0f, 0.5f * H + 1.0f, W + 1.0f, 0.5f * H + 1.0f, 0.65f);
    }
} // namespace EqResponseGrid

namespace
{
    constexpr float pointStep = 0.013f;
    constexpr double floorDb = -100.0;
} // namespace

EqResponseDisplay::EqResponseDisplay (NqRackUnitPanelBase& ownerPanel, FxDataHandler& data,
                                      std::initializer_list<juce::uint32> gridColours)
    : FrameMultiTimer (this)
    , owner (ownerPanel)
    , fxData (data)
{
    curvePath.preallocateSpace (1024);

    for (const auto colour : gridColours)
    {
        // Held by pointer, so a layer keeps its address as a child component while the vector
        // grows.
        auto& layer = *gridLayers.emplace_back (std::make_unique<juce::DrawablePath>());
        layer.setFill (juce::Colour (colour));
        layer.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (layer);
    }
    curveLayer.setFill (juce::Colour (0xffa0a0a0));
    curveLayer.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (curveLayer);

    startTimer (watchTimer, watchMs);
}

EqResponseDisplay::~EqResponseDisplay()
{
    stopTimer (pollTimer);
    stopTimer (watchTimer);
}

void EqResponseDisplay::enablementChanged()
{
    curveLayer.setVisible (isEnabled());
}

void EqResponseDisplay::resized()
{
    strokeThickness = juce::jlimit (1.0f, 2.0f, (float) getHeight() * 0.04f);
    rebuildGrid();
    // The curve was drawn for the old size; its values are still good.
    rebuildCurve();
}

void EqResponseDisplay::timerCallback (int timerId)
{
    if (timerId == watchTimer)
    {
        if (FrameMultiTimer::isShowingCached (*this) && isEnabled() && ! owner.isMinimised())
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
        // Values are taken even while out of view; the flag stays set, so several takes end in a
        // single rebuild.
        if (takeResponse())
            curveOutOfDate = true;
        // Scrolled out of its rack's view, the curve waits until it is back.
        if (curveOutOfDate && FrameMultiTimer::isInView (*this))
        {
            curveOutOfDate = false;
            rebuildCurve();
        }
        polled();
    }
}

void EqResponseDisplay::rebuildGrid()
{
    const auto W = (float) juce::jmax (0, getWidth() - 2), H = (float) juce::jmax (0, getHeight() - 2);
    // buildGrid may index only as many paths as there were colours in the constructor.
    std::vector<juce::Path> paths (gridLayers.size());
    buildGrid (paths, W, H);
    for (size_t i = 0; i < paths.size(); ++i)
        gridLayers[i]->setPath (paths[i]);
}

juce::Point<float> EqResponseDisplay::curvePoint (int index) const
{
    const auto W = (float) juce::jmax (0, getWidth() - 2), H = (float) juce::jmax (0, getHeight() - 2);
    const auto m = response[(size_t) index];
    // log10 (0) would be minus infinity and spoil the path, so zero and below go straight to the
    // floor. A value of 2 gives about 6.02 dB; 1e-6 gives -120 and is raised to -100.
    const auto level = m <= 0.0 ? floorDb : juce::jmax (floorDb, 20.0 * std::log10 (m));

    // The step is added up as the drawing adds it, in single precision.
    auto t = 0.0f;
    // Starts from zero for each point, so a curve of 80 values takes 3160 additions.
    for (int i = 0; i < index; ++i)
        t += pointStep;

    return { t * W, levelY ((float) level, H) };
}

void EqResponseDisplay::rebuildCurve()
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

    // The stroked outline replaces the centre line in curvePath, which is why the layer is filled
    // and the path is cleared before the next build.
    juce::PathStrokeType (strokeThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (curvePath, curvePath, {}, 1.0f);
    curveLayer.setPath (curvePath);
}
