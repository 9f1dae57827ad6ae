#include "support/ProcessorRackRig.h"

#include <gtest/gtest.h>

// The grain delay, the pitch shifter and the ladder in the rack of the real
// processor: built from the order string, the ladder's latency reported to
// the host, every knob at the top, no allocation on the audio thread.
TEST (ShifterLadderRack, GrainDelayPitchShifterAndLadderRunThroughTheProcessor)
{
    nqtest::runRackThroughProcessor ("FX:30 260 170", { 2, 25, 16 }, 2,
                                     [] (FxDataHandler& fx)
                                     {
                                         auto& grain = fx.grnDlParams;
                                         grain.feedback.value = 1.0f;
                                         grain.input.value = 1.0f;
                                         grain.mix.value = 1.0f;
                                         grain.pitch.value = 12.0f;
                                         grain.grainLength.value = 1.0f;
                                         grain.pitchRandom.value = 1.0f;
                                         grain.shifterPosition = 1;
                                         grain.syncedTime.value = 0.0f;
                                         auto& shifter = fx.pchShifterParams;
                                         shifter.tune.value = -12.0f;
                                         shifter.grainSize.value = 0.0f;
                                         auto& ladder = fx.ladderParams;
                                         ladder.resonance.value = 1.0f;
                                         ladder.drive.value = 1.0f;
                                         ladder.mode = 1;
                                     });
}
