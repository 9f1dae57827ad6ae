/*
 * Builds the row tables that tie the property letters of the delay and modulation effects to the
 * members of their records. A row holds a letter, a target member, a range or number of choices
 * and a start value, and some rows carry a second value for a fresh panel. A record's constructor
 * runs its table over the new object, and later property changes are limited by the same rows. The
 * delays extend one shared set of rows and the flanger, band-pass flanger and phaser another,
 * while the remaining effects start from the header rows alone. Since a letter is the key, it may
 * stand for only one setting within a record.
 */
#include "model/FxDelayModRecords.h"

namespace
{
    // The rows every delay shares; the multi-tap delay centres its L/R offset
    // elsewhere.
    template <typename Record> constexpr auto delayRows (float lrOffsetInitial) noexcept
    {
        using F = Fields<Record>;
        using D = DelayParamsBase;

        // A fresh delay's panel puts the low-pass, the feedback and the input
        // elsewhere than the record's start.
        return withFreshValues (joinRows (FxRecordHeader::headerRows<Record>(),
                                          std::array{
                                              F::toggle ('d', &D::pingPong, false),
                                              F::toggle ('e', &D::swap, false),
                                              F::toggle ('n', &D::crossFeedback, false),
                                              F::toggle ('o', &D::invertFeedback, false),
                                              F::toggle ('A', &D::reverse, false),
                                              F::toggle ('h', &D::tempoSync, true),
                                              F::choice ('i', &D::noteKind, FxRecordHeader::noteKinds, 2),
                                              F::knobIn ('j', &D::syncedTime, 0.0f, 7.0f, 4.0f),
                                              F::knob ('k', &D::time, 0.5f),
                                              F::knob ('c', &D::lrOffset, lrOffsetInitial),
                                              F::knob ('l', &D::feedback, 0.5f),
                                              F::knob ('f', &D::highPass, 0.0f),
                                              F::knob ('g', &D::lowPass, 1.0f),
                                              F::knob ('m', &D::mix, 0.3f),
                                              F::knob ('u', &D::input, 0.9f),
                                              F::unit ('w', &D::duckAmount, 0.0f),
                                              F::unit ('x', &D::duckRelease, 0.5f),
                                          }),
                                { { 'g', 0.8616f }, { 'l', 0.4166667f }, { 'u', 0.91f } });
    }

    // The rows the flanger, the band-pass flanger and the phaser share (their
    // mode letter i differs in range, so each lists its own).
    template <typename Record>
    constexpr auto sweepRows (float rateInitial, float rateFresh, float mixInitial, float mixFresh) noexcept
    {
        using F = Fields<Record>;
        using S = SweepFxParams;

        // A fresh unit's synced rate is "1/8"; its rate and mix are the fresh
        // values given.
        return withFreshValues (joinRows (FxRecordHeader::headerRows<Record>(),
                                          std::array{
                                              F::toggle ('k', &S::invert, false),
                                              F::toggle ('l', &S::tempoSync, false),
                                              F::choice ('m', &S::noteKind, FxRecordHeader::noteKinds, 0),
                                              F::knobIn ('n', &S::syncedRate, 0.0f, 13.0f, 0.0f),
                                              F::knob ('c', &S::rate, rateInitial),
                                              F::knob ('h', &S::mix, mixInitial),
                                          }),
                                { { 'n', 8.0f }, { 'c', rateFresh }, { 'h', mixFresh } });
    }
} // namespace

// This delay adds no settings of its own, so the shared rows are its whole table. A row added to
// delayRows appears here and in the five other delays at once.
FieldTable<SmpDlParams> SmpDlParams::fields() noexcept
{
    // The template argument must be the concrete record, because the table is applied to that
    // type; the pointers to DelayParamsBase members convert to it implicitly. An offset of 0.5
    // starts both channels with the same time.
    static constexpr auto rows = delayRows<SmpDlParams> (0.5f);
    // The rows are a static constant, so they outlive the call and need no set-up at run time,
    // which matters because the record constructors come through here.
    return rows;
}

// Adds the pitch shifter to the shared delay rows. Its letters p to t and y are ones that
// delayRows leaves free; reusing a shared letter such as m would give the mix and a shifter
// setting the same property name.
FieldTable<GrnDlParams> GrnDlParams::fields() noexcept
{
    using F = Fields<GrnDlParams>;
    using R = GrnDlParams;
    // The pitch is held in semitones rather than as a 0..1 position, so 0 is its unshifted centre
    // and a property value of 15 is limited to 12. The fine knob is a position instead, with its
    // centre at 0.5. The shifter position has two choices, 0 for the output and 1 for inside the
    // feedback, and starts on the output.
    static constexpr auto rows = joinRows (delayRows<R> (0.5f), std::array{
                                                                    F::toggle ('t', &R::shifterOn, true),
                                                                    F::choice ('y', &R::shifterPosition, 2, 0),
                                                                    F::knobIn ('p', &R::pitch, -12.0f, 12.0f, 0.0f),
                                                                    F::knob ('q', &R::fine, 0.5f),
                                                                    F::knob ('r', &R::grainLength, 0.5f),
                                                                    F::knob ('s', &R::pitchRandom, 0.0f),
                                                                });
    return rows;
}

// Adds the resonator to the shared delay rows. The letters p to t are used by the grain delay too,
// but for other settings, so a letter can be read only together with its effect type.
FieldTable<ResoDlParams> ResoDlParams::fields() noexcept
{
    using F = Fields<ResoDlParams>;
    using R = ResoDlParams;
    // The note is a semitone number from 0 to 72, a span of six octaves, and starts at 36, three
    // octaves above the bottom. A value of 80 is limited to 72.
    static constexpr auto rows = joinRows (delayRows<R> (0.5f), std::array{
                                                                    F::toggle ('t', &R::resonatorOn, true),
                                                                    F::knobIn ('p', &R::note, 0.0f, 72.0f, 36.0f),
                                                                    F::knob ('q', &R::fine, 0.5f),
                                                                    F::knob ('r', &R::decay, 0.5f),
                                                                    F::knob ('s', &R::colour, 0.8f),
                                                                });
    return rows;
}

// The panel also writes a fourth knob (s) that this delay does not use.
FieldTable<ModDlParams> ModDlParams::fields() noexcept
{
    using F = Fields<ModDlParams>;
    using R = ModDlParams;
    // The row for s has a range and a value but no member pointer, so nothing in the record
    // receives it. Keeping the row still gives that letter its 0..1 limits; without it the letter
    // would count as unknown and only be checked for being finite.
    static constexpr auto rows = joinRows (delayRows<R> (0.5f), std::array{
                                                                    F::knob ('p', &R::rate, 0.367313f),
                                                                    F::knob ('q', &R::depth, 0.5f),
                                                                    F::knob ('r', &R::stereo, 0.5f),
                                                                    F::panelOnly ('s', RowKind::knob, 0.0f, 1.0f, 0.8f),
                                                                });
    return rows;
}

// Adds a single knob to the shared delay rows. The ducking, filter, sync and feedback settings all
// come from delayRows.
FieldTable<MTapDlParams> MTapDlParams::fields() noexcept
{
    using F = Fields<MTapDlParams>;
    using R = MTapDlParams;
    // The 0.59 becomes the start value of the shared row c. As 0.5 means equal times, this delay
    // starts with its two channels slightly apart, unlike the other delays, which pass 0.5.
    static constexpr auto rows = joinRows (delayRows<R> (0.59f), std::array{
                                                                     F::knob ('p', &R::timeSpread, 0.1f),
                                                                 });
    return rows;
}

// Adds the band-pass settings to the shared delay rows, whose own high-pass (f) and low-pass (g)
// remain separate settings. The record's display member has no row: the engine publishes it, and
// no property writes it.
FieldTable<FilterDlParams> FilterDlParams::fields() noexcept
{
    using F = Fields<FilterDlParams>;
    using R = FilterDlParams;
    // The number inside knob is the record's start value, and withFallback attaches a second one.
    // The width, for example, starts at 0.5 and carries 0.905 beside it, so changing one number
    // leaves the other as it is.
    static constexpr auto rows =
        joinRows (delayRows<R> (0.5f), std::array{
                                           F::knob ('p', &R::frequency, 0.5253f),
                                           F::knob ('q', &R::width, 0.5f).withFallback (0.905f),
                                           F::knob ('r', &R::outGain, 0.0f).withFallback (0.5f),
                                       });
    return rows;
}

//==============================================================================
FieldTable<ChorusParams> ChorusParams::fields() noexcept
{
    using F = Fields<ChorusParams>;
    using R = ChorusParams;
    // The kind of row has to suit the member: unit rows write a plain atomic float such as
    // highPass, knob rows write an FxModSlot such as rate. The waveform member has no row here and
    // therefore keeps the 0 from its declaration.
    static constexpr auto rows =
        joinRows (FxRecordHeader::headerRows<R>(),
                  std::array{
                      F::unit ('j', &R::highPass, 0.1033f),
                      F::unit ('l', &R::lowPass, 0.96731f),
                      F::toggle ('k', &R::invert, false),
                      // The panel's waveform choice; the record does not take it.
                      F::panelOnly ('i', RowKind::choice, 0.0f, FieldLimits::maxOpenChoice, 0.0f),
                      F::knob ('c', &R::rate, 0.5f).withFallback (0.738f),
                      F::knob ('d', &R::delay, 0.5f).withFallback (0.25f),
                      F::knob ('e', &R::depth, 0.5f).withFallback (0.4f),
                      F::knob ('f', &R::feedback, 0.0f),
                      F::knob ('g', &R::stereo, 1.0f),
                      F::knob ('h', &R::mix, 0.5f).withFallback (1.0f),
                  });
    return rows;
}

// Has one depth per voice (c, d, e) and a single rate on f. In the chorus c is the rate and f the
// feedback, so rows cannot be copied between the two without checking their letters.
FieldTable<TriChorusParams> TriChorusParams::fields() noexcept
{
    using F = Fields<TriChorusParams>;
    using R = TriChorusParams;
    // The filter positions j and l have a single value, while the rate (0.5 and 0.7) and the mix
    // (0.5 and 1.0) carry a separate fallback.
    static constexpr auto rows =
        joinRows (FxRecordHeader::headerRows<R>(), std::array{
                                                       F::unit ('j', &R::highPass, 0.234f),
                                                       F::unit ('l', &R::lowPass, 0.674f),
                                                       F::knob ('c', &R::leftDepth, 0.5f),
                                                       F::knob ('d', &R::centreDepth, 0.5f),
                                                       F::knob ('e', &R::rightDepth, 0.5f),
                                                       F::knob ('f', &R::rate, 0.5f).withFallback (0.7f),
                                                       F::knob ('g', &R::stereo, 1.0f),
                                                       F::knob ('h', &R::mix, 0.5f).withFallback (1.0f),
                                                   });
    return rows;
}

// The low-pass sits on k here, not on l as in both choruses, and there is no mix row; the last
// knob is an output gain.
FieldTable<VibratoParams> VibratoParams::fields() noexcept
{
    using F = Fields<VibratoParams>;
    using R = VibratoParams;
    // The filters start at the same positions as the chorus filters, but their fallbacks are the
    // two ends of the range, 0 for the high-pass and 1 for the low-pass.
    static constexpr auto rows =
        joinRows (FxRecordHeader::headerRows<R>(), std::array{
                                                       F::unit ('j', &R::highPass, 0.1033f).withFallback (0.0f),
                                                       F::unit ('k', &R::lowPass, 0.96731f).withFallback (1.0f),
                                                       F::knob ('c', &R::rate, 0.5f),
                                                       F::knob ('d', &R::depth, 0.35f),
                                                       F::knob ('e', &R::stereo, 0.0f),
                                                       F::knob ('f', &R::gain, 0.5f),
                                                   });
    return rows;
}

// Builds on sweepRows, which already takes the letters k, l, m, n, c and h, so the rows added here
// keep to i, j and d to g.
FieldTable<FlangerParams> FlangerParams::fields() noexcept
{
    using F = Fields<FlangerParams>;
    using R = FlangerParams;
    // The arguments go in pairs, start value before fresh value: the rate is 0.2 and 0.3, the mix
    // 0.5 and 1.0. The mode has the indices 0 (sine) and 1 (triangle); it starts at 0, and its
    // fallback of 1.0 is the triangle.
    static constexpr auto rows = joinRows (sweepRows<R> (0.2f, 0.3f, 0.5f, 1.0f),
                                           std::array{
                                               F::tableIndex ('i', &R::mode, numWaveforms, 0).withFallback (1.0f),
                                               F::unit ('j', &R::highPass, 0.0f).withFallback (0.2f),
                                               F::knob ('d', &R::delay, 0.25f).withFallback (0.5f),
                                               F::knob ('e', &R::depth, 0.5f).withFallback (0.9f),
                                               F::knob ('f', &R::feedback, 0.6f).withFallback (0.7f),
                                               F::knob ('g', &R::stereo, 0.3f).withFallback (0.0f),
                                           });
    return rows;
}

FieldTable<BbpFlangerParams> BbpFlangerParams::fields() noexcept
{
    using F = Fields<BbpFlangerParams>;
    using R = BbpFlangerParams;
    // Both pairs hold equal numbers, so the rate (0.2) and the mix (0.5) have the same start and
    // fresh value. With no delay knob, the letters d to f mean depth, feedback and stereo, one
    // place earlier than in the flanger, and g is the gain.
    static constexpr auto rows = joinRows (sweepRows<R> (0.2f, 0.2f, 0.5f, 0.5f),
                                           std::array{
                                               // The direction only tells 0 (rising) from anything else (falling).
                                               F::openChoice ('i', &R::mode),
                                               F::unit ('j', &R::highPass, 0.0f),
                                               F::knob ('d', &R::depth, 0.5f),
                                               F::knob ('e', &R::feedback, 0.7f),
                                               F::knob ('f', &R::stereo, 0.0f),
                                               F::knob ('g', &R::gain, 0.5f),
                                           });
    return rows;
}

// For effect type 12 the property "F_C5_d2" has the letter d and so reaches the centre row below;
// the same letter in a flanger would set its delay.
FieldTable<PhaserParams> PhaserParams::fields() noexcept
{
    using F = Fields<PhaserParams>;
    using R = PhaserParams;
    // The stage choice is an index and not a stage count: 0 gives 2 x 0 + 4 = 4 stages and the
    // highest index, 4, gives 12. A further choice needs numStageChoices raised along with
    // whatever the engine sizes by it.
    static constexpr auto rows =
        joinRows (sweepRows<R> (0.4f, 0.41f, 1.0f, 1.0f), std::array{
                                                              F::tableIndex ('i', &R::mode, numWaveforms, 0),
                                                              F::tableIndex ('j', &R::stageChoice, numStageChoices, 0),
                                                              F::knob ('d', &R::centre, 0.481f),
                                                              F::knob ('e', &R::depth, 0.5f).withFallback (0.8f),
                                                              F::knob ('f', &R::feedback, 0.4f).withFallback (0.15f),
                                                              F::knob ('g', &R::stereo, 0.1f).withFallback (0.0f),
                                                          });
    return rows;
}

// Uses the header rows directly, as this effect has no LFO and no tempo sync; i, j and k are plain
// switches here.
FieldTable<DualCombParams> DualCombParams::fields() noexcept
{
    using F = Fields<DualCombParams>;
    using R = DualCombParams;
    // The second comb's delay starts at 0.0 but has the fallback 0.3, the value at which the first
    // comb starts.
    static constexpr auto rows =
        joinRows (FxRecordHeader::headerRows<R>(), std::array{
                                                       F::toggle ('i', &R::longA, false),
                                                       F::toggle ('j', &R::longB, false),
                                                       F::toggle ('k', &R::crossFeedback, false),
                                                       F::knob ('c', &R::delayA, 0.3f),
                                                       F::knob ('d', &R::delayB, 0.0f).withFallback (0.3f),
                                                       F::knob ('e', &R::feedback, 0.5f),
                                                       F::knob ('f', &R::tone, 0.5f),
                                                       F::knob ('g', &R::gain, 0.5f),
                                                       F::knob ('h', &R::mix, 0.5f),
                                                   });
    return rows;
}

// Has its own sync rows instead of sweepRows, because its letters and its synced range (0 to 8
// rather than 0 to 13) differ. The blockProcessed flag has no row, as it is a signal from the
// engine to the panel and not a setting.
FieldTable<TrePanParams> TrePanParams::fields() noexcept
{
    using F = Fields<TrePanParams>;
    using R = TrePanParams;
    // Sync starts switched on, so a new record takes its speed from k and j, and the free rate on
    // c counts only once i is off. The synced rate starts at 4, the middle of 0 to 8. The four
    // waveforms have the indices 0 to 3.
    static constexpr auto rows =
        joinRows (FxRecordHeader::headerRows<R>(), std::array{
                                                       F::toggle ('i', &R::tempoSync, true),
                                                       F::choice ('j', &R::noteKind, noteKinds, 0),
                                                       F::tableIndex ('h', &R::waveform, numWaveforms, 0),
                                                       F::knob ('c', &R::rate, 0.5f),
                                                       F::knobIn ('k', &R::syncedRate, 0.0f, 8.0f, 4.0f),
                                                       F::knob ('d', &R::depth, 1.0f),
                                                       F::knob ('e', &R::startPhase, 0.0f),
                                                       F::knob ('g', &R::shape, 0.0f),
                                                       F::knob ('f', &R::lrOffset, 0.0f),
                                                       F::knob ('l', &R::gain, 0.5f),
                                                   });
    return rows;
}
