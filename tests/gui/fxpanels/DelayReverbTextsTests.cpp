/*
 * Checks the functions that turn a delay or reverb control's value into its displayed text, one
 * table row per sample point. The rows cover range ends, defaults and rounding, and for notes also
 * values outside the range. The functions are called directly, so no panel or processor is needed.
 */
#include "gui/fxpanels/DelayReverbTexts.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
    using Text = juce::String (*) (double);
    namespace T = DelayReverbTexts;
} // namespace

TEST (DelayReverbTexts, SamplePoints)
{
    struct Case
    {
        // Names the row in a failure message, since several rows share a function or an expected
        // text.
        const char* name;
        Text text;
        double x;
        const char* expected;
    };

    // Defaults written as a float cast to double carry the single-precision error of a stored
    // value. The offset is (x - 0.5) * 60, so 0.59 gives 5.4 and reads +5 %; feedback is x * 120,
    // so 0.4166667 gives 50. Note 37.9 is cut to 37 = 3 * 12 + 1, hence C#2. Band centres pad the
    // number to five characters, so the text keeps its width from 80 to 14000 Hz.
    for (const auto& c : {
             Case{ "time at 0", T::delayTime, 0.0, "1 ms" },
             Case{ "time at default", T::delayTime, 0.5, "183 ms" },
             Case{ "time at 1", T::delayTime, 1.0, "1000 ms" },
             Case{ "offset at 0", T::lrOffset, 0.0, "-30 %" },
             Case{ "offset at centre", T::lrOffset, 0.5, "0 %" },
             Case{ "offset at multi-tap default", T::lrOffset, (double) 0.59f, "+5 %" },
             Case{ "offset at 1", T::lrOffset, 1.0, "+30 %" },
             Case{ "feedback at default", T::feedbackAmount, (double) 0.4166667f, "50" },
             Case{ "feedback at 1", T::feedbackAmount, 1.0, "120" },
             Case{ "input at 0", T::inputGain, 0.0, "-60 dB" },
             Case{ "input at default", T::inputGain, 0.91, "0 dB" },
             Case{ "input one step down", T::inputGain, 0.89, "-1.3 dB" },
             Case{ "input at 1", T::inputGain, 1.0, "6 dB" },
             Case{ "release at 0 (single precision falls below 20.1 ms)", T::duckRelease, 0.0, "20ms" },
             Case{ "release at default", T::duckRelease, 0.5, "142ms" },
             Case{ "release at 1", T::duckRelease, 1.0, "1.5s" },
             Case{ "spread at 0", T::timeSpread, 0.0, "1 %" },
             Case{ "spread at default", T::timeSpread, 0.1, "10 %" },
             Case{ "spread at 1", T::timeSpread, 1.0, "100 %" },
             Case{ "note 0", T::noteName, 0.0, "C-1" },
             Case{ "note 11", T::noteName, 11.0, "B-1" },
             Case{ "note 12", T::noteName, 12.0, "C0" },
             Case{ "note 37.9 truncates", T::noteName, 37.9, "C#2" },
             Case{ "note 60", T::noteName, 60.0, "C4" },
             Case{ "note 72", T::noteName, 72.0, "C5" },
             Case{ "a negative note reads the lowest", T::noteName, -5.0, "C-1" },
             Case{ "a note beyond the range reads the highest", T::noteName, 500.0, "C5" },
             Case{ "a non-finite note reads the lowest", T::noteName, std::numeric_limits<double>::quiet_NaN(), "C-1" },
             Case{ "band centre at 0", T::bandCentre, 0.0, "80   Hz" },
             Case{ "band centre at default", T::bandCentre, (double) 0.5253f, "1206 Hz" },
             Case{ "band centre at 1", T::bandCentre, 1.0, "14000Hz" },
             Case{ "pre-delay at 0", T::preDelay, 0.0, "0 ms" },
             Case{ "pre-delay at 1", T::preDelay, 1.0, "500 ms" },
             Case{ "reverb gain at 0", T::reverbGain, 0.0, "-12 dB" },
             Case{ "reverb gain at centre", T::reverbGain, 0.5, "0 dB" },
             Case{ "reverb gain at 1", T::reverbGain, 1.0, "12 dB" },
             Case{ "floored percent just below 1", T::flooredPercent, 0.999, "99 %" },
         })
    {
        SCOPED_TRACE (c.name);
        // Compares the exact text, so spacing and signs count: the release has no space before its
        // unit, while the delay time has one.
        EXPECT_EQ (c.text (c.x), juce::String (c.expected));
    }
}
