#pragma once

#include "gui/fxpanels/buffertrigger/TrigFxPanel.h"

// The tape stop: when fired, the signal slows down to a halt over the set
// time (free in milliseconds or a tempo division).
class FX_TapeStopPnl : public TrigFxPanel
{
public:
    FX_TapeStopPnl (int type, FxDataHandler& fxData);

    void layOutBody (const Bands& bands) override;

    // The free time: whole milliseconds, 5 .. 4000 on an exponential curve.
    static juce::String timeText (double v);

    TrigTimeRow time{ { "1/64", "1/32", "1/16", "1/8", "1/4", "1/2", "1/1", "2/1", "4/1" }, 6.0 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_TapeStopPnl)
};
