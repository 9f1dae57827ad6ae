/*
 * Draws the fold curve for the drive value the engine publishes and builds the panel around it. A
 * gate timer checks whether the panel is live, and only then does a poll timer compare the
 * published drive with the last one drawn. A change is stored in lastDrive before updateCurvePath
 * runs, because the curve is built from that member.
 */
#include "gui/fxpanels/drives/FX_WavefolderPnl.h"

#include "gui/fxpanels/FxDisplayPaths.h"
#include "gui/fxpanels/FxUnitValueTexts.h"
#include "model/FxDataHandler.h"

#include <cmath>

namespace
{
    // The integer part of 100 x.
    juce::String foldDriveText (double x)
    {
        return juce::String ((int) (x * 100.0));
    }
} // namespace

// The zero column fraction leaves out the mode row, as this unit has none.
FX_WavefolderPnl::FX_WavefolderPnl (int type, FxDataHandler& data)
    : CurvePlatePanel (type, data, { 0.0f, 0.4f, 0.415f, 0.32f })
    , FrameMultiTimer (this)
{
    using namespace FxValueTexts;

    setTitleFontSize (0.8f);
    addKnobCells ({ { "c", "Drive", "Sets the drive level", 0.0f, foldDriveText },
                    { "d", "Gain", "Sets the output gain", 0.5f, outputGainText, true },
                    { "e", "Mix", "Adjusts the mix balance", 1.0f, percentText } },
                  0.82f);
    addCutoffRows ("f0", "g0");
    setUpDriveControls (0.61f);

    // The table is filled before the gate timer starts, since each curve is built from it.
    FxDisplayPaths::initialiseFoldTable (foldTable);
    startTimer (gateTimer, gateMs);
}

FX_WavefolderPnl::~FX_WavefolderPnl()
{
    stopTimer (pollTimer);
    stopTimer (gateTimer);
}

void FX_WavefolderPnl::layoutBody (const Frame& frame)
{
    CurvePlatePanel::layoutBody (frame);
    updatePolling();
}

void FX_WavefolderPnl::powerExtras (bool on)
{
    CurvePlatePanel::powerExtras (on);
    updatePolling();
}

void FX_WavefolderPnl::updatePolling()
{
    // The power button counts as well, so a unit that is switched off is not polled.
    const auto live = FxDisplayPaths::isDisplayLive (*this) && ! isMinimised() && powerButton.getToggleState();
    if (live && ! isTimerRunning (pollTimer))
        startTimer (pollTimer, pollMs);
    else if (! live)
        stopTimer (pollTimer);
}

void FX_WavefolderPnl::timerCallback (int timerId)
{
    if (timerId == gateTimer)
    {
        updatePolling();
        return;
    }

    // Scrolled out of its rack's view, the curve keeps the drive it shows;
    // the first poll back in view reads the drive of that moment.
    if (! FrameMultiTimer::isInView (*this))
        return;

    const auto drive = fxData.wavefolderParams.foldDisplay.get();
    // NaN compares unequal even to itself, so a NaN drive redraws on each poll in view.
    if (drive != lastDrive || std::isnan (drive) || std::isnan (lastDrive))
    {
        lastDrive = drive;
        updateCurvePath();
    }
}

void FX_WavefolderPnl::updateCurvePath()
{
    // The drive is already stored when this returns early, so a later rebuild uses the latest
    // value read.
    if (curveArea.getWidth() <= 2.0f || ! isEnabled())
        return;

    setCurvePath (FxDisplayPaths::foldDisplayPath ({ curveArea, lastDrive, &foldTable }));
}
