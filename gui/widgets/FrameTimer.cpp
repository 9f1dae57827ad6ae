#include "gui/widgets/FrameTimer.h"

#include <algorithm>

namespace
{
    double nowMs()
    {
        return juce::Time::getMillisecondCounterHiRes();
    }

    // Frames come at the display's rate (here 100 Hz, 60 Hz or more on most
    // screens); none for this long means the window sends none.
    constexpr double framesStaleMs = 100.0;
} // namespace

// Drives the timers of the components that get no frames, and watches the
// others for windows that stop sending them. One for all the editors of the
// plug-in; it sleeps while no component has a timer running.
class FrameMultiTimer::Hub : private juce::Timer
{
public:
    ~Hub() override { stopTimer(); }

    void add (FrameMultiTimer& client)
    {
        clients.push_back (&client);
        reschedule (! client.isRidingFrames());
    }

    void remove (FrameMultiTimer& client)
    {
        clients.erase (std::remove (clients.begin(), clients.end(), &client), clients.end());
        if (clients.empty())
            stopTimer();
    }

    static constexpr int unframedTickMs = 10;
    static constexpr int watchMs = 250;

private:
    void reschedule (bool anyUnframed)
    {
        const auto period = anyUnframed ? unframedTickMs : watchMs;
        if (! isTimerRunning() || getTimerInterval() != period)
            startTimer (period);
    }

    void timerCallback() override
    {
        // The last client may stop its timers in a callback: this hub then
        // goes when the callback is over, not during it.
        const juce::SharedResourcePointer<Hub> keepAlive;
        const auto now = nowMs();
        auto anyUnframed = false;

        // A callback may start or stop timers, or delete components.
        const auto snapshot = clients;
        for (auto* client : snapshot)
        {
            if (std::find (clients.begin(), clients.end(), client) == clients.end())
                continue;
            if (client->isRidingFrames())
                continue;

            anyUnframed = true;
            client->dispatchDueTimers (now);
        }

        if (! clients.empty())
            reschedule (anyUnframed);
    }

    std::vector<FrameMultiTimer*> clients;
};

//==============================================================================
FrameMultiTimer::FrameMultiTimer() = default;

FrameMultiTimer::~FrameMultiTimer()
{
    *alive = false;
    entries.clear();
    updateRegistration();
    frames.reset();
}

juce::Component* FrameMultiTimer::findOwner()
{
    if (owner == nullptr)
        owner = dynamic_cast<juce::Component*> (this);
    return owner;
}

void FrameMultiTimer::startTimer (int timerId, int intervalMs)
{
    intervalMs = juce::jmax (1, intervalMs);
    const auto due = nowMs() + intervalMs;
    auto it = std::find_if (entries.begin(), entries.end(), [timerId] (const Entry& e) { return e.id == timerId; });

    if (it == entries.end())
        entries.push_back ({ timerId, intervalMs, due });
    else
        *it = { timerId, intervalMs, due };

    updateRegistration();
}

void FrameMultiTimer::stopTimer (int timerId)
{
    entries.erase (
        std::remove_if (entries.begin(), entries.end(), [timerId] (const Entry& e) { return e.id == timerId; }),
        entries.end());
    updateRegistration();
}

bool FrameMultiTimer::isTimerRunning (int timerId) const noexcept
{
    return getTimerInterval (timerId) > 0;
}

int FrameMultiTimer::getTimerInterval (int timerId) const noexcept
{
    for (const auto& e : entries)
        if (e.id == timerId)
            return e.intervalMs;
    return 0;
}

bool FrameMultiTimer::isRidingFrames() const noexcept
{
    return frames != nullptr && owner != nullptr && owner->getPeer() != nullptr &&
           nowMs() - lastFrameMs < framesStaleMs;
}

void FrameMultiTimer::updateRegistration()
{
    const auto wanted = ! entries.empty();
    if (wanted == registered)
        return;

    registered = wanted;

    if (! wanted)
    {
        if (hub != nullptr)
            (*hub)->remove (*this);
        hub.reset();
        return;
    }

    if (frames == nullptr)
        if (auto* component = findOwner())
            frames = std::make_unique<juce::VBlankAttachment> (component, [this] { onFrame(); });

    // Until the window's frames show otherwise, a component in a window is
    // taken to get them.
    lastFrameMs = (owner != nullptr && owner->getPeer() != nullptr) ? nowMs() : -1.0e9;

    hub = std::make_unique<juce::SharedResourcePointer<Hub>>();
    (*hub)->add (*this);
}

void FrameMultiTimer::onFrame()
{
    lastFrameMs = nowMs();
    if (! entries.empty())
        dispatchDueTimers (lastFrameMs);
}

int FrameMultiTimer::dispatchDueTimers (double now)
{
    const std::weak_ptr<bool> guard = alive;
    int ran = 0;

    // Each due timer once; one that fell more than a period behind (a busy
    // message thread) starts its period afresh rather than firing in a burst.
    for (size_t pass = 0, passes = entries.size(); pass < passes; ++pass)
    {
        auto it = std::find_if (entries.begin(), entries.end(), [now] (const Entry& e) { return e.dueMs <= now; });
        if (it == entries.end())
            break;

        it->dueMs += it->intervalMs;
        if (it->dueMs <= now)
            it->dueMs = now + it->intervalMs;

        ++ran;
        timerCallback (it->id);

        if (guard.expired() || ! *alive)
            break;
    }

    return ran;
}
