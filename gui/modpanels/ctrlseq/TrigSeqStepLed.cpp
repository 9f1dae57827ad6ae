/*
 * Two timers share the work: a slow one runs for the component's whole life and switches the fast
 * one on and off, and the fast one turns the playing step into litPath. Painting only fills the
 * two prepared paths.
 */
#include "gui/modpanels/ctrlseq/TrigSeqStepLed.h"

#include "model/GateCtrlSeqData.h"

// The data is not owned and must outlive this component; with null, polling never starts.
TrigSeqStepLed::TrigSeqStepLed (GateCtrlSeqData* data)
    : FrameMultiTimer (this)
    , sequencerData (data)
{
    setInterceptsMouseClicks (false, false);
    startTimer (checkTimer, checkIntervalMs);
}

TrigSeqStepLed::~TrigSeqStepLed()
{
    stopTimer (pollTimer);
    stopTimer (checkTimer);
}

void TrigSeqStepLed::resized()
{
    const auto cw = (float) juce::jmax (getWidth() - 2, 0) / 32.0f;
    const auto ch = 0.8f * (float) juce::jmax (getHeight() - 1, 0);

    cellPath.clear();

    for (int i = 0; i < 32; ++i)
    {
        // A width of 322 gives cw = 10, so step 3 has its cell at x = 31. Its unlit shape is inset
        // to 32 and 8 wide, while the lit one fills the whole cell.
        const juce::Rectangle<float> cell (1.0f + (float) i * cw, 0.5f, cw, ch);
        ledCells[(size_t) i] = cell;
        cellPath.addRoundedRectangle (cell.getX() + 0.1f * cw, cell.getY(), juce::jmax (0.8f * cw, 0.0f), ch, 1.0f,
                                      1.0f, true, true, true, true);
    }

    hasCells = true;
}

void TrigSeqStepLed::paint (juce::Graphics& g)
{
    g.setColour (theme->getColour (7).brighter (0.06f));
    g.fillPath (cellPath);
    g.setColour (juce::Colour (litArgb));
    g.fillPath (litPath);
}

void TrigSeqStepLed::timerCallback (int timerId)
{
    if (timerId == checkTimer)
        checkPolling();
    else if (timerId == pollTimer)
        pollStep();
}

void TrigSeqStepLed::checkPolling()
{
    if (sequencerData != nullptr && sequencerData->seqOn.get() && isVisible())
    {
        if (! isTimerRunning (pollTimer))
            startTimer (pollTimer, pollIntervalMs);
        return;
    }

    if (isTimerRunning (pollTimer))
    {
        // Nothing stays lit once the sequencer is off.
        stopTimer (pollTimer);
        // Forgetting the step lets the same one light again when polling resumes.
        lastStep = -1;
        litPath.clear();
        repaint();
    }
}

void TrigSeqStepLed::pollStep()
{
    if (sequencerData == nullptr)
        return;

    const auto step = sequencerData->patternPosition.get();

    if (step < 0 || step == lastStep)
        return;

    litPath.clear();

    // A step past the grid lights the last LED, so 40 lights cell 31, while lastStep keeps the 40.
    if (hasCells)
        litPath.addRoundedRectangle (ledCells[(size_t) juce::jlimit (0, 31, step)], 1.0f);

    lastStep = step;
    repaint();
}
