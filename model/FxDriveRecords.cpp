#include "model/FxDriveRecords.h"

// The modes are handed on to the engines, which read them through their own tables.

FieldTable<LofiParams> LofiParams::fields() noexcept
{
    using F = Fields<LofiParams>;
    using R = LofiParams;
    static constexpr auto rows = joinRows (FxRecordHeader::headerRows<R>(), std::array<FieldRow<R>, 7>{ {
                                                                                F::openChoice ('i', &R::mode),
                                                                                F::unit ('g', &R::highPass, 0.0f),
                                                                                F::unit ('h', &R::lowPass, 1.0f),
                                                                                F::knob ('c', &R::sampleRate, 1.0f),
                                                                                F::knob ('d', &R::bitDepth, 1.0f),
                                                                                F::knob ('e', &R::quality, 1.0f),
                                                                                F::knob ('f', &R::mix, 1.0f),
                                                                            } });
    return rows;
}

FieldTable<ClipperParams> ClipperParams::fields() noexcept
{
    using F = Fields<ClipperParams>;
    using R = ClipperParams;
    static constexpr auto rows = joinRows (FxRecordHeader::headerRows<R>(), std::array<FieldRow<R>, 6>{ {
                                                                                F::openChoice ('h', &R::mode),
                                                                                F::unit ('f', &R::highPass, 0.0f),
                                                                                F::unit ('g', &R::lowPass, 1.0f),
                                                                                F::knob ('c', &R::drive, 0.0f),
                                                                                F::knob ('d', &R::gain, 0.5f),
                                                                                F::knob ('e', &R::mix, 1.0f),
                                                                            } });
    return rows;
}

FieldTable<OdDistParams> OdDistParams::fields() noexcept
{
    using F = Fields<OdDistParams>;
    using R = OdDistParams;
    static constexpr auto rows = joinRows (FxRecordHeader::headerRows<R>(), std::array<FieldRow<R>, 7>{ {
                                                                                F::openChoice ('f', &R::mode),
                                                                                F::unit ('j', &R::lowGain, 0.5f),
                                                                                F::unit ('k', &R::midGain, 0.5f),
                                                                                F::unit ('l', &R::highGain, 0.5f),
                                                                                F::knob ('c', &R::drive, 0.0f),
                                                                                F::knob ('d', &R::gain, 0.5f),
                                                                                F::knob ('e', &R::mix, 1.0f),
                                                                            } });
    return rows;
}

FieldTable<WavefolderParams> WavefolderParams::fields() noexcept
{
    using F = Fields<WavefolderParams>;
    using R = WavefolderParams;
    static constexpr auto rows = joinRows (FxRecordHeader::headerRows<R>(), std::array<FieldRow<R>, 5>{ {
                                                                                F::unit ('f', &R::highPass, 0.0f),
                                                                                F::unit ('g', &R::lowPass, 1.0f),
                                                                                F::knob ('c', &R::drive, 0.0f),
                                                                                F::knob ('d', &R::gain, 0.5f),
                                                                                F::knob ('e', &R::mix, 1.0f),
                                                                            } });
    return rows;
}

FieldTable<PulseModParams> PulseModParams::fields() noexcept
{
    using F = Fields<PulseModParams>;
    using R = PulseModParams;
    static constexpr auto rows = joinRows (FxRecordHeader::headerRows<R>(), std::array<FieldRow<R>, 8>{ {
                                                                                F::openChoice ('i', &R::mode),
                                                                                F::unit ('j', &R::highPass, 0.0f),
                                                                                F::unit ('k', &R::lowPass, 1.0f),
                                                                                F::knob ('c', &R::pulseWidth, 0.5f),
                                                                                F::knob ('d', &R::train, 0.5f),
                                                                                F::knob ('e', &R::amp, 0.8f),
                                                                                F::knob ('f', &R::gain, 0.5f),
                                                                                F::knob ('g', &R::mix, 1.0f),
                                                                            } });
    return rows;
}

FieldTable<RingModParams> RingModParams::fields() noexcept
{
    using F = Fields<RingModParams>;
    using R = RingModParams;
    static constexpr auto rows = joinRows (FxRecordHeader::headerRows<R>(), std::array<FieldRow<R>, 3>{ {
                                                                                F::knob ('c', &R::freq, 0.3f),
                                                                                F::knob ('d', &R::lrOffset, 0.5f),
                                                                                F::knob ('e', &R::mix, 0.5f),
                                                                            } });
    return rows;
}
