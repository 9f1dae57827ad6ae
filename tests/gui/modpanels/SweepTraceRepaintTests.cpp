#include "gui/RepaintLog.h"
#include "gui/modpanels/ModDisplayBase.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
    // A trace display as the envelope-follower and random units build it (a
    // frame under the trace), fed its levels by hand.
    struct TraceDisplay : public SweepTraceDisplay
    {
        TraceDisplay()
            : SweepTraceDisplay (1000)
        {
            frame.setFill (juce::Colour (0xff26282b));
            addAndMakeVisible (frame);
            addTraceDrawable();
        }

        void resized() override
        {
            frame.setPath (framePath ((float) getWidth(), (float) getHeight()));
            plot = plotArea ((float) getWidth(), (float) getHeight());
            trace.restart();
        }

        void poll() override {}

        void add (float level) { addTracePoint (level, juce::Colour (0xffd9dce0)); }
        void show() { traceDrawable.setVisible (true); }

        juce::DrawablePath frame;
    };

    // The panel the display sits in, drawn under the editor's scale as the
    // editor draws its main panel.
    struct Panel : public juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff3a3d41)); }
    };

    int differingPixels (const juce::Image& a, const juce::Image& b)
    {
        const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
        int differing = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                differing +=
                    std::memcmp (da.getPixelPointer (x, y), db.getPixelPointer (x, y), (size_t) da.pixelStride) != 0
                        ? 1
                        : 0;
        return differing;
    }

    // The largest difference of a colour channel between the pictures.
    int largestDifference (const juce::Image& a, const juce::Image& b)
    {
        int largest = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto pa = a.getPixelAt (x, y), pb = b.getPixelAt (x, y);
                for (const auto d :
                     { pa.getRed() - pb.getRed(), pa.getGreen() - pb.getGreen(), pa.getBlue() - pb.getBlue() })
                    largest = std::max (largest, std::abs (d));
            }
        return largest;
    }
} // namespace

// Each new point repaints only around the stroke's end, so the window keeps
// the rest of the trace from earlier paints: those pixels must be the ones a
// repaint of the whole window draws, after every point, under both scales the
// editor opens at. The levels hold and jump as the random unit's do and
// glide as the follower's, so the joins meet at every angle (sharp ones fall
// back to blunt joins) and the trace's bounds grow and shrink.
TEST (SweepTraceDisplay, PixelsAfterEachPointsRepaintAreThoseOfAWholeRepaint)
{
    for (const int scale : { 1, 2 })
    {
        SCOPED_TRACE (scale);
        juce::Component window;
        Panel panel;
        TraceDisplay display;
        window.setBounds (0, 0, 180 * scale, 80 * scale);
        panel.setBounds (0, 0, 180, 80);
        panel.setTransform (juce::AffineTransform::scale ((float) scale));
        display.setBounds (13, 9, 151, 58);
        window.setVisible (true);
        window.addAndMakeVisible (panel);
        panel.addAndMakeVisible (display);
        display.show();
        ASSERT_TRUE (display.getTraceDrawable().isVisible());

        auto* log = new nqtest::RepaintLog();
        window.setCachedComponentImage (log);

        // The window's pixels: each paint clears what it repaints and draws
        // the components through that clip, as the window's buffer does.
        const auto whole = window.getLocalBounds();
        const auto paintInto = [&] (juce::Image& image, const juce::RectangleList<int>& area)
        {
            juce::Graphics g (image);
            g.reduceClipRegion (area);
            g.fillAll (juce::Colours::black);
            g.addTransform (juce::AffineTransform::scale ((float) scale));
            panel.paintEntireComponent (g, true);
        };
        const auto repaintedWhole = [&]
        {
            juce::Image image (juce::Image::RGB, whole.getWidth(), whole.getHeight(), true);
            paintInto (image, juce::RectangleList<int> (whole));
            return image;
        };

        const auto empty = repaintedWhole();
        auto shown = repaintedWhole(), before = shown;
        juce::Random random (57);
        float level = 0.5f;
        int partialRepaints = 0;
        double repaintedArea = 0.0, areaOfWholeTraceRepaints = 0.0;

        for (int point = 0; point < 400; ++point)
        {
            SCOPED_TRACE (point);
            const auto kind = point / 50 % 4;
            if (kind == 0 && point % 7 == 0)
                level = random.nextFloat(); // holds, then jumps
            else if (kind == 1)
                level = juce::jlimit (0.0f, 1.0f, level + (random.nextFloat() - 0.5f) * 0.2f); // glides
            else if (kind == 2)
                level = point % 2 == 0 ? 0.05f : 0.95f; // zigzags: the sharpest joins
            else if (kind == 3 && point % 3 == 0)
                level = random.nextFloat() * 0.01f + (point % 6 == 0 ? 0.0f : 0.99f); // the plot's edges

            log->areas.clear();
            const auto sweepBefore = display.getTrace().getPosition();
            const auto traceBefore = display.getTraceDrawable().getDrawableBounds();
            display.add (level);
            paintInto (shown, log->areas);
            const auto expected = repaintedWhole();

            // Every pixel whose drawing changed was repainted, to the pixel.
            int changedButNotRepainted = 0;
            for (int y = 0; y < whole.getHeight(); ++y)
                for (int x = 0; x < whole.getWidth(); ++x)
                    changedButNotRepainted +=
                        before.getPixelAt (x, y) != expected.getPixelAt (x, y) && ! log->areas.containsPoint (x, y) ? 1
                                                                                                                    : 0;
            ASSERT_EQ (changedButNotRepainted, 0);
            before = expected;

            // And the window, repainted point by point, shows the whole
            // repaint's picture. JUCE's rasteriser draws a path that leaves a
            // clip on its right (the display's frame) a level lighter in the
            // clip's last column than through a wider clip, so any partial
            // repaint can differ from a whole one by that level; a stale
            // trace pixel differs by far more.
            ASSERT_LE (largestDifference (shown, expected), 1);

            // Within a sweep, a point repaints around the stroke's end (and a
            // row or column where the trace's bounds moved), not the trace.
            if (display.getTrace().getPosition() > sweepBefore && sweepBefore > 3.0f * SweepTrace::step)
            {
                ++partialRepaints;
                for (const auto& r : log->areas)
                    repaintedArea += (double) r.getWidth() * r.getHeight();
                const auto traceArea = traceBefore.getUnion (display.getTraceDrawable().getDrawableBounds())
                                           .getSmallestIntegerContainer() *
                                       scale;
                areaOfWholeTraceRepaints += (double) traceArea.getWidth() * traceArea.getHeight();
            }
        }

        EXPECT_LT (repaintedArea, 0.2 * areaOfWholeTraceRepaints);
        EXPECT_GT (partialRepaints, 300);
        EXPECT_GT (differingPixels (shown, empty), 100) << "the trace was drawn";
        window.setCachedComponentImage (nullptr);
    }
}
