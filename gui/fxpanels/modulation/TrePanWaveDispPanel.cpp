#include "gui/fxpanels/modulation/TrePanWaveDispPanel.h"

#include "gui/editor/racks/NqRackUnitPanelBase.h"
#include "gui/fxpanels/FxDisplayPaths.h"
#include "model/FxDataHandler.h"

#include <cmath>

namespace
{
    constexpr float twoPi = 2.0f * juce::MathConstants<float>::pi;
    // 126/127: puts the ramps' jump one table step in from the cycle's end.
    constexpr float rampShift = 0.99212598f;
    constexpr float pointStep = 0.007874016f; // 1/127

    float sineShape (float x)
    {
        return -std::sin ((x - 0.5f) * twoPi);
    }

    float triangleShape (float x)
    {
        return 1.0f - 4.0f * std::abs (std::fmod ((x - 0.5f) * 2.0f * 0.5f + 0.5f, 1.0f) - 0.5f);
    }

    float rampShape (float x)
    {
        const auto y = std::fmod ((std::fmod (x + rampShift, 1.0f) - 0.5f) * 2.0f * 0.5f + 0.5f, 1.0f);
        return (2.0f * y - 1.0f) * -1.0f;
    }

    float fallingRamp (float x)
    {
        return rampShape (x);
    }
    float risingRamp (float x)
    {
        return rampShape (1.0f - x);
    }
} // namespace

bool TrePanWaveDispPanel::Settings::operator== (const Settings& o) const noexcept
{
    return waveIndex == o.waveIndex && depth == o.depth && shape == o.shape && startPhase == o.startPhase &&
           offset == o.offset;
}

TrePanWaveDispPanel::TrePanWaveDispPanel (NqRackUnitPanelBase& ownerPanel, FxDataHandler& fxData)
    : FrameMultiTimer (this)
    , owner (ownerPanel)
    , record (fxData.trePanParams)
{
    const std::array<float (*) (float), numWaveforms> shapes{ sineShape, triangleShape, fallingRamp, risingRamp };
    for (size_t i = 0; i < shapes.size(); ++i)
        shapeTables[i].initialise (shapes[i], 0.0f, 1.0f, (size_t) numPoints);

    setInterceptsMouseClicks (false, false);
}

TrePanWaveDispPanel::~TrePanWaveDispPanel()
{
    stopTimer (pollTimer);
    stopTimer (watchTimer);
}

float TrePanWaveDispPanel::wrapPhase (float phase) noexcept
{
    const auto wrapped = phase - std::floor (phase);
    // A tiny negative phase wraps to 1.0f exactly; a NaN has no place at all.
    return wrapped >= 0.0f && wrapped <= 1.0f ? wrapped : 0.0f;
}

float TrePanWaveDispPanel::bend (float v, float shape) noexcept
{
    const auto k = -(0.99f * shape);
    return (v - v * k) / (k - std::abs (v) * 2.0f * k + 1.0f);
}

float TrePanWaveDispPanel::shapeValue (int waveIndex, float phase) const noexcept
{
    const auto& table = shapeTables[(size_t) juce::jlimit (0, numWaveforms - 1, waveIndex)];
    return table.processSampleUnchecked (wrapPhase (phase));
}

TrePanWaveDispPanel::Settings TrePanWaveDispPanel::readSettings() const noexcept
{
    Settings s;
    s.waveIndex = record.waveform.get();
    s.depth = record.depth.value.get();
    s.shape = record.shape.value.get();
    s.startPhase = record.startPhase.value.get();
    s.offset = record.lrOffset.value.get();
    return s;
}

bool TrePanWaveDispPanel::isDrawable() const
{
    auto* parent = getParentComponent();
    return isEnabled() && (parent == nullptr || parent->isEnabled());
}

void TrePanWaveDispPanel::rebuildPaths()
{
    if (! isDrawable())
        return;

    drawn = readSettings();

    const auto w = drawArea.getWidth() - 2.0f;
    if (! (w > 0.0f))
        return;
    const auto h = std::max (drawArea.getHeight() - 2.0f, 0.0f);

    const auto depth = std::max (drawn.depth, 0.01f);
    const auto inset = (1.0f - depth) * 0.5f * h;
    const auto bandTop = drawArea.getY() + 1.0f + inset;
    const auto bandHeight = std::max (h - 2.0f * inset, 0.0f);
    const auto width = (float) getWidth(), height = (float) getHeight();

    for (size_t c = 0; c < curves.size(); ++c)
    {
        const auto shift = c == 0 ? drawn.offset : 0.0f;
        juce::Path path;
        for (int j = 0; j < numPoints; ++j)
        {
            const auto x = (float) j * pointStep;
            const auto v = bend (shapeValue (drawn.waveIndex, x + x + drawn.startPhase + shift), drawn.shape);
            const juce::Point<float> point (x * width, -v * height);
            if (j == 0)
                path.startNewSubPath (point);
            else
                path.lineTo (point);
        }

        // The first and last points touch the band's sides, the curve's
        // extremes its top and bottom, whatever the curve's own amplitude.
        FxDisplayPaths::fitPathInto (path, { drawArea.getX() + 1.0f, bandTop, w, bandHeight });
        curves[c] = std::move (path);
    }
}

void TrePanWaveDispPanel::paint (juce::Graphics& g)
{
    if (pathsDirty)
        rebuildPaths();

    if (isDrawable())
    {
        const juce::PathStrokeType stroke (1.0f);
        const std::array<juce::Colour, 2> colours{ juce::Colour (offsetCurveArgb), juce::Colour (plainCurveArgb) };
        for (size_t c = 0; c < curves.size(); ++c)
        {
            if (curves[c].isEmpty())
                continue;
            g.setColour (colours[c]);
            g.strokePath (curves[c], stroke);
        }
    }

    pathsDirty = false;
}

void TrePanWaveDispPanel::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    drawArea = { 2.0f, 0.12f * h, std::max (w - 4.0f, 0.0f), std::max (h - 0.24f * h, 0.0f) };
    pathsDirty = true;
}

bool TrePanWaveDispPanel::canPoll() const
{
    return FrameMultiTimer::isShowingCached (*this) && isDrawable() && ! owner.isMinimised();
}

void TrePanWaveDispPanel::startPolling()
{
    if (! isTimerRunning (pollTimer))
        startTimer (pollTimer, pollMs);
}

void TrePanWaveDispPanel::parentHierarchyChanged()
{
    if (canPoll())
    {
        startPolling();
        startTimer (watchTimer, watchMs);
        return;
    }

    for (auto& curve : curves)
        curve.clear();
    stopTimer (pollTimer);
    stopTimer (watchTimer);
    pathsDirty = true;
}

void TrePanWaveDispPanel::timerCallback (int timerId)
{
    if (timerId == watchTimer)
    {
        // Hiding (power off) and minimising do not tell the display, so it
        // looks once a second whether it can still be seen.
        if (canPoll())
            startPolling();
        else
            stopTimer (pollTimer);
        return;
    }

    // Scrolled out of its rack's view, the mark is left standing, so the
    // first poll back in view draws the settings of that moment.
    if (timerId != pollTimer || ! FrameMultiTimer::isInView (*this))
        return;

    // The mark is taken before the settings are read, so a block that ends
    // after this read marks again and is not lost.
    if (! record.blockProcessed.exchange (false, std::memory_order_acquire))
        return;

    if (readSettings() != drawn || curves[0].isEmpty())
    {
        pathsDirty = true;
        repaint();
    }
}
