/*
 * Builds the constant field tables of five filter and equaliser records: biquad, ladder,
 * three-band, vowel and tilt. Each fields() places the shared header rows first and the record's
 * own rows after them, tying a suffix letter to a member together with its range and default where
 * it has them. The tables are compile-time constants, so calling fields() does no setup work. The
 * letters and defaults also appear in FxFieldLimits.cpp under types 15 to 19 and must be kept
 * equal there.
 */
#include "model/FxFilterRecords.h"

FieldTable<BiquadParams> BiquadParams::fields() noexcept
{
    using F = Fields<BiquadParams>;
    using R = BiquadParams;
    // Cutoff and q have a fallback of 0.5 beside first values of 1.0 and 0.0, and the gain has no
    // separate fallback. The limits table for type 15 repeats the first values, so it needs no
    // edit when only a fallback changes.
    static constexpr auto rows =
        joinRows (FxRecordHeader::headerRows<R>(), std::array{
                                                       F::openChoice ('f', &R::filterShape),
                                                       F::knob ('c', &R::cutoff, 1.0f).withFallback (0.5f),
                                                       F::knob ('d', &R::q, 0.0f).withFallback (0.5f),
                                                       F::knob ('e', &R::gain, 0.5f),
                                                   });
    return rows;
}

FieldTable<LadderParams> LadderParams::fields() noexcept
{
    using F = Fields<LadderParams>;
    using R = LadderParams;
    // The two modes are bounded differently. The first is a choice of 3 with default 0, so its
    // indexes are 0..2, while the second is open and states neither a count nor a default here.
    static constexpr auto rows = joinRows (FxRecordHeader::headerRows<R>(), std::array{
                                                                                F::choice ('f', &R::mode, 3, 0),
                                                                                F::openChoice ('g', &R::secondMode),
                                                                                F::unit ('h', &R::smooth, 0.3f),
                                                                                F::knob ('c', &R::cutoff, 1.0f),
                                                                                F::knob ('d', &R::resonance, 0.0f),
                                                                                F::knob ('e', &R::drive, 0.0f),
                                                                            });
    return rows;
}

// The rows run from the high band down to the low one, but the letters run upwards: 'c', 'd' and
// 'e' are the low, mid and high frequencies, and 'f', 'g' and 'h' the gains in the same order. The
// gain letter is thus three after its frequency letter, as 'd' and 'g' are for the mid band.
// Swapping two letters would still compile and would send values to the wrong band.
FieldTable<ThreeBandEqParams> ThreeBandEqParams::fields() noexcept
{
    using F = Fields<ThreeBandEqParams>;
    using R = ThreeBandEqParams;
    static constexpr auto rows = joinRows (FxRecordHeader::headerRows<R>(), std::array{
                                                                                F::unit ('i', &R::highPass, 0.0f),
                                                                                F::unit ('j', &R::lowPass, 1.0f),
                                                                                F::knob ('e', &R::highFreq, 0.5f),
                                                                                F::knob ('h', &R::highGain, 0.5f),
                                                                                F::knob ('d', &R::midFreq, 0.5f),
                                                                                F::knob ('g', &R::midGain, 0.5f),
                                                                                F::knob ('c', &R::lowFreq, 0.5f),
                                                                                F::knob ('f', &R::lowGain, 0.5f),
                                                                            });
    return rows;
}

FieldTable<VowelParams> VowelParams::fields() noexcept
{
    using F = Fields<VowelParams>;
    using R = VowelParams;
    // The voice size gets its count from this row, since the limits table lists type 18 'h' as an
    // open choice without one. The vowel and the three morph vowels cover the same five indexes,
    // written once as the range 0..4 and three times as a count of 5. The morph vowels start at 0,
    // 1 and 3, so a new record already morphs between three different vowels. A change to the
    // number of vowels has to reach all four rows and their twins in the limits table.
    static constexpr auto rows =
        joinRows (FxRecordHeader::headerRows<R>(), std::array{
                                                       F::toggle ('g', &R::morphOn, false),
                                                       // The formant table has one column per voice size and the filter
                                                       // indexes it directly.
                                                       F::tableIndex ('h', &R::voiceSize, numVoiceSizes, 0),
                                                       // The filter itself falls back to the first vowel for any index
                                                       // outside 0..4.
                                                       F::knobIn ('c', &R::vowel, 0.0f, 4.0f, 0.0f),
                                                       F::knob ('d', &R::smooth, 0.5f),
                                                       F::knob ('e', &R::gain, 0.5f),
                                                       F::knob ('f', &R::mix, 1.0f),
                                                       F::knob ('l', &R::morph, 0.0f),
                                                       F::choice ('i', &R::morphVowelA, 5, 0),
                                                       F::choice ('j', &R::morphVowelB, 5, 1),
                                                       F::choice ('k', &R::morphVowelC, 5, 3),
                                                   });
    return rows;
}

FieldTable<TiltEqParams> TiltEqParams::fields() noexcept
{
    using F = Fields<TiltEqParams>;
    using R = TiltEqParams;
    // The high-pass and low-pass start at opposite ends of the 0..1 range, and the three knobs
    // start at its middle. The filter pair sits on 'f' and 'g' here but on 'i' and 'j' in the
    // three-band record, so the letters do not carry over.
    static constexpr auto rows = joinRows (FxRecordHeader::headerRows<R>(), std::array{
                                                                                F::unit ('f', &R::highPass, 0.0f),
                                                                                F::unit ('g', &R::lowPass, 1.0f),
                                                                                F::knob ('c', &R::centre, 0.5f),
                                                                                F::knob ('d', &R::tilt, 0.5f),
                                                                                F::knob ('e', &R::q, 0.5f),
                                                                            });
    return rows;
}
