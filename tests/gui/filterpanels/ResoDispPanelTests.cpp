#include "gui/filterpanels/ResoDispPanel.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <atomic>
#include <complex>
#include <thread>

namespace
{
    std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
    {
        std::vector<juce::Point<float>> points;
        for (juce::Path::Iterator it (path); it.next();)
            points.push_back ({ it.x1, it.y1 });
        return points;
    }

    // The bump's height for a magnitude, as the display maps it.
    double expectedY (double magnitude)
    {
        magnitude = std::min (magnitude, 23.9);
        double level = magnitude < 0.063096 ? -24.0 : std::max (std::max (20.0 * std::log10 (magnitude), -100.0), -24.0);
        const auto g = std::min ((level + 24.0) * 1.8 / 48.0 + 0.1, 1.69);
        return (1.0 - 0.58332 * g) * 100.0;
    }

    // |H| of the constant-skirt band-pass at 500 Hz (44.1 kHz) with quality q.
    double bandPassMagnitude (double q, double hz)
    {
        const double s = 0.07117769, c2 = 1.9949274, alpha = s / (2.0 * q);
        const auto z = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * hz / 44100.0);
        const auto num = s / 2.0 - (s / 2.0) * z * z;
        const auto den = (1.0 + alpha) - c2 * z + (1.0 - alpha) * z * z;
        return std::abs (num / den);
    }

    struct Display
    {
        FilterEngineData data { nullptr };
        ResoDispPanel display { data };

        Display() { display.setBounds (0, 0, 400, 80); }
    };
}

TEST (ResoDisplay, ShapeIndexFollowsResonance)
{
    EXPECT_EQ (ResoDispPanel::shapeIndexFor (1.0f), 63);
    EXPECT_EQ (ResoDispPanel::shapeIndexFor (63.0f / 64.0f), 63);
    EXPECT_EQ (ResoDispPanel::shapeIndexFor (0.5f), 32);
    EXPECT_EQ (ResoDispPanel::shapeIndexFor (0.0f), 0);
    EXPECT_EQ (ResoDispPanel::shapeIndexFor (-0.2f), 0);
}

TEST (ResoDisplay, BumpShapeAtFullResonanceIsTheBandPassResponse)
{
    Display rig;
    rig.display.buildResponseShapes();

    for (int index : { 63, 0 })
    {
        const auto points = pointsOf (rig.display.getResponseShape (index));
        ASSERT_EQ (points.size(), 64u);

        const auto q = 0.6 + 7.4 * std::min (index / 63.0, 0.99995);
        for (size_t j = 0; j < points.size(); ++j)
        {
            const auto hz = std::exp (std::log (20.0) + (double) j / 63.0 * (std::log (22000.0) - std::log (20.0)));
            EXPECT_NEAR (points[j].x, (double) j / 63.0 * 100.0, 1.0e-3) << index << ":" << j;
            EXPECT_NEAR (points[j].y, expectedY (bandPassMagnitude (q, hz)), 0.02) << index << ":" << j;
        }
    }

    // At full resonance the peak (about 18 dB, near 500 Hz) is high and narrow.
    const auto sharp = pointsOf (rig.display.getResponseShape (63));
    const auto peak = std::min_element (sharp.begin(), sharp.end(), [] (auto a, auto b) { return a.y < b.y; });
    EXPECT_EQ (peak - sharp.begin(), 29);
    EXPECT_NEAR (peak->y, 2.2, 0.2);
    EXPECT_NEAR (sharp.front().y, 94.1668, 1.0e-3); // the floor, -24 dB
}

TEST (ResoDisplay, BandsSitAtTheirPlaceInsideTheRange)
{
    Display rig;
    auto& display = rig.display;
    rig.data.bandPass.rangeLow = 0.2f;
    rig.data.bandPass.rangeHigh = 0.6f;

    // Before the shapes exist the markers draw nothing.
    display.refreshMarkerPath();
    EXPECT_TRUE (display.getMarkerPath().isEmpty());

    const auto width = display.getMarkerArea().getWidth();
    EXPECT_FLOAT_EQ (width, 395.0f);
    EXPECT_NEAR (display.bandBox (0.0f).getCentreX(), 0.2f * width, 1.0e-3f);
    EXPECT_NEAR (display.bandBox (1.0f).getCentreX(), 0.6f * width, 1.0e-3f);
    EXPECT_NEAR (display.bandBox (0.5f).getCentreX(), 0.4f * width, 1.0e-3f);
    EXPECT_FLOAT_EQ (display.getMarkerBox().getWidth(), 1.5f * 78.0f);

    display.buildResponseShapes();
    display.refreshMarkerPath();
    const auto bounds = display.getMarkerPath().getBounds();
    EXPECT_FALSE (bounds.isEmpty());
    // BP1 at 0.33 is the leftmost bump, BP3 at 0.66 the rightmost.
    EXPECT_NEAR (bounds.getX(), display.bandBox (0.33f).getX(), 1.0f);
    EXPECT_NEAR (bounds.getRight(), display.bandBox (0.66f).getRight(), 1.0f);
}

TEST (ResoDisplay, TakesEngineValuesOnlyWhenFlagged)
{
    Display rig;
    auto& published = rig.data.bandPassDisplay;
    auto& display = rig.display;

    // The record's first state: both flags raised, the bands where the
    // knobs start. Unchanged bands with a range change redraw once.
    EXPECT_TRUE (display.takeEngineValues());
    EXPECT_FALSE (display.takeEngineValues());
    EXPECT_EQ (display.getShownValues(), (std::array<float, 4> { 0.33f, 0.5f, 0.66f, 0.0f }));
    published.rangeTaken = true;
    EXPECT_TRUE (display.takeEngineValues());
    EXPECT_FALSE (display.takeEngineValues());

    // An idle engine moves nothing.
    published.band1 = 0.9f;
    EXPECT_FALSE (display.takeEngineValues());
    EXPECT_FLOAT_EQ (display.getShownValues()[0], 0.33f);

    published.changed = true;
    EXPECT_TRUE (display.takeEngineValues());
    EXPECT_FLOAT_EQ (display.getShownValues()[0], 0.9f);
    EXPECT_FALSE (published.changed.load());
}

TEST (ResoDisplay, NoPublishedBlockIsLostWhileTheDisplayReads)
{
    // The engine writes from its own thread while the display polls; each
    // flag is taken before the values are read, so the last block published
    // is always the one the display ends with.
    Display rig;
    auto& published = rig.data.bandPassDisplay;
    auto& display = rig.display;

    for (int round = 0; round < 20; ++round)
    {
        std::atomic<bool> done { false };
        std::thread engine ([&]
        {
            for (int block = 1; block <= 2000; ++block)
            {
                const auto v = (float) ((block + round) % 1000) / 1000.0f;
                published.band1 = v;
                published.band2 = v;
                published.band3 = v;
                published.resonance = v;
                published.changed.store (true, std::memory_order_release);
            }
            done = true;
        });

        while (! done)
            display.takeEngineValues();
        engine.join();
        display.takeEngineValues();

        const auto last = (float) ((2000 + round) % 1000) / 1000.0f;
        const auto shown = display.getShownValues();
        for (auto v : shown)
            ASSERT_FLOAT_EQ (v, last) << "round " << round;
    }
}

TEST (ResoDisplay, MarkersFollowEnablementAndTheFirstBuild)
{
    Display rig;
    rig.display.setEnabled (false);
    EXPECT_FALSE (rig.display.getChildComponent (1)->isVisible());
    rig.display.setEnabled (true);
    EXPECT_TRUE (rig.display.getChildComponent (1)->isVisible());

    // Half a second after construction the shapes exist and a redraw is due.
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return rig.display.isMarkerUpdatePending(); }, 5000));
    EXPECT_EQ (pointsOf (rig.display.getResponseShape (10)).size(), 64u);
}
