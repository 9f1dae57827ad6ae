// The list of engines behind a rack handler: one engine per type, rebuilt from a wanted list without the audio thread
// allocating.
#pragma once

#include "engine/EngineBuildQueue.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Keeps at most one engine per type, in the order of a wanted list of types.
// A new list is applied at the start of a block: missing engines are added,
// unwanted ones dropped, the rest (with their state) put in order. Engines
// are built and freed by the message thread (a timer) so the audio thread
// neither allocates nor frees for a list change: the old engines keep running
// until the new ones are ready, at most maxBuildWaitSeconds of audio, after
// which the audio thread builds the missing ones itself (a blocked message
// thread, an offline render).
//
// Each tick of that timer wakes the message thread, so it runs only while
// there may be work: wake() starts it when a new wanted list is published,
// and it stops itself after idleTicksBeforeStop ticks in a row that found
// nothing to build or free, nothing asked for, no list waiting to be taken
// and no rebuild waiting.
//
// The owning handler says how an engine is connected to its shared blocks,
// how it is prepared away from the audio thread, and what follows a rebuild.
// Type ids outside 0..numTypes-1 have no engine.
template <typename Engine, int numTypes> class RackEngineList : private juce::Timer
{
public:
    using EngineFactory = std::function<std::unique_ptr<Engine> (int typeId)>;
    using BuildQueue = EngineBuildQueue<Engine, numTypes>;

    static constexpr double maxBuildWaitSeconds = 0.2;
    static constexpr int builderIntervalMs = 20;
    static constexpr int idleTicksBeforeStop = 5;

    struct Owner
    {
        virtual ~Owner() = default;

        // Gives an engine the rack's shared blocks; also on the audio thread.
        virtual void connectEngine (Engine& engine) noexcept = 0;

        // Prepares a freshly built engine for the process spec on the message thread,
        // while the audio thread uses the shared blocks.
        virtual void prepareOffAudioThread (Engine& engine, const juce::dsp::ProcessSpec& spec) = 0;

        // After every rebuild, on whichever thread did it.
        virtual void enginesRebuilt() noexcept {}

        // Whether a published wanted list waits for the audio thread to take
        // it; the builder keeps running meanwhile. On the message thread.
        virtual bool isListPublished() const noexcept { return false; }
    };

    RackEngineList (Owner& ownerToUse, EngineFactory factory)
        : owner (ownerToUse)
        , engineFactory (std::move (factory))
    {
        // Room for every type, so applying a list never grows it.
        engines.reserve (static_cast<size_t> (numTypes));
        wake();
    }

    ~RackEngineList() override
    {
        stopTimer();

        const juce::ScopedLock sl (builderLock);
        buildQueue.clear();

        for (auto& engine : engines)
            engine.reset();
    }

    //==========================================================================
    // Call while no block is processed.
    void setModulationBlock (const juce::dsp::AudioBlock<float>& block)
    {
        const juce::ScopedLock sl (builderLock);
        modulationBlock = block;

        for (auto& engine : engines)
            engine->setModulationBlock (modulationBlock);
    }

    const juce::dsp::AudioBlock<float>& getModulationBlock() const noexcept { return modulationBlock; }

    // Call while no block is processed.
    void setEngineFactory (EngineFactory newFactory)
    {
        const juce::ScopedLock sl (builderLock);
        buildQueue.clear(); // engines of the previous mapping
        engineFactory = std::move (newFactory);
    }

    int getNumEngines() const noexcept { return static_cast<int> (engines.size()); }

    Engine* getEngine (int index) const noexcept
    {
        return juce::isPositiveAndBelow (index, getNumEngines()) ? engines[static_cast<size_t> (index)].get() : nullptr;
    }

    const std::vector<std::unique_ptr<Engine>>& getEngines() const noexcept { return engines; }

    bool isRebuildWaiting() const noexcept { return rebuildWaiting.load (std::memory_order_acquire); }
    int getAudioThreadBuildCount() const noexcept { return audioThreadBuilds; }
    int getAudioThreadFreeCount() const noexcept { return audioThreadFrees; }

    //==========================================================================
    // Any thread but the audio thread (it takes a lock): there may be work
    // soon, so the builder ticks until it has been idle for a while again.
    // Call after publishing a new wanted list.
    void wake() noexcept
    {
        const juce::ScopedLock sl (wakeLock);
        idleTicks = 0;

        if (! builderRunning)
        {
            builderRunning = true;
            startTimer (builderIntervalMs);
        }
    }

    // Whether the builder's timer runs (for tests).
    bool isBuilderRunning() const noexcept
    {
        const juce::ScopedLock sl (wakeLock);
        return builderRunning;
    }

    //==========================================================================
    // Held by the owner's prepare around beginPrepare .. applyWaitingNow; the
    // message thread's builder takes it too, the audio thread never does.
    const juce::CriticalSection& getBuilderLock() const noexcept { return builderLock; }

    // Engines waiting in the queue were prepared for the previous rate and block size.
    void beginPrepare (const juce::dsp::ProcessSpec& newSpec)
    {
        buildQueue.clear();
        spec = newSpec;
        wake(); // an unprepared builder stops at once
    }

    const juce::dsp::ProcessSpec& getSpec() const noexcept { return spec; }

    // A new wanted list has been taken; it is applied once its engines are
    // built. A list that replaces one still waiting keeps the time already
    // waited, so a stream of rack edits cannot hold off every list for ever:
    // the rack always follows within maxBuildWaitSeconds of audio.
    void startWaiting() noexcept
    {
        if (! isRebuildWaiting())
            waitedSamples = 0;

        rebuildWaiting.store (true, std::memory_order_release);
    }

    // No block runs in prepare, so a waiting list is applied there at once
    // rather than by a block that would have to build its engines.
    template <typename WantedList> void applyWaitingNow (const WantedList& wanted) noexcept
    {
        if (! isRebuildWaiting())
            return;

        rebuildEngines (wanted, false);
        rebuildWaiting.store (false, std::memory_order_release);
    }

    // Audio thread, while a rebuild waits: applies the wanted list once its
    // engines are built, or once it has waited too long.
    template <typename WantedList> void applyWhenBuilt (const WantedList& wanted, int numSamples) noexcept
    {
        const auto allBuilt = buildQueue.prefetch (missingTypes (wanted));
        const auto maxWaitSamples = static_cast<int> (spec.sampleRate * maxBuildWaitSeconds);

        if (! allBuilt && waitedSamples < maxWaitSamples)
        {
            waitedSamples += numSamples;
            return;
        }

        rebuildEngines (wanted, true);
        audioThreadFrees += buildQueue.releaseUnused();

        // Released after the retires, so a builder that sees the rebuild done
        // also sees the engines it left to free.
        rebuildWaiting.store (false, std::memory_order_release);
    }

private:
    static bool contains (const int* begin, const int* end, int typeId) noexcept
    {
        return std::find (begin, end, typeId) != end;
    }

    template <typename WantedList> std::uint64_t missingTypes (const WantedList& wanted) const noexcept
    {
        std::uint64_t missing = 0;

        for (const auto type : wanted)
            if (BuildQueue::isValidType (type) && findEngine (type) < 0)
                missing |= BuildQueue::bitOf (type);

        return missing;
    }

    template <typename WantedList> void rebuildEngines (const WantedList& wanted, bool onAudioThread) noexcept
    {
        // Missing engines are appended; a type named twice is built once, and a
        // type without an engine is skipped.
        for (const auto type : wanted)
        {
            if (! BuildQueue::isValidType (type) || findEngine (type) >= 0)
                continue;

            if (auto engine = createEngine (type, onAudioThread))
                engines.push_back (std::move (engine));
        }

        for (size_t i = 0; i < engines.size();)
        {
            if (contains (wanted.begin(), wanted.end(), engines[i]->getTypeId()))
            {
                ++i;
                continue;
            }

            auto unwanted = std::move (engines[i]);
            engines.erase (engines.begin() + static_cast<std::ptrdiff_t> (i));
            dropEngine (std::move (unwanted), onAudioThread);
        }

        // Wanted entries without an engine (or seen before) are passed over, so
        // the order only ever swaps engines that exist.
        size_t position = 0;

        for (const auto type : wanted)
        {
            const auto found = findEngine (type, static_cast<int> (position));

            if (found < 0)
                continue;

            if (static_cast<size_t> (found) != position)
                std::swap (engines[static_cast<size_t> (found)], engines[position]);

            ++position;
        }

        owner.enginesRebuilt();
    }

    std::unique_ptr<Engine> createEngine (int typeId, bool onAudioThread) noexcept
    {
        auto engine = buildQueue.takeReady (typeId);

        if (engine == nullptr)
        {
            // Not built in time by the message thread: build it here. On the
            // audio thread this allocates, once, in the block that applies the
            // list.
            if (engineFactory != nullptr && ! buildQueue.hasNoEngine (typeId))
                engine = engineFactory (typeId);

            if (engine == nullptr)
            {
                buildQueue.markNoEngine (typeId);
                return nullptr;
            }

            if (onAudioThread)
                ++audioThreadBuilds;

            owner.connectEngine (*engine);
            engine->prepare (spec);
        }
        else
        {
            owner.connectEngine (*engine);
        }

        if (engine->getTypeId() != typeId)
        {
            // A factory that answers with another type would let the list grow
            // past one engine per type.
            jassertfalse;
            dropEngine (std::move (engine), onAudioThread);
            return nullptr;
        }

        return engine;
    }

    std::unique_ptr<Engine> buildOffAudioThread (int typeId)
    {
        if (engineFactory == nullptr)
            return nullptr;

        auto engine = engineFactory (typeId);

        if (engine != nullptr)
            owner.prepareOffAudioThread (*engine, spec);

        return engine;
    }

    void dropEngine (std::unique_ptr<Engine> engine, bool onAudioThread) noexcept
    {
        if (engine == nullptr || ! onAudioThread)
            return; // freed here, off the audio thread

        const auto type = engine->getTypeId();

        if (buildQueue.retire (std::move (engine), type) != nullptr)
            ++audioThreadFrees;
    }

    int findEngine (int typeId, int from = 0) const noexcept
    {
        for (auto i = static_cast<size_t> (juce::jmax (0, from)); i < engines.size(); ++i)
            if (engines[i]->getTypeId() == typeId)
                return static_cast<int> (i);

        return -1;
    }

    void timerCallback() override
    {
        bool busy = false;

        {
            const juce::ScopedLock sl (builderLock);

            // Not prepared yet: nothing to prepare engines for, and no block
            // runs; prepare applies a waiting list itself and wakes the builder.
            if (spec.sampleRate > 0.0)
            {
                // Read before the queue: see applyWhenBuilt.
                const auto waiting = isRebuildWaiting();
                const auto didWork = buildQueue.service ([this] (int typeId) { return buildOffAudioThread (typeId); });

                busy = waiting || didWork || buildQueue.hasWork() || owner.isListPublished();
            }
        }

        // Under the same lock as wake(), so a wake is either seen here or
        // restarts the timer stopped here.
        const juce::ScopedLock sl (wakeLock);

        if (busy)
            idleTicks = 0;
        else if (++idleTicks >= idleTicksBeforeStop)
        {
            builderRunning = false;
            stopTimer();
        }
    }

    Owner& owner;
    juce::dsp::ProcessSpec spec{ 0.0, 0, 0 };
    std::vector<std::unique_ptr<Engine>> engines;
    juce::dsp::AudioBlock<float> modulationBlock;

    EngineFactory engineFactory;
    BuildQueue buildQueue;
    juce::CriticalSection builderLock; // message thread and prepare only, never the audio thread

    juce::CriticalSection wakeLock; // publishing threads and the builder, never the audio thread
    bool builderRunning = false;
    int idleTicks = 0;

    std::atomic<bool> rebuildWaiting{ false };
    int waitedSamples = 0;
    int audioThreadBuilds = 0;
    int audioThreadFrees = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RackEngineList)
};
