/*
 * Builds the constant field tables of six drive effect records, where each row ties a suffix
 * letter to a member and, except for the modes, gives it a starting value. A record's constructor
 * calls fields() and runs the table's initialise on itself, while later property writes go through
 * storeField in applyProperty. The clipper and the wavefolder take their common rows from one
 * template, and the other four list their own after the shared header rows. FxFieldLimits.cpp
 * repeats the letters and starting values under types 20 to 24 and 42, so a change here needs the
 * same change there.
 */
#include "model/FxDriveRecords.h"

// The modes are handed on to the engines, which read them through their own tables.

namespace
{
    // The clipper's filters and knobs, which the wavefolder shares.
    template <typename Record> constexpr auto clipperLayoutRows() noexcept
    {
        using F = Fields<Record>;
        // This is a template because the two records are unrelated structs, so the member pointers
        // must be formed separately for each. The letter 'h' is left out on purpose: the clipper
        // keeps an int mode there, but the wavefolder has no such member and a row for it would
        // not compile.
        return joinRows (FxRecordHeader::headerRows<Record>(), std::array{
                                                                   F::unit ('f', &Record::highPass, 0.0f),
                                                                   F::unit ('g', &Record::lowPass, 1.0f),
                                                                   F::knob ('c', &Record::drive, 0.0f),
                                                                   F::knob ('d', &Record::gain, 0.5f),
                                                                   F::knob ('e', &Record::mix, 1.0f),
                                                               });
    }
} // namespace

// The three readout members have no rows, so their in-class initialisers alone give them their
// first values. They carry data from the engine to the panel and are not properties.
FieldTable<LofiParams> LofiParams::fields() noexcept
{
    using F = Fields<LofiParams>;
    using R = LofiParams;
    // The array's type is deduced from its elements, so rows for int, float and slot members must
    // all have one common row type. Being static constexpr, the rows are built at compile time and
    // outlive the call.
    static constexpr auto rows = joinRows (FxRecordHeader::headerRows<R>(), std::array{
                                                                                F::openChoice ('i', &R::mode),
                                                                                F::unit ('g', &R::highPass, 0.0f),
                                                                                F::unit ('h', &R::lowPass, 1.0f),
                                                                                F::knob ('c', &R::sampleRate, 1.0f),
                                                                                F::knob ('d', &R::bitDepth, 1.0f),
                                                                                F::knob ('e', &R::quality, 1.0f),
                                                                                F::knob ('f', &R::mix, 1.0f),
                                                                            });
    return rows;
}

// Adds the mode to the shared rows under 'h', a letter those rows leave free.
FieldTable<ClipperParams> ClipperParams::fields() noexcept
{
    using F = Fields<ClipperParams>;
    using R = ClipperParams;
    static constexpr auto rows = joinRows (clipperLayoutRows<R>(), std::array{ F::openChoice ('h', &R::mode) });
    return rows;
}

// A letter has meaning only within its own record: 'f' is the mode here, the mix in the lo-fi
// record and the high-pass in the clipper.
FieldTable<OdDistParams> OdDistParams::fields() noexcept
{
    using F = Fields<OdDistParams>;
    using R = OdDistParams;
    static constexpr auto rows = joinRows (FxRecordHeader::headerRows<R>(), std::array{
                                                                                F::openChoice ('f', &R::mode),
                                                                                F::unit ('j', &R::lowGain, 0.5f),
                                                                                F::unit ('k', &R::midGain, 0.5f),
                                                                                F::unit ('l', &R::highGain, 0.5f),
                                                                                F::knob ('c', &R::drive, 0.0f),
                                                                                F::knob ('d', &R::gain, 0.5f),
                                                                                F::knob ('e', &R::mix, 1.0f),
                                                                            });
    return rows;
}

FieldTable<WavefolderParams> WavefolderParams::fields() noexcept
{
    static constexpr auto rows = clipperLayoutRows<WavefolderParams>();
    return rows;
}

FieldTable<PulseModParams> PulseModParams::fields() noexcept
{
    using F = Fields<PulseModParams>;
    using R = PulseModParams;
    // The starting value and the fallback are separate numbers, so changing one leaves the other
    // alone. The high-pass, for example, has 0.0 as its first value and 0.1033 as its fallback,
    // and the limits table repeats only the 0.0.
    static constexpr auto rows =
        joinRows (FxRecordHeader::headerRows<R>(), std::array{
                                                       F::openChoice ('i', &R::mode),
                                                       F::unit ('j', &R::highPass, 0.0f).withFallback (0.1033f),
                                                       F::unit ('k', &R::lowPass, 1.0f).withFallback (0.96731f),
                                                       F::knob ('c', &R::pulseWidth, 0.5f),
                                                       F::knob ('d', &R::train, 0.5f),
                                                       F::knob ('e', &R::amp, 0.8f),
                                                       F::knob ('f', &R::gain, 0.5f),
                                                       F::knob ('g', &R::mix, 1.0f),
                                                   });
    return rows;
}

// This record has slots only, with no mode and no plain float. Frequency and mix carry fallbacks
// that differ from their first values, 0.5 against 0.3 and 1.0 against 0.5.
FieldTable<RingModParams> RingModParams::fields() noexcept
{
    using F = Fields<RingModParams>;
    using R = RingModParams;
    static constexpr auto rows =
        joinRows (FxRecordHeader::headerRows<R>(), std::array{
                                                       F::knob ('c', &R::freq, 0.3f).withFallback (0.5f),
                                                       F::knob ('d', &R::lrOffset, 0.5f),
                                                       F::knob ('e', &R::mix, 0.5f).withFallback (1.0f),
                                                   });
    return rows;
}
