/*
 * Pins the text shown for knob positions of effect units by listing sample points with the exact
 * string expected. Formatters that need bounds, letters or a table are built first in the test
 * body, while plain ones such as tiltQText go straight into the list that expectTexts is given.
 * Inputs are mostly knob positions from 0 to 1, but the vowel text takes an index and semitoneText
 * takes semitones. Spacing before the unit counts as part of the result, so "0dB" and "12 dB" are
 * both deliberate spellings here.
 */
#include "gui/fxpanels/FxUnitValueTexts.h"

#include "TextCases.h"

#include <gtest/gtest.h>

using namespace FxValueTexts;
using nqtest::expectTexts;

TEST (FxUnitValueTexts, TiltAndFormantTextsAtTheirSamplePoints)
{
    // The form picks the end that reads OFF: the bottom for a high-pass, the top for a low-pass.
    // In between the scale is logarithmic, so the middle is the geometric mean: sqrt(20 x 1000.1)
    // = 141.4, shown as "141Hz".
    const auto tiltHighPass = cutoffOffText (CutoffForm::highPass, 20.0, 1000.1);
    // The middle works out at about 3240.7 Hz, so the expected "3240Hz" holds only while the
    // fraction is dropped; rounding would give 3241.
    const auto tiltLowPass = cutoffOffText (CutoffForm::lowPass, 500.1, 21000.0);
    const auto vowels = vowelLetterText ({ "A", "E", "I", "O", "U" });

    // The tilt amount is a distance from the centre, 24 x |x - 0.5|, so 0.25 and 0.75 both read 6
    // dB. signedDbText keeps the direction: 20 x (0.75 - 0.5) gives +5. A vowel index outside the
    // five letters takes the nearest end.
    expectTexts ({
        { "tilt centre bottom, two decimals below 100 Hz", tiltCenterText, 0.0, "30.05 Hz" },
        { "tilt centre middle", tiltCenterText, 0.5, "600.5 Hz" },
        { "tilt centre top stays in Hz", tiltCenterText, 1.0, "12000.1 Hz" },
        { "tilt amount centre", tiltAmountText, 0.5, "0dB" },
        { "tilt amount top", tiltAmountText, 1.0, "12 dB" },
        { "tilt amount bottom has no sign", tiltAmountText, 0.0, "12 dB" },
        { "tilt amount below", tiltAmountText, 0.25, "6 dB" },
        { "tilt amount above", tiltAmountText, 0.75, "6 dB" },
        { "tilt Q bottom", tiltQText, 0.0, "0.38" },
        { "tilt Q middle", tiltQText, 0.5, "0.64" },
        { "tilt Q top", tiltQText, 1.0, "0.9" },
        { "tilt HP off", tiltHighPass, 0.0, "OFF" },
        { "tilt HP middle", tiltHighPass, 0.5, "141Hz" },
        { "tilt LP middle", tiltLowPass, 0.5, "3240Hz" },
        { "tilt LP off", tiltLowPass, 1.0, "OFF" },
        { "tilt LP bottom is no word", tiltLowPass, 0.0, "500Hz" },
        { "vowel", vowels, 2.0, "I" },
        { "vowel past the top", vowels, 9.0, "U" },
        { "vowel past the bottom", vowels, -1.0, "A" },
        { "formant gain centre", signedDbText, 0.5, "0 dB" },
        { "formant gain above", signedDbText, 0.75, "+5 dB" },
        { "formant gain bottom", signedDbText, 0.0, "-10 dB" },
    });
}

TEST (FxUnitValueTexts, RingPitchAndShifterTextsAtTheirSamplePoints)
{
    juce::dsp::LookupTableTransform<double> ringTable;
    // The table has to be filled before any text is read through it.
    initialiseRingFreqTable (ringTable);
    const auto ring = ringFreqText (ringTable);

    // A pure log curve from 1 Hz to 10 kHz would read 100 Hz in the middle; the table gives 115.2
    // Hz, so replacing it with a direct formula changes the texts. The shifter is curved around
    // its centre too: halfway up gives 183.7 Hz, not 500. The grain size is linear, and its
    // middle, 77.5, goes to the even 78.
    expectTexts ({
        { "ring freq bottom", ring, 0.0, "1 Hz" },
        { "ring freq middle, interpolated", ring, 0.5, "115.2 Hz" },
        { "ring freq three quarters", ring, 0.75, "1.07 kHz" },
        { "ring freq top", ring, 1.0, "10 kHz" },
        { "ring freq beyond the table", ring, 1.5, "10 kHz" },
        { "ring offset below", bipolarValueText, 0.25, "-50" },
        { "ring offset centre", bipolarValueText, 0.5, "0" },
        { "ring offset above", bipolarValueText, 0.75, "+50" },
        { "tune down", semitoneText, -3.0, "-3 st" },
        { "tune centre", semitoneText, 0.0, "0 st" },
        { "tune up", semitoneText, 7.0, "+7 st" },
        { "fine centre", fineTuneText, 0.5, "0 ct" },
        { "fine above", fineTuneText, 0.75, "+25 ct" },
        { "fine 0.73", fineTuneText, 0.73, "+23 ct" },
        { "fine 0.2", fineTuneText, 0.2, "-30 ct" },
        { "grain middle rounds half to even", grainSizeText, 0.5, "78 ms" },
        { "grain bottom", grainSizeText, 0.0, "5 ms" },
        { "grain top", grainSizeText, 1.0, "150 ms" },
        { "shift centre", shiftFreqText, 0.5, "0 Hz" },
        { "shift up", shiftFreqText, 0.75, "+183.7Hz" },
        { "shift down", shiftFreqText, 0.25, "-183.7Hz" },
        { "shift top", shiftFreqText, 1.0, "+1kHz" },
        { "shift bottom", shiftFreqText, 0.0, "-1kHz" },
        { "shift small, two decimals", shiftFreqText, 0.51, "+4.25Hz" },
        { "shift fine centre", shiftFineText, 0.5, "0 Hz" },
        { "shift fine up", shiftFineText, 0.75, "+25 Hz" },
        { "shift fine bottom", shiftFineText, 0.0, "-50 Hz" },
        { "offset centre", offsetPercentText, 0.5, "0 %" },
        { "offset up", offsetPercentText, 0.75, "+15 %" },
        { "offset bottom", offsetPercentText, 0.0, "-30 %" },
    });
}

TEST (FxUnitValueTexts, DriveTextsAtTheirSamplePoints)
{
    const auto sampleRate = lofiSampleRateText();
    const auto clipHighPass = cutoffOffText (CutoffForm::highPass, 20.0, 1500.1);
    // The low-pass turns to OFF only at exactly 1.0: a position 1e-9 lower is still a frequency
    // just under 21000 and is cut to 20999.
    const auto clipLowPass = cutoffOffText (CutoffForm::lowPass, 100.1, 21000.0);
    // Inverts the curve 100 x 441.01^x for 999.95 Hz. Cutting to one decimal keeps this at "999.9
    // Hz", where rounding would carry it to 1000 and into the kHz form.
    const auto justBelowOneKilohertz = std::log (9.9995) / std::log (441.01);

    // The bit texts fit 1 + 15.5 x, cut to a whole number: the middle is 8.75 and reads 8, and 16
    // begins at 15 / 15.5, so a hair below that still reads 15.
    expectTexts ({
        { "sample rate bottom", sampleRate, 0.0, "100 Hz" },
        { "sample rate just below 1 kHz", sampleRate, justBelowOneKilohertz, "999.9 Hz" },
        { "sample rate middle", sampleRate, 0.5, "2.1 kHz" },
        { "sample rate top", sampleRate, 1.0, "44.1 kHz" },
        { "bits bottom", bitText, 0.0, "1 Bit" },
        { "bits middle", bitText, 0.5, "8 Bit" },
        { "bits top", bitText, 1.0, "16 Bit" },
        { "bits last step but one", bitText, 15.0 / 15.5 - 1e-9, "15 Bit" },
        { "clipper HP off", clipHighPass, 0.0, "OFF" },
        { "clipper HP one decimal", clipHighPass, 0.1, "30.7Hz" },
        { "clipper HP whole Hz", clipHighPass, 0.5, "173Hz" },
        { "clipper LP just below the top", clipLowPass, 1.0 - 1e-9, "20999Hz" },
        { "clipper LP off", clipLowPass, 1.0, "OFF" },
        { "clipper drive top", driveDbText, 1.0, "12 dB" },
        { "clipper drive middle", driveDbText, 0.5, "6 dB" },
        { "output gain centre", outputGainText, 0.5, "0 dB" },
        { "output gain up", outputGainText, 0.75, "+6 dB" },
        { "output gain bottom", outputGainText, 0.0, "-12 dB" },
        { "tone centre has no sign", signedDbText, 0.5, "0 dB" },
        { "tone top", signedDbText, 1.0, "+10 dB" },
        { "tone bottom", signedDbText, 0.0, "-10 dB" },
        { "overdrive drive", percentValueText, 0.5, "50" },
    });
}
