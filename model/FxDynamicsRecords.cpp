/*
 * Builds the constant field tables of the compressor, gate, envelope shaper and limiter records.
 * Each fields() joins the shared header rows with the record's own, and the result serves the
 * constructor, which initialises the new record from it. FxFieldLimits.cpp holds the same letters
 * and starting values under types 27 to 30, so the two places have to be edited together.
 */
#include "model/FxDynamicsRecords.h"

// The meter has no row because it carries data from the engine to the panel. Attack and release
// are plain floats and use unit rows, while the four modulatable slots use knob rows.
FieldTable<CompParams> CompParams::fields() noexcept
{
    using F = Fields<CompParams>;
    using R = CompParams;
    static constexpr auto rows = joinRows (FxRecordHeader::headerRows<R>(), std::array{
                                                                                F::toggle ('i', &R::autoMakeup, false),
                                                                                F::knob ('c', &R::threshold, 0.8728f),
                                                                                F::knob ('d', &R::ratio, 0.552f),
                                                                                F::knob ('e', &R::outGain, 0.5f),
                                                                                F::knob ('f', &R::mix, 1.0f),
                                                                                F::unit ('g', &R::attack, 0.15f),
                                                                                F::unit ('h', &R::release, 0.43f),
                                                                            });
    return rows;
}

// Shares member names with the compressor but not letters: attack is 'e' here and 'g' there, so
// rows cannot be copied across unchanged.
FieldTable<GateParams> GateParams::fields() noexcept
{
    using F = Fields<GateParams>;
    using R = GateParams;
    static constexpr auto rows = joinRows (FxRecordHeader::headerRows<R>(), std::array{
                                                                                F::knob ('c', &R::threshold, 0.5f),
                                                                                F::knob ('d', &R::ratio, 0.5f),
                                                                                F::unit ('e', &R::attack, 0.03f),
                                                                                F::unit ('f', &R::release, 0.5f),
                                                                            });
    return rows;
}

// Attack is a modulation slot in this record, hence a knob row, unlike the plain float of the same
// name in the compressor and the gate.
FieldTable<EnvShaperParams> EnvShaperParams::fields() noexcept
{
    using F = Fields<EnvShaperParams>;
    using R = EnvShaperParams;
    static constexpr auto rows = joinRows (FxRecordHeader::headerRows<R>(), std::array{
                                                                                F::knob ('c', &R::attack, 0.5f),
                                                                                F::knob ('d', &R::sustain, 0.5f),
                                                                                F::knob ('e', &R::mix, 1.0f),
                                                                            });
    return rows;
}

FieldTable<LimiterParams> LimiterParams::fields() noexcept
{
    using F = Fields<LimiterParams>;
    using R = LimiterParams;
    // The rows follow the member order, not the alphabet, so 'e' for release comes before 'd' for
    // input gain. Threshold and release have fallbacks apart from their first values, 0.84 against
    // 0.96138 and 0.7 against 0.5; the limits table repeats the first values.
    static constexpr auto rows =
        joinRows (FxRecordHeader::headerRows<R>(), std::array{
                                                       F::knob ('c', &R::threshold, 0.96138f).withFallback (0.84f),
                                                       F::knob ('e', &R::release, 0.5f).withFallback (0.7f),
                                                       F::knob ('d', &R::inGain, 0.5f),
                                                   });
    return rows;
}
