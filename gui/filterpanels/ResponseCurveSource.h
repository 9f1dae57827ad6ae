#pragma once

// Where a filter page's response display takes its curve from. Without
// modulation the engine plays the stored knob values, so the curve is drawn
// from them, with or without audio, and agrees with the handles. Modulated
// values exist only on the audio thread: while a slot moves one of the
// curve's knobs, the engine's hand-over is drawn once there is one.
namespace ResponseCurveSource
{
    enum class Choice
    {
        unchanged,
        engine,
        stored
    };

    // One look at both sources: whether modulation is on, whether the
    // engine ever handed values over and did so since the last look, and
    // whether the stored values moved. Keeps showingEngine up to date.
    inline Choice choose (bool modulated, bool haveEngineValues, bool engineFresh, bool storedMoved,
                          bool& showingEngine) noexcept
    {
        const auto useEngine = modulated && haveEngineValues;

        if (useEngine && (engineFresh || ! showingEngine))
        {
            showingEngine = true;
            return Choice::engine;
        }

        if (! useEngine && (storedMoved || showingEngine))
        {
            showingEngine = false;
            return Choice::stored;
        }

        return Choice::unchanged;
    }
} // namespace ResponseCurveSource
