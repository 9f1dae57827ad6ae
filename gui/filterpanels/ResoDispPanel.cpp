/*
 * Draws the three band-pass bumps and keeps them in step with the values the engine publishes. A
 * one-second activity tick runs two faster timers while the panel is showing and enabled: one
 * copies new values and raises needsMarkerUpdate, the other clears that flag and rebuilds the
 * outline. The bump and digit shapes are computed half a second after construction, and until then
 * the outline stays empty. A rebuild reads the range, picks the shape for the resonance and fits a
 * copy of it into each band's box, so the boxes from resized() must be in place first.
 */
#include "gui/filterpanels/ResoDispPanel.h"

#include "gui/lookandfeel/FaceText.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace
{
    // A band-pass in its constant-skirt-gain form (peak gain Q) at 500 Hz for
    // 44.1 kHz: sin w0 and 2 cos w0.
    constexpr float sinW0 = 0.07117769f;
    constexpr float twoCosW0 = 1.9949274f;
    // sinW0 and twoCosW0 mean 500 Hz at this rate alone, so the responses are evaluated at it
    // whatever rate the host runs at.
    constexpr double shapeSampleRate = 44100.0;
    constexpr float highestShapeInput = 0.99995f;

    // Level of a magnitude on the bump's vertical scale (-24 dB at the floor).
    float bumpY (double magnitude)
    {
        // Magnitude 1 is 0 dB, so g is 24 * 1.8 / 48 + 0.1 = 1.0 and y is 41.7. At -24 dB or less
        // g stays 0.1 and y is 94.2, near the bottom. The test against 0.063096 also keeps zero
        // out of the logarithm.
        const auto m = std::min (magnitude, 23.9);
        auto level = -24.0;
        if (m >= 0.063096)
            level = std::max (std::max (20.0 * std::log10 (m), -100.0), -24.0);

        const auto g = std::min ((level + 24.0) * 1.8 / 48.0 + 0.1, 1.69);
        return (float) ((1.0 - 0.58332 * g) * 100.0);
    }
} // namespace

ResoDispPanel::ResoDispPanel (FilterEngineData& data)
    : FrameMultiTimer (this)
    , filterData (data)
{
    backgroundFill.setFill (juce::Colour (0xff252525));
    backgroundOutline.setFill (juce::Colour (0xff101010));
    background.addAndMakeVisible (backgroundFill);
    background.addAndMakeVisible (backgroundOutline);
    addAndMakeVisible (background);
    background.toBack();

    addAndMakeVisible (markers);
    markers.setFill (juce::Colour (0xffa8a8a8));
    markers.setInterceptsMouseClicks (false, false);
    background.setInterceptsMouseClicks (false, false);

    startTimer (activityTimer, activityPeriodMs);

    // The flag is cleared before the values are copied, as in takeEngineValues(), so a block
    // landing in between raises it again. The redraw is requested even if no value moved, because
    // an earlier resized() could only set an empty outline.
    firstBuild.start (firstBuildDelayMs,
                      [this]
                      {
                          buildResponseShapes();
                          auto& published = filterData.bandPassDisplay;
                          published.changed.exchange (false, std::memory_order_acq_rel);
                          band1Pos = published.band1;
                          band2Pos = published.band2;
                          band3Pos = published.band3;
                          lastResonance = published.resonance;
                          needsMarkerUpdate = true;
                      });
}

ResoDispPanel::~ResoDispPanel()
{
    // The timers stop first, so no tick reaches a panel that is being taken apart.
    stopTimer (pollTimer);
    stopTimer (redrawTimer);
    stopTimer (activityTimer);
    background.removeAllChildren();
    removeChildComponent (&background);
}

void ResoDispPanel::buildResponseShapes()
{
    const juce::ScopedLock lock (shapeLock);

    std::array<double, numShapePoints> frequencies{}, magnitudes{};
    // The points are evenly spaced in log frequency, from 20 Hz at j = 0 to 22000 Hz at j = 63,
    // which stays below half the sample rate (22050 Hz).
    const auto lowLog = std::log (20.0f), highLog = std::log (22000.0f);
    for (int j = 0; j < numShapePoints; ++j)
        frequencies[(size_t) j] = (double) std::exp (lowLog + ((float) j / 63.0f) * (highLog - lowLog));

    juce::dsp::LookupTableTransform<float> resonanceTable ([] (float x) { return x; }, 0.0f, highestShapeInput, 128);

    for (int d = 0; d < numShapes; ++d)
    {
        // The last input, 63 / 63 = 1, lies just above the table's range and is limited to
        // highestShapeInput. Q therefore runs from 0.6 to just under 8.
        const auto r = resonanceTable.processSample ((float) d / 63.0f);
        const auto q = 0.6f + 7.4f * r;
        const auto alpha = sinW0 / (2.0f * q);

        const juce::dsp::IIR::Coefficients<float> bandPass (sinW0 / 2.0f, 0.0f, -sinW0 / 2.0f, 1.0f + alpha, -twoCosW0,
                                                            1.0f - alpha);
        bandPass.getMagnitudeForFrequencyArray (frequencies.data(), magnitudes.data(), (size_t) numShapePoints,
                                                shapeSampleRate);

        auto& shape = responseShapes[(size_t) d];
        shape.clear();
        for (int j = 0; j < numShapePoints; ++j)
        {
            const auto x = (float) j / 63.0f * 100.0f;
            const auto y = bumpY (magnitudes[(size_t) j]);
            if (j == 0)
                shape.startNewSubPath (x, y);
            else
                shape.lineTo (x, y);
        }
    }

    for (int n = 0; n < 3; ++n)
    {
        auto& digit = digitShapes[(size_t) n];
        digit.clear();
        layoutFaceText (juce::String (n + 1), "Numb2", { 0.0f, 0.0f, 100.0f, 100.0f }, 85.0f,
                        juce::Justification::centred, 0.5f)
            .createPath (digit);
    }

    // Set last and under the lock, so buildMarkerPath() sees either no shapes or the full set.
    shapesBuilt = true;
}

int ResoDispPanel::shapeIndexFor (float resonance) noexcept
{
    // Resonance 0.5 gives 32. Resonance 1.0 gives 64, which the limit brings back to the last
    // shape, 63.
    return juce::jlimit (0, numShapes - 1, (int) (resonance * 64.0f));
}

juce::Path ResoDispPanel::buildMarkerPath()
{
    const juce::ScopedLock lock (shapeLock);

    juce::Path result;
    if (! shapesBuilt)
        return result;

    const auto& shape = responseShapes[(size_t) shapeIndexFor (lastResonance)];
    const float positions[] = { band1Pos, band2Pos, band3Pos };
    const juce::PathStrokeType stroke (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    for (size_t band = 0; band < 3; ++band)
    {
        const auto box = bandBox (positions[band]);

        juce::Path bump (shape);
        // The bump's own bounds are stretched onto the box without keeping proportions, so each
        // resonance fills the same height and differs just in its curve. An empty path or box has
        // no usable scale and is skipped.
        if (! bump.isEmpty() && ! box.isEmpty())
            bump.applyTransform (bump.getTransformToScaleToFit (box, false));

        juce::Path outline;
        stroke.createStrokedPath (outline, bump);

        juce::Path digit (digitShapes[band]);
        // The digit follows its band sideways but keeps the fixed height from digitBox.
        const juce::Rectangle<float> digitArea (box.getX(), digitBox.getY(), digitBox.getWidth(), digitBox.getHeight());
        if (! digit.isEmpty() && ! digitArea.isEmpty())
        {
            digit.applyTransform (digit.getTransformToScaleToFit (digitArea, true, juce::Justification::centred));
            outline.addPath (digit);
        }

        result.addPath (outline);
    }

    return result;
}

juce::Rectangle<float> ResoDispPanel::bandBox (float position) const noexcept
{
    // With a range of 0.2 to 0.6, position 0.5 lands at 0.4 of the width: 80 pixels for a width of
    // 200.
    const auto centreX = ((rangeHighPos - rangeLowPos) * position + rangeLowPos) * markerArea.getWidth();
    return markerBox.withCentre ({ centreX, markerBox.getCentreY() });
}

void ResoDispPanel::refreshMarkerPath()
{
    // bandBox() uses these, so they are read before the path is built. takeEngineValues() merely
    // notes that the range changed.
    rangeLowPos = filterData.bandPass.rangeLow.get();
    rangeHighPos = filterData.bandPass.rangeHigh.get();

    // Three small shapes and their digits: cheap enough to build inline.
    markers.setPath (buildMarkerPath());
}

bool ResoDispPanel::takeEngineValues()
{
    auto& published = filterData.bandPassDisplay;

    // Each flag is taken before the values are read: a block that lands
    // after the read raises it again, so no update is ever lost.
    const auto bandsChanged = published.changed.exchange (false, std::memory_order_acq_rel);
    const auto rangeChanged = published.rangeTaken.exchange (false, std::memory_order_acq_rel);
    if (! bandsChanged && ! rangeChanged)
        return false;

    const float b1 = published.band1, b2 = published.band2, b3 = published.band3, res = published.resonance;
    // A raised flag with equal values asks for no redraw, unless the range changed as well.
    if (b1 != band1Pos || b2 != band2Pos || b3 != band3Pos || res != lastResonance)
    {
        band1Pos = b1;
        band2Pos = b2;
        band3Pos = b3;
        lastResonance = res;
        return true;
    }

    return rangeChanged;
}

void ResoDispPanel::timerCallback (int timerId)
{
    switch (timerId)
    {
    case activityTimer:
        markersActive = FrameMultiTimer::isShowingCached (*this) && isEnabled();
        if (markersActive)
        {
            if (! isTimerRunning (pollTimer))
                startTimer (pollTimer, pollPeriodMs);
            if (! isTimerRunning (redrawTimer))
                startTimer (redrawTimer, pollPeriodMs);
        }
        else
        {
            stopTimer (pollTimer);
            stopTimer (redrawTimer);
        }
        break;

    case pollTimer:
        // The state is tested again because this timer can run on for up to a second after the
        // panel is hidden or disabled. The test comes first, so the engine's flags stay raised
        // until the panel can show the change.
        if (isEnabled() && FrameMultiTimer::isShowingCached (*this) && takeEngineValues())
            needsMarkerUpdate = true;
        break;

    case redrawTimer:
        if (needsMarkerUpdate)
        {
            needsMarkerUpdate = false;
            refreshMarkerPath();
        }
        break;

    default:
        break;
    }
}

void ResoDispPanel::enablementChanged()
{
    // The markers hide or return at once, while the timers follow at the next activity tick.
    markers.setVisible (isEnabled());
}

void ResoDispPanel::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto innerH = std::max (h - 2.0f, 0.0f);

    bgPath.clear();
    bgPath.addRoundedRectangle (1.0f, 1.0f, std::max (w - 2.0f, 0.0f), innerH, 2.0f);

    markerArea = { 2.5f, 2.5f, std::max (w - 5.0f, 0.0f), std::max (h - 5.0f, 0.0f) };

    // For a 300 x 102 panel innerH is 100, so a bump is 150 wide and 71.4 high, starting at y = 33
    // below the digit's strip. The x used here is just the middle of the panel, and bandBox()
    // moves it for each band.
    const auto bumpWidth = 1.5f * innerH;
    const auto digitHeight = 0.32f * innerH;
    const auto x = (w - 2.0f) / 2.0f + 1.0f - bumpWidth / 2.0f;
    markerBox = { x, 1.0f + digitHeight, bumpWidth, (innerH - digitHeight) * 1.05f };
    digitBox = { x, 1.0f + 0.2f * digitHeight, bumpWidth, 0.54f * digitHeight };

    refreshMarkerPath();

    backgroundFill.setPath (bgPath);
    juce::Path frame;
    juce::PathStrokeType (0.5f).createStrokedPath (frame, bgPath);
    backgroundOutline.setPath (frame);
}
