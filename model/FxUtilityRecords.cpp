/*
 * Lists the stored letters, ranges and initial values of the utility, widener, bass mono and scope
 * records. The first three put the shared track and power rows before their own knobs, while the
 * scope spells out its leading rows itself because its record does not derive from the common
 * header.
 */
#include "model/FxUtilityRecords.h"

FieldTable<UtilParams> UtilParams::fields() noexcept
{
    using F = Fields<UtilParams>;
    using R = UtilParams;
    // Letters 0 and a are already taken by the header rows, so a new field here needs a letter
    // other than those and c to e.
    static constexpr auto rows = joinRows (FxRecordHeader::headerRows<R>(), std::array{
                                                                                F::knob ('c', &R::gain, 0.5f),
                                                                                F::knob ('d', &R::pan, 0.5f),
                                                                                F::knob ('e', &R::width, 0.5f),
                                                                            });
    return rows;
}

FieldTable<HaasParams> HaasParams::fields() noexcept
{
    using F = Fields<HaasParams>;
    using R = HaasParams;
    static constexpr auto rows = joinRows (FxRecordHeader::headerRows<R>(), std::array{
                                                                                F::knob ('c', &R::delay, 0.5f),
                                                                            });
    return rows;
}

FieldTable<BassMonoParams> BassMonoParams::fields() noexcept
{
    using F = Fields<BassMonoParams>;
    using R = BassMonoParams;
    // Both knobs are modulation slots holding a 0 to 1 position, so the 0.5 given for the
    // crossover is a middle position and not a frequency.
    static constexpr auto rows = joinRows (FxRecordHeader::headerRows<R>(), std::array{
                                                                                F::knob ('c', &R::freq, 0.5f),
                                                                                F::knob ('d', &R::bassGain, 0.5f),
                                                                            });
    return rows;
}

FieldTable<ScopeParams> ScopeParams::fields() noexcept
{
    using F = Fields<ScopeParams>;
    using R = ScopeParams;
    // The shared header rows cannot be used, since they point at a track member this record lacks.
    // The two panel-only rows name no member, so the record holds just power and source. The
    // source row gives no number of choices; the engine does the limiting.
    static constexpr auto rows = joinRows (std::array{
        // The unit's CTRL SEQ box stores a track like every unit's; the scope
        // follows none.
        F::panelOnly ('0', RowKind::number, 0.0f, FxRecordHeader::maxTrack, 0.0f),
        F::toggle ('a', &R::power, true),
        F::openChoice ('c', &R::source),
        // The panel's own setting; the engine does not read it.
        F::panelOnly ('d', RowKind::number, 0.0f, 4.0f, 1.0f),
    });
    return rows;
}
