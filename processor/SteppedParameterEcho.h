#pragma once

#include "processor/HostEditHandler.h"
#include "shared/InstanceGuard.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

// A stepped parameter (a power switch, a choice) stores the step nearest to
// what a host sets, and the saved state holds that step. A host that set a
// value between two steps may still show its own value (a VST3 host keeps
// what it set), so after a state round trip it would read back another value
// than it saved. The echo notes every such set, on any thread, and the message
// thread then announces the stored step to the host, so what the host reads is
// what the state restores. A set from a host's own thread is announced by the
// next message; a set on the audio thread only raises a flag, which the
// processor's watch timer takes. A state call from a host thread does not wait
// for the message thread: it tells the host the waiting steps itself, through
// the host's own edit handler, so the host reads them before the call answers.
class SteppedParameterEcho : private juce::AudioProcessorParameter::Listener,
                             private juce::AsyncUpdater
{
public:
    SteppedParameterEcho() = default;
    ~SteppedParameterEcho() override;

    // Listens to the processor's parameters at the given indexes.
    void attach (juce::AudioProcessor& processor, const juce::Array<int>& steppedIndexes);

    // The owning instance's guard: the announcements the message thread makes
    // on its own stay apart from the host's state calls.
    void setCallbackGuard (InstanceGuard* guard) noexcept { callbackGuard = guard; }
    void detach();

    // Message thread: tells the host the stored step of every parameter that
    // was set between steps since the last call.
    void announcePending();

    // A host's state call off the message thread (never the audio thread):
    // tells the host, through its edit handler and on this thread, the stored
    // step of every parameter still waiting to be announced. The flags stay
    // raised, so the message thread still announces them through the
    // wrapper's own path as well.
    void tellHostNow (const HostEditHandler& host);

    // Called by every block: sets made on this thread only raise flags.
    static void markAudioThread() noexcept;

    // Message thread: the processor told the host this value of a watched
    // parameter itself (the change marker's toggles).
    void noteAnnounced (int parameterIndex, float value) noexcept;

    // After a host load, on any thread but the audio thread, under the
    // instance's guard. A value announced before the load may
    // still wait in the host's own queue: a host that takes announcements
    // made off its own thread as a queued set (JUCE's VST3 host does, and on
    // Linux the plug-in's message thread is not the host's) hands it back to
    // the plug-in after the load and would undo the loaded value. For a short
    // watch after the load, each such parameter's loaded value is announced
    // again, and put back the moment the queued value returns.
    void afterHostLoad();

    // Before a save, on any thread but the audio thread, under the instance's
    // guard: a queued value that came back since the load
    // is put back first, so the state never holds what the load replaced.
    void settleBeforeSave();

private:
    void handleAsyncUpdate() override
    {
        const InstanceGuard::Callback callback (callbackGuard);
        if (callback)
            announcePending();
    }
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    void restoreLoadedValues (bool announceAgain);
    void endWatch (size_t index) noexcept;

    // Long enough for a host's queue to be flushed (JUCE's runs at 60 Hz and
    // before every state call), short enough that a host's own later set of
    // the same value is taken as it stands.
    static constexpr juce::uint32 loadWatchMs = 250;

    InstanceGuard* callbackGuard = nullptr;

    std::vector<juce::AudioProcessorParameter*> parameters; // by processor index; null when not stepped
    std::unique_ptr<std::atomic<bool>[]> pending;
    std::atomic<bool> anyPending { false };

    // By processor index, NaN for none: the last value announced since the
    // last host load, and for a load under watch the loaded value and the
    // announced value it replaced.
    std::unique_ptr<std::atomic<float>[]> announced, loadedValue, replacedValue;
    std::unique_ptr<std::atomic<bool>[]> announcedAgain;
    std::atomic<bool> watchingLoad { false };
    std::atomic<juce::uint32> watchEnd { 0 };

    JUCE_DECLARE_NON_COPYABLE (SteppedParameterEcho)
};
