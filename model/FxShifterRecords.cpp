/*
 * Lists the stored letters, ranges and initial values of the two shifters, for their constructors
 * and for storing properties. A letter has meaning only within its own record: c is the semitone
 * shift in one and the frequency in the other.
 */
#include "model/FxShifterRecords.h"

FieldTable<PchShifterParams> PchShifterParams::fields() noexcept
{
    using F = Fields<PchShifterParams>;
    using R = PchShifterParams;
    // The tune slot holds semitones from -12 to 12, not a 0 to 1 position like the other knobs
    // here, so code reading it must not scale it again.
    static constexpr auto rows =
        joinRows (FxRecordHeader::headerRows<R>(), std::array{
                                                       F::knobIn ('c', &R::tune, -12.0f, 12.0f, 0.0f),
                                                       F::knob ('d', &R::fine, 0.5f),
                                                       F::knob ('e', &R::grainSize, 0.5f),
                                                       F::knob ('f', &R::mix, 1.0f),
                                                   });
    return rows;
}

FieldTable<FreqShifterParams> FreqShifterParams::fields() noexcept
{
    using F = Fields<FreqShifterParams>;
    using R = FreqShifterParams;
    // The offset row carries two numbers, an initial value of 0 and a separate fallback of 0.5;
    // changing one leaves the other as it is.
    static constexpr auto rows =
        joinRows (FxRecordHeader::headerRows<R>(), std::array{
                                                       F::knob ('c', &R::freq, 0.5f),
                                                       F::knob ('d', &R::fine, 0.5f),
                                                       F::knob ('e', &R::lrOffset, 0.0f).withFallback (0.5f),
                                                       F::knob ('g', &R::sideband, 1.0f),
                                                       F::knob ('f', &R::mix, 1.0f),
                                                   });
    return rows;
}
