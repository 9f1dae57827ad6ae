/*
 * Hands two effect racks to a shared processor rig, each with its order string, effect types,
 * expected latency and a callback that sets parameters in FxDataHandler; the test body itself
 * holds no expectations.
 */
#include "support/AllocationCounter.h"
#include "support/HeadlessJuce.h"
#include "support/ProcessorRackRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

TEST (DriveRack, DrivesAndCarrierEffectsRunThroughTheProcessorWithTheirLatency)
{
    struct Case
    {
        const char* order;
        // Pairs with order entry by entry: an entry is ten times one more than its type, so 210
        // goes with 20 and 430 with 42.
        std::vector<int> types;
        int latency; // 2 per 2x oversampler
        std::function<void (FxDataHandler&)> setUp;
    };

    // Latency adds up over the rack: 6 means three oversamplers among four effects, 2 means one
    // among three.
    const Case cases[] = {
        { "FX:210 220 230 240",
          { 20, 21, 22, 23 },
          6,
          [] (FxDataHandler& fx)
          {
              fx.lofiParams.bitDepth.value = 0.4f;
              fx.clipperParams.drive.value = 1.0f;
              fx.odDistParams.drive.value = 0.5f;
              fx.odDistParams.mode = 1;
              fx.wavefolderParams.drive.value = 0.3f;
              fx.wavefolderParams.mix.value = 0.5f;
          } },
        { "FX:250 270 430",
          { 24, 26, 42 },
          2,
          [] (FxDataHandler& fx)
          {
              fx.pulseModParams.mode = 2;
              fx.freqShifterParams.freq.value = 0.8f;
              fx.ringModParams.lrOffset.value = 0.7f;
          } },
    };

    for (const auto& c : cases)
        nqtest::runRackThroughProcessor (c.order, c.types, c.latency, c.setUp);
}
