#include "gui/fxpanels/utilities/ScopePanel.h"
#include "shared/ScopeFifo.h"

#include "gui/OnScreen.h"

#include "../DynamicsUtilityRig.h"
#include "processor/RackUnitRig.h"

#include <atomic>
#include <cmath>
#include <thread>

using namespace nqtest;

namespace
{
    // Pushes blocks of a sine (200 samples, 50 points a period) through the
    // hand-over as the scope engine does and lets the trace drain each one.
    // The sine is half a sample off the sample grid: a sample landing on a
    // zero crossing would hold only rounding noise, whose sign decides
    // whether that point or the next one triggers.
    void feedSine (ScopeFifo& fifo, TriggeredScope& scope, float amplitude, int blocks, int& phase)
    {
        constexpr int blockSize = 512;
        std::vector<float> block (blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            for (auto& x : block)
                x = amplitude *
                    (float) std::sin (juce::MathConstants<double>::twoPi * ((double) (phase++) + 0.5) / 200.0);
            ASSERT_TRUE (fifo.push (block.data(), blockSize));
            scope.drain();
        }
    }

    // The trace's y at pixel column x (one point per column).
    float yAt (const juce::Path& line, int x)
    {
        juce::Path::Iterator it (line);
        for (int i = 0; it.next(); ++i)
            if (i == x)
                return it.y1;
        return -1.0f;
    }
} // namespace

// The zoom box's text at its sample points.
TEST (ScopePanel, ZoomTexts)
{
    DynamicsUtilityRig rig (scopeType);
    for (const auto& [x, text] : std::vector<std::pair<double, const char*>>{
             { 1.0, "x1" }, { 1.257, "x1.25" }, { 0.5, "x0.5" }, { 4.0, "x4" }, { 0.0, "x0" }, { 3.999, "x3.99" } })
        EXPECT_EQ (rig.slider ("d0").getTextFromValue (x), juce::String (text)) << x;
}

// The worked layout, and a real panel placing its children by it.
TEST (ScopePanel, LayoutAtABodySize)
{
    using R = juce::Rectangle<int>;
    const auto l = FX_ScopePanl::computeLayout ({ 0, 40, 300, 300 });
    EXPECT_EQ (l.scope, R (9, 49, 282, 228));
    EXPECT_EQ (l.sourceRow, R (14, 289, 73, 42));
    EXPECT_EQ (l.zoomLabel, R (147, 289, 50, 42));
    EXPECT_EQ (l.zoomBox, R (209, 289, 77, 42));

    const auto tiny = FX_ScopePanl::computeLayout ({ 0, 0, 2, 0 });
    for (const auto& r : { tiny.scope, tiny.sourceRow, tiny.zoomLabel, tiny.zoomBox })
        EXPECT_TRUE (r.getWidth() >= 0 && r.getHeight() >= 0) << r.toString();

    DynamicsUtilityRig rig (scopeType, 300, 320);
    auto& unit = rig.as<FX_ScopePanl>();
    const auto expected = FX_ScopePanl::computeLayout (unit.getBodyArea());
    EXPECT_EQ (unit.trace.getBounds(), expected.scope);
    EXPECT_EQ (unit.background.getBounds(), expected.scope);
    EXPECT_EQ (unit.zoomBox.getBounds(), expected.zoomBox);
}

// The field's grid divides it into ten columns and ten rows: a grid line is
// drawn brighter than the field beside it at every tenth of the width and
// of the height, and nowhere is the grid stretched beyond the field.
TEST (ScopePanel, GridDividesTheFieldInTenths)
{
    ScopeDispBgPanel background;
    background.setSize (202, 102); // a field of 200 x 100 at (1, 1)
    const auto image = background.createComponentSnapshot (background.getLocalBounds(), true, 1.0f);
    const auto brightness = [&image] (int x, int y) { return image.getPixelAt (x, y).getBrightness(); };
    // Lines are half a pixel thick, so they share their light with a neighbour.
    const auto lineAt = [&brightness] (int x0, int y0, int dx, int dy)
    { return std::max (brightness (x0, y0), brightness (x0 - dx, y0 - dy)); };

    const auto field = brightness (5, 55);
    EXPECT_EQ (image.getPixelAt (5, 55), juce::Colour (0xff161616));
    for (int i = 1; i <= 9; ++i)
    {
        EXPECT_GT (lineAt (20 * i, 55, 1, 0), field + 0.02f) << "column " << i;
        EXPECT_FLOAT_EQ (brightness (20 * i + 10, 55), field) << "between columns " << i;
        EXPECT_GT (lineAt (105, 10 * i, 0, 1), field + 0.02f) << "row " << i;
        EXPECT_FLOAT_EQ (brightness (105, 10 * i + 5), field) << "between rows " << i;
    }
}

// A fresh unit: "L" lit, "x1", no CTRL SEQ box; "Initialize" gives the same.
TEST (ScopePanel, FreshAndResetUnits)
{
    DynamicsUtilityRig rig (scopeType);
    auto& unit = rig.as<FX_ScopePanl>();
    rig.settle();
    const auto check = [&] (const char* when)
    {
        EXPECT_EQ (unit.sourceRow.getSelectedIndex(), 0) << when;
        EXPECT_TRUE (unit.sourceRow.getButton (0).getToggleState()) << when;
        EXPECT_EQ (unit.zoomBox.getTextFromValue (unit.zoomBox.getValue()), "x1") << when;
        EXPECT_FLOAT_EQ (unit.trace.getZoomFactor(), 1.0f) << when;
        EXPECT_FALSE (unit.getCtrlSeqTarget().isVisible()) << when;
    };
    check ("fresh");
    EXPECT_FALSE (rig.p.undoManager.canUndo());

    rig.setProperty ("c0", 1);
    rig.setProperty ("d0", 2.5);
    runMessageLoopFor (150);
    EXPECT_FLOAT_EQ (unit.trace.getZoomFactor(), 2.5f);
    unit.resetToDefaults();
    runMessageLoopFor (150);
    check ("after reset");
    EXPECT_EQ ((double) rig.property ("c0"), 0.0);
    EXPECT_EQ ((double) rig.property ("d0"), 1.0);
}

// Clicking "R" writes the source once, with undo; undo brings "L" back
// about 100 ms later without writing again.
TEST (ScopePanel, SourceRowWritesWithUndoAndFollowsUndo)
{
    DynamicsUtilityRig rig (scopeType);
    auto& unit = rig.as<FX_ScopePanl>();
    rig.settle();
    rig.p.undoManager.clearUndoHistory();

    rig.p.undoManager.beginNewTransaction();
    unit.sourceRow.getButton (1).triggerClick();
    runMessageLoopFor (20);
    EXPECT_EQ ((int) rig.property ("c0"), 1);
    EXPECT_EQ (rig.p.fxData.scopeParams.source.get(), 1);
    ASSERT_TRUE (rig.p.undoManager.canUndo());

    int writes = 0;
    struct Counter : juce::ValueTree::Listener
    {
        explicit Counter (int& n)
            : count (n)
        {
        }
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& id) override
        {
            if (id.toString() == "F_I3_c0")
                ++count;
        }
        int& count;
    } counter (writes);
    auto tree = rig.tree();
    tree.addListener (&counter);

    ASSERT_TRUE (rig.p.undoManager.undo());
    EXPECT_EQ ((int) rig.property ("c0"), 0);
    runMessageLoopFor (150);
    EXPECT_EQ (unit.sourceRow.getSelectedIndex(), 0);
    EXPECT_TRUE (unit.sourceRow.getButton (0).getToggleState());
    EXPECT_FALSE (unit.sourceRow.getButton (1).getToggleState());
    EXPECT_EQ (writes, 1) << "only the undo itself";
    tree.removeListener (&counter);
}

// Power off greys the row, label and box and hides the trace; the grid stays.
TEST (ScopePanel, PowerHidesTheTraceOnly)
{
    DynamicsUtilityRig rig (scopeType);
    auto& unit = rig.as<FX_ScopePanl>();
    rig.settle();
    rig.setProperty ("a0", false);
    runMessageLoopFor (20);
    EXPECT_FALSE (unit.trace.isVisible());
    EXPECT_TRUE (unit.background.isVisible());
    for (juce::Component* c :
         { (juce::Component*) &unit.sourceRow, (juce::Component*) &unit.zoomLabel, (juce::Component*) &unit.zoomBox })
        EXPECT_FALSE (c->isEnabled());

    rig.setProperty ("a0", true);
    runMessageLoopFor (20);
    EXPECT_TRUE (unit.trace.isVisible());
    EXPECT_TRUE (unit.zoomBox.isEnabled());
}

// A sine of amplitude 0.5 pushed through the hand-over is drawn between a
// quarter and three quarters of the height, from a rising zero crossing,
// and stands still from block to block.
TEST (TriggeredScope, ASineThroughTheHandOverDrawsWithinItsBounds)
{
    ScopeFifo fifo;
    fifo.prepare (512);
    TriggeredScope scope;
    scope.setSource (&fifo);
    scope.setSize (202, 102); // 200 points over 100 pixels
    int phase = 0;
    feedSine (fifo, scope, 0.5f, 40, phase);

    const auto& line = scope.getTraceLine();
    const auto bounds = line.getBounds();
    EXPECT_FLOAT_EQ (bounds.getX(), 0.0f);
    EXPECT_FLOAT_EQ (bounds.getRight(), 199.0f);
    EXPECT_GE (bounds.getY(), 25.0f - 0.5f);
    EXPECT_LE (bounds.getBottom(), 75.0f + 0.5f);
    EXPECT_LT (bounds.getY(), 27.0f) << "the peaks are drawn";

    const auto firstY = yAt (line, 0);
    EXPECT_GT (firstY, 40.0f);
    EXPECT_LE (firstY, 50.0f) << "starts at a rising crossing";
    const auto before = yAt (line, 60);

    feedSine (fifo, scope, 0.5f, 3, phase);
    EXPECT_NEAR (yAt (scope.getTraceLine(), 60), before, 3.0f) << "stands still";
    EXPECT_FALSE (scope.getTrace().getPath().isEmpty());
}

// Silence has no rising crossing: a flat line in the middle; zoom 0 is flat
// whatever the signal.
TEST (TriggeredScope, SilenceAndZoomZeroDrawAFlatMiddleLine)
{
    ScopeFifo fifo;
    fifo.prepare (512);
    TriggeredScope scope;
    scope.setSource (&fifo);
    scope.setSize (102, 52);
    int phase = 0;
    feedSine (fifo, scope, 0.0f, 10, phase);
    auto bounds = scope.getTraceLine().getBounds();
    EXPECT_FLOAT_EQ (bounds.getY(), 25.0f);
    EXPECT_FLOAT_EQ (bounds.getHeight(), 0.0f);

    feedSine (fifo, scope, 0.9f, 10, phase);
    scope.setZoomFactor (0.0f);
    bounds = scope.getTraceLine().getBounds();
    EXPECT_FLOAT_EQ (bounds.getY(), 25.0f);
    EXPECT_FLOAT_EQ (bounds.getHeight(), 0.0f);

    // Too narrow: nothing to draw.
    scope.setSize (2, 52);
    EXPECT_TRUE (scope.getTraceLine().isEmpty());
}

// The trace drains the hand-over only while it shows and is enabled.
TEST (TriggeredScope, DrainsOnlyWhileShowing)
{
    nqtest::ignoreXErrors();
    ScopeFifo fifo;
    juce::Component owner;
    TriggeredScope scope;
    owner.addAndMakeVisible (scope);
    scope.setSource (&fifo);
    EXPECT_FALSE (scope.isDraining());

    owner.setSize (100, 100);
    owner.addToDesktop (0);
    owner.setVisible (true);
    scope.timerCallback (TriggeredScope::watchTimer);
    EXPECT_TRUE (scope.isDraining());

    scope.setEnabled (false);
    EXPECT_FALSE (scope.isDraining());
    EXPECT_FALSE (scope.getTrace().isVisible());
    scope.setEnabled (true);
    EXPECT_TRUE (scope.isDraining());

    owner.setVisible (false);
    scope.timerCallback (TriggeredScope::watchTimer);
    EXPECT_FALSE (scope.isDraining());
    owner.removeFromDesktop();
}

// The scope unit alone in the real processor at small and large host blocks,
// drained once per display frame (16 ms of audio): the drawn trace is a run
// of consecutive samples. A rising ramp of 4000 samples from -0.8 to 0.8
// gives points 4 samples apart, so every step along the drawn line is the
// same; a block dropped between two frames shows as a jump.
TEST (TriggeredScope, DrawsConsecutiveSamplesAtEveryBlockSize)
{
    constexpr double rate = 48000.0;
    constexpr int period = 4000, frame = 768, total = 48000;
    constexpr float low = -0.8f, rise = 1.6f;

    juce::AudioBuffer<float> ramp (2, total);
    for (int i = 0; i < total; ++i)
        for (int ch = 0; ch < 2; ++ch)
            ramp.setSample (ch, i, low + rise * (float) (i % period) / (float) period);

    for (const auto blockSize : { 32, 128, 512 })
    {
        SCOPED_TRACE (blockSize);
        nqtest::RackUnitRig rig ("FX:" + juce::String ((scopeType + 1) * 10), rate, blockSize);

        TriggeredScope scope;
        scope.setSource (&rig.processor().getScopeFifo());
        scope.setSize (202, 102); // 200 points over 100 pixels

        int drained = 0;
        rig.render (ramp,
                    [&] (int start)
                    {
                        if (start - drained >= frame)
                        {
                            scope.drain();
                            drained = start;
                        }
                    });
        scope.drain();

        const auto& line = scope.getTraceLine();
        ASSERT_EQ (line.getBounds().getWidth(), 199.0f);

        // y falls by this much per point on the rising ramp.
        const auto step = 4.0f * rise / (float) period * 0.5f * 100.0f;
        std::vector<float> ys;
        for (juce::Path::Iterator it (line); it.next();)
            ys.push_back (it.y1);
        ASSERT_EQ (ys.size(), 200u);

        int jumps = 0;
        for (size_t i = 1; i < ys.size(); ++i)
            if (std::abs ((ys[i - 1] - ys[i]) - step) > 0.01f)
                ++jumps;
        EXPECT_EQ (jumps, 0);
        EXPECT_NEAR (ys.front(), 50.0f, 1.0f) << "starts at the ramp's rising crossing";
    }
}

// The scope shown while audio plays: the processor's audio thread pushes
// into the hand-over while the message thread drains it into a trace on
// the screen, as long as it takes for many frames of both to meet. The
// threads share only the hand-over's positions (a thread checker run proves
// it); the trace shows what was played.
TEST (TriggeredScope, ShowsTheScopeWhileAnAudioThreadPlays)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 32;
    nqtest::RackUnitRig rig ("FX:" + juce::String ((scopeType + 1) * 10), rate, blockSize);
    auto& p = rig.processor();

    nqtest::ignoreXErrors();
    juce::Component owner;
    TriggeredScope scope;
    owner.addAndMakeVisible (scope);
    owner.setSize (202, 102);
    scope.setBounds (owner.getLocalBounds());
    scope.setSource (&p.getScopeFifo());
    owner.addToDesktop (0);
    owner.setVisible (true);

    std::atomic<bool> stop{ false };
    std::atomic<int> blocks{ 0 };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (3, blockSize);
            juce::MidiBuffer midi;
            for (int phase = 0; ! stop.load();)
            {
                for (int i = 0; i < blockSize; ++i, ++phase)
                    for (int ch = 0; ch < 3; ++ch)
                        buffer.setSample (ch, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi
                                                                          * ((double) phase + 0.5) / 200.0));
                p.processBlock (buffer, midi);
                ++blocks;
                std::this_thread::yield();
            }
        });

    // Frames of the display meanwhile, until both sides have run for long.
    int frames = 0;
    const auto met = nqtest::runMessageLoopUntil (
        [&]
        {
            scope.drain();
            ++frames;
            return frames >= 60 && blocks.load() >= 2000;
        },
        60000);
    stop = true;
    audio.join();
    scope.drain();
    owner.removeFromDesktop();

    ASSERT_TRUE (met) << frames << " frames, " << blocks.load() << " blocks";
    const auto bounds = scope.getTraceLine().getBounds();
    EXPECT_EQ (bounds.getWidth(), 199.0f) << "one point a pixel";
    EXPECT_GT (bounds.getHeight(), 20.0f) << "the sine's swing, not a flat line";
    EXPECT_LE (bounds.getBottom(), 102.0f);
    EXPECT_GE (bounds.getY(), 0.0f);
}
