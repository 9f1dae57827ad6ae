/*
 * Shows a sine cycle reduced by the sample rate and level count the engine last published, and
 * builds the lo-fi panel around it. A slow gate timer decides whether the display is live and runs
 * a faster poll timer only then. Each poll copies changed numbers and marks the curve stale, and
 * redraw rebuilds it once it is in view. Layout, enablement and the first-draw timer only set
 * flags, so the path is built in one place.
 */
#include "gui/fxpanels/drives/FX_LofiPnl.h"

#include "gui/fxpanels/FxDisplayPaths.h"
#include "gui/fxpanels/FxUnitValueTexts.h"
#include "model/FxDataHandler.h"

#include <cmath>

namespace
{
    // floor(100 x), no unit.
    juce::String qualityText (double x)
    {
        return juce::String ((int) std::floor (x * 100.0));
    }
} // namespace

//==============================================================================
LofiDispPanel::LofiDispPanel (FX_LofiPnl& ownerPanel, LofiParams& lofiRecord)
    : FrameMultiTimer (this)
    , record (lofiRecord)
    , owner (ownerPanel)
{
    addAndMakeVisible (grid);
    addAndMakeVisible (curve);
    curve.setFill (juce::FillType (juce::Colour (0xffb0b0b0)));
    // Clicks pass through to whatever lies behind the display.
    setInterceptsMouseClicks (false, false);

    FxDisplayPaths::initialiseLofiSineTable (sineTable);
    // This timer fires once and marks the curve stale, so a first curve is drawn even if the
    // engine has published nothing. The gate timer runs until destruction.
    startTimer (firstDrawTimer, firstDrawMs);
    startTimer (gateTimer, gateMs);
}

LofiDispPanel::~LofiDispPanel()
{
    for (auto id : { pollTimer, firstDrawTimer, gateTimer })
        stopTimer (id);
}

void LofiDispPanel::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    strokeThickness = juce::jlimit (1.0f, 4.0f, 0.02f * h);
    needsUpdate = true;

    // Lines end half a pixel inside the display, and rows that would fall
    // below it are left out, so the stroked grid stays within its bounds.
    juce::Path lines;
    for (int i = 1; i <= 19; ++i)
    {
        const auto x = (float) i * 0.05f * w, y = (float) i * 0.07f * h;
        // A line is 1 pixel wide and its outline adds a 0.5 pixel stroke, so it reaches 0.75
        // pixels from its centre. With h = 100, row 14 at 98 is kept and row 15 at 105 is dropped.
        if (x <= w - 0.75f)
            lines.addLineSegment ({ x, 0.5f, x, h - 0.5f }, 1.0f);
        if (y <= h - 0.75f)
            lines.addLineSegment ({ 0.5f, y, w - 0.5f, y }, 1.0f);
    }

    const auto gridColour = theme->getColour (7).brighter (0.12f);
    if (grid.getFill().colour != gridColour)
        grid.setFill (juce::FillType (gridColour));

    juce::Path outline;
    juce::PathStrokeType (0.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (outline, lines);
    grid.setPath (outline);

    updatePolling();
}

void LofiDispPanel::enablementChanged()
{
    // The next poll must redraw even if both numbers are unchanged; the flag stays set until then.
    enablementChanged_ = true;
    curve.setVisible (isEnabled());
}

void LofiDispPanel::updatePolling()
{
    // A running poll timer is left alone. The gate timer repeats this check, so a display that
    // becomes live without a layout or power change is picked up at the next gate tick.
    const auto live = FxDisplayPaths::isDisplayLive (*this) && ! owner.isMinimised();
    if (live && ! isTimerRunning (pollTimer))
        startTimer (pollTimer, pollMs);
    else if (! live)
        stopTimer (pollTimer);
}

void LofiDispPanel::timerCallback (int timerId)
{
    switch (timerId)
    {
    case pollTimer:
        // Polling first lets new numbers be drawn in the same tick. The redraw is called
        // regardless, since a resize or the first-draw timer may have marked the curve stale.
        poll();
        redraw();
        break;
    case firstDrawTimer:
        stopTimer (firstDrawTimer);
        needsUpdate = true;
        break;
    case gateTimer:
        updatePolling();
        break;
    default:
        break;
    }
}

void LofiDispPanel::poll()
{
    // The flag goes first: a block that publishes after this point raises
    // it again, so its numbers are read on the next poll.
    const auto changed = record.readoutChanged.exchange (false, std::memory_order_acquire);
    if (! changed && ! enablementChanged_)
        return;

    const auto rate = record.readoutSampleRate.get();
    const auto levels = record.readoutBitValue.get();
    // A block that publishes the same two numbers raises the flag but causes no redraw.
    if (rate != lastSampleRate || levels != lastLevels || enablementChanged_)
    {
        lastSampleRate = rate;
        lastLevels = levels;
        enablementChanged_ = false;
        needsUpdate = true;
    }
}

void LofiDispPanel::redraw()
{
    // Scrolled out of its rack's view, the curve waits until it is back.
    if (! needsUpdate || ! FrameMultiTimer::isInView (*this))
        return;

    // The request is dropped while disabled. Nothing is lost, because enabling sets
    // enablementChanged_ and the next poll asks again.
    needsUpdate = false;
    if (! isEnabled())
        return;

    FxDisplayPaths::LofiDisplayInput input;
    input.width = getWidth();
    input.height = getHeight();
    input.strokeThickness = strokeThickness;
    input.sineTable = &sineTable;
    input.sampleRate = lastSampleRate;
    input.levels = lastLevels;
    curve.setPath (FxDisplayPaths::lofiDisplayPath (input));
}

//==============================================================================
FX_LofiPnl::FX_LofiPnl (int type, FxDataHandler& data)
    : DriveFxPanel (type, data, { 0.143f, 0.41f, 0.4f, 0.23f })
    , display (*this, data.lofiParams)
{
    using namespace FxValueTexts;

    addAndMakeVisible (display);
    addKnobCells ({ { "c", "SR", "Sets the sampling rate", 1.0f, lofiSampleRateText() },
                    { "d", "Bit", "Sets the bit depth", 1.0f, bitText },
                    { "e", "Quality", "Sets the the quality of the bit reduction", 1.0f, qualityText },
                    { "f", "Mix", "Adjusts the mix balance", 1.0f, percentText } },
                  0.82f);
    addCutoffRows ("g0", "h0");
    controls.push_back (FxControls::modeRow (modeRow, "i0"));
    setUpDriveControls (0.55f);
}

FX_LofiPnl::~FX_LofiPnl() = default;

void FX_LofiPnl::layoutBody (const Frame& frame)
{
    modeRow.setBounds (frame.modeRow);
    display.setBounds (frame.curveArea.toNearestInt());
    display.updatePolling();
}

void FX_LofiPnl::powerExtras (bool on)
{
    // Visibility changes first, so the polling check sees the new state.
    display.setVisible (on);
    display.updatePolling();
}
