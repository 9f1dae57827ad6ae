/*
 * Tests the shared building blocks of the value texts: number formatting, the rate and frequency
 * families, the exponential curve beneath them and the synced note division. The family factories
 * return formatters that are checked as position and string pairs through expectTexts, while the
 * curve is compared numerically. The sync text differs from the rest in that it takes its value
 * from live widgets, so its test moves a slider and a clock row between calls.
 */
#include "gui/fxpanels/FxValueTexts.h"
#include "gui/widgets/SelectorButtonRows.h"
#include "support/HeadlessJuce.h"

#include "TextCases.h"

#include <gtest/gtest.h>

using namespace FxValueTexts;
using nqtest::expectTexts;

namespace
{
    // Knob values are stored as the double nearest to a float constant.
    double stored (float value) { return (double) value; }
} // namespace

TEST (FxValueTexts, NumbersInTheirShortestFormWithSixDigits)
{
    EXPECT_EQ (text (0.05), "0.05");
    EXPECT_EQ (text (40.01), "40.01");
    EXPECT_EQ (text (2.0), "2");
    EXPECT_EQ (text (1234567.0), "1.23457e+06");
    EXPECT_EQ (text (std::floor (10.0 * 20.05) * 0.1), "20") << "200 x 0.1 carries no binary tail";
    // A negative zero must lose its sign, or a centred control could read "-0".
    EXPECT_EQ (text (-0.0), "0");
}

TEST (FxValueTexts, GenericFamiliesAtTheirSamplePoints)
{
    // The last two arguments act as hundredths of a hertz: the bottom is 5 / 100 = 0.05 and the
    // top (5 + 3996) / 100 = 40.01. The curve ends slightly below 1, and cutting to two decimals
    // then leaves 40. Numbers are padded to five characters before the unit, which explains the
    // runs of spaces expected below.
    const auto phaserRate = expRateText (300, 3996, 5);
    const auto chorusRate = expRateText (64, 491, 10);
    const auto tremoloRate = tremoloRateText();
    // At 0.481 the curve gives about 1000.2 Hz; wholeHz drops the fraction, which leaves exactly 1
    // kHz.
    const auto phaserCentre = logFreqText (100, 12000, FreqVariant::wholeHz);
    // The middle is sqrt(20.05 x 1001), about 141.67, and is expected as 141.6 because decimals
    // are cut, not rounded.
    const auto highPass = logFreqText (20.05, 1001);
    const auto lowPass = logFreqText (800.05, 20001);
    const auto sampleRate = logFreqText (100, 44101, FreqVariant::twoDecimals);

    expectTexts ({
        { "phaser rate default", phaserRate, stored (0.41f), "1.3  Hz" },
        { "phaser rate bottom", phaserRate, 0.0, "0.05 Hz" },
        { "phaser rate top, the curve a hair below 1", phaserRate, 1.0, "40   Hz" },
        { "longer numbers are not cut", phaserRate, 1.5, "694.35Hz" },
        { "chorus rate bottom", chorusRate, 0.0, "0.1  Hz" },
        { "five characters get no space", phaserRate, 0.8, "12.72Hz" },
        { "tremolo rate top", tremoloRate, 1.0, "20   Hz" },
        { "phaser centre default is exactly 1000 Hz", phaserCentre, stored (0.481f), "1 kHz" },
        { "phaser centre bottom", phaserCentre, 0.0, "100 Hz" },
        { "high-pass bottom", highPass, 0.0, "20 Hz" },
        { "high-pass middle", highPass, 0.5, "141.6 Hz" },
        { "low-pass middle", lowPass, 0.5, "4 kHz" },
        { "sample rate bottom", sampleRate, 0.0, "100 Hz" },
        { "sample rate middle", sampleRate, 0.5, "2.1 kHz" },
        { "sample rate top", sampleRate, 1.0, "44.1 kHz" },
        { "percent halves to even, down", percentText, 0.125, "12 %" },
        { "percent halves to even, up", percentText, 0.375, "38 %" },
        { "percent full", percentText, 1.0, "100 %" },
        { "percent number only", percentValueText, 0.15, "15" },
    });
}

TEST (FxValueTexts, TwoDecimalsOnlyBelowHundredHertz)
{
    // Position 0.05 is 20 x 1000^0.05, about 28.251 Hz, which separates the two variants.
    const auto twoDecimals = logFreqText (20, 20000, FreqVariant::twoDecimals);
    const auto oneDecimal = logFreqText (20, 20000, FreqVariant::oneDecimal);
    EXPECT_EQ (twoDecimals (0.05), "28.25 Hz");
    EXPECT_EQ (oneDecimal (0.05), "28.2 Hz");
    EXPECT_EQ (twoDecimals (0.3), "158.8 Hz") << "one decimal from 100 Hz on";
}

TEST (FxValueTexts, ExpCurveUsesThePadeForm)
{
    EXPECT_EQ (normalisedExpCurve20 (0.0), 0.0);
    // The exact exponential would give 0.1827440 here, outside the tolerance, so this case also
    // catches a switch to std::exp.
    EXPECT_NEAR (normalisedExpCurve20 (0.5), 0.1827436, 1e-7);
    EXPECT_NEAR (normalisedExpCurve20 (1.0), 0.9989599, 1e-7) << "not the exact 1 of e^(ln 20)";
}

TEST (FxValueTexts, SyncDivisionFollowsSliderAndClockRow)
{
    juce::Slider division;
    // The zero interval keeps fractions such as 7.9 in the slider; a step of 1 would snap it to 8
    // and hide how the text picks its index.
    division.setRange (-1.0, 30.0, 0.0);
    ClockTypeButton2 clock;
    // Built once and called after later changes, so it must read both widgets at call time, and
    // they have to outlive it.
    const auto divisionText = syncDivisionText (division, clock, noteDivisionNames());

    struct Case
    {
        double value;
        float clockIndex;
        const char* expected;
    };
    // The index is the slider value without its fraction, held within the names: 7.9 picks entry
    // 7, "1/1", and 20 stops at the last, "1/64". Clock rows 1 and 2 append T and D.
    for (const auto& c : { Case{ -0.4, 0, "128/1" }, Case{ 20.0, 0, "1/64" }, Case{ 9.0, 0, "1/4" },
                           Case{ 9.0, 1, "1/4T" }, Case{ 9.0, 2, "1/4D" }, Case{ 7.9, 0, "1/1" } })
    {
        division.setValue (c.value, juce::dontSendNotification);
        clock.setSelectedIndex (c.clockIndex);
        // The argument 123.0 has no effect on the result, since the value comes from the slider
        // itself.
        EXPECT_EQ (divisionText (123.0), c.expected) << c.value << " on clock " << c.clockIndex;
    }

    const juce::StringArray nine{ "4/1", "2/1", "1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64" };
    division.setValue (20.0, juce::dontSendNotification);
    clock.setSelectedIndex (0);
    EXPECT_EQ (syncDivisionText (division, clock, nine) (0.0), "1/64") << "limited to the panel's own names";
}
