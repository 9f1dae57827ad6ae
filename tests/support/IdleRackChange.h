#pragma once

#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

// A rack change after a long idle, for the rack handler tests: the engine
// builder must have gone to sleep, wake for the change, get the new engines
// built and the dropped ones freed with nothing done on the audio thread,
// then sleep again.
namespace nqtest
{
    struct IdleRackChange
    {
        const char* name;
        bool fromHostThread; // a state load on the host's thread rather than an edit on the message thread
        int msWithoutBlocks; // the stream stalls after the change, before the audio thread takes it
    };

    inline constexpr IdleRackChange idleRackChanges[] = {
        { "edit", false, 0 },
        { "state load on a host thread", true, 0 },
        { "edit, the stream stalled meanwhile", false, 300 },
    };

    // Rack: playLiveUntil (done, timeoutMs), types(), strayEngines() and a
    // handler; publish changes the rack to the wanted types.
    template <typename Rack, typename Publish>
    void checkIdleRackChange (Rack& rack, const IdleRackChange& change, Publish&& publish,
                              const std::vector<int>& wanted)
    {
        SCOPED_TRACE (change.name);

        rack.playLiveUntil ([] { return false; }, 400);
        ASSERT_FALSE (rack.handler.isBuilderRunning()) << "ticking while idle";

        if (change.fromHostThread)
            std::thread (publish).join();
        else
            publish();

        runMessageLoopFor (change.msWithoutBlocks);
        EXPECT_TRUE (rack.handler.isBuilderRunning()) << "asleep while a change waits";

        EXPECT_TRUE (rack.playLiveUntil ([&] { return rack.types() == wanted; }, 2000));
        EXPECT_EQ (rack.handler.getAudioThreadBuildCount(), 0);
        EXPECT_EQ (rack.handler.getAudioThreadFreeCount(), 0);

        // The engines the rebuild dropped are freed by the builder, which then
        // goes back to sleep.
        EXPECT_TRUE (
            runMessageLoopUntil ([&] { return rack.strayEngines() == 0 && ! rack.handler.isBuilderRunning(); }, 2000))
            << rack.strayEngines() << " engines left over";
    }
} // namespace nqtest
