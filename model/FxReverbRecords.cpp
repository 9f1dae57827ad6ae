/*
 * Builds the field tables of the reverbs: which letter selects which member, with its range and
 * initial value. The common rows come from one template, and the modulated and tremolo records
 * append their own letters to them. A derived record is initialised twice, first by the base
 * constructor from the base table, then by its own constructor from the longer one, so the longer
 * table's values are the ones that stay.
 */
#include "model/FxReverbRecords.h"

namespace
{
    // The rows every reverb shares.
    template <typename Record> constexpr auto reverbRows() noexcept
    {
        using F = Fields<Record>;
        using B = ReverbParamsBase;

        // The knob rows point at modulation slots, while the two duck rows point at plain floats,
        // so ducking takes no modulation. Letters m to r are left to the derived tables; a common
        // row using one of them would clash there.
        return joinRows (FxRecordHeader::headerRows<Record>(), std::array{
                                                                   F::knob ('c', &B::preDelay, 0.0f),
                                                                   F::knob ('d', &B::hiDamp, 0.5f),
                                                                   F::knob ('e', &B::gain, 0.5f),
                                                                   F::knob ('f', &B::highPass, 0.0f),
                                                                   F::knob ('g', &B::lowPass, 1.0f),
                                                                   F::knob ('h', &B::mix, 0.3f),
                                                                   F::knob ('i', &B::decay, 0.35f),
                                                                   F::unit ('k', &B::duckAmount, 0.0f),
                                                                   F::unit ('l', &B::duckRelease, 0.5f),
                                                               });
    }
} // namespace

// Plain reverbs use this table through the inherited applyProperty. Neither function is virtual,
// so a property applied through a base reference to a modulated or tremolo record also looks here
// and does not find that record's own letters.
FieldTable<ReverbParamsBase> ReverbParamsBase::fields() noexcept
{
    static constexpr auto rows = reverbRows<ReverbParamsBase>();
    return rows;
}

FieldTable<ModVerbParams> ModVerbParams::fields() noexcept
{
    using F = Fields<ModVerbParams>;
    using R = ModVerbParams;
    // The position row names no number of choices, unlike a choice row, so no upper limit can be
    // read from it here.
    static constexpr auto rows = joinRows (reverbRows<R>(), std::array{
                                                                F::openChoice ('m', &R::modPosition),
                                                                F::knob ('n', &R::modRate, 0.3f),
                                                                F::knob ('o', &R::modDepth, 0.3f),
                                                            });
    return rows;
}

FieldTable<TremVerbParams> TremVerbParams::fields() noexcept
{
    using F = Fields<TremVerbParams>;
    using R = TremVerbParams;
    // The synced and the free rate have separate rows, so switching sync overwrites neither. The
    // synced one is an index from 0 to 8: nine steps fit 4/1 halved down to 1/64, which puts the
    // initial 4 at 1/4.
    static constexpr auto rows = joinRows (reverbRows<R>(), std::array{
                                                                F::openChoice ('m', &R::tremPosition),
                                                                F::toggle ('q', &R::sync, false),
                                                                F::choice ('r', &R::noteKind, noteKinds, 0),
                                                                F::knobIn ('p', &R::syncedRate, 0.0f, 8.0f, 4.0f),
                                                                F::knob ('n', &R::rate, 0.5f),
                                                                F::knob ('o', &R::depth, 0.5f),
                                                            });
    return rows;
}
