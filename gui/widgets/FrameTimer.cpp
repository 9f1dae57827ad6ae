#include "gui/widgets/FrameTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    double nowMs()
    {
        return juce::Time::getMillisecondCounterHiRes();
    }

    // Frames come at the display's rate (here 100 Hz, 60 Hz or more on most
    // screens); none for this long means the window sends none.
    constexpr double framesStaleMs = 100.0;

    constexpr double noneDue = std::numeric_limits<double>::max();
} // namespace

// Drives the timers of the components that get no frames, and watches the
// others for windows that stop sending them. One for all the editors of the
// plug-in. It wakes when the next of those timers is due (not on a fixed
// tick, so that the slow watch timers of panels off screen cost a wake-up
// each, not a hundred a second), at most every watchMs while every timer
// rides frames, and sleeps while no component has a timer running.
class FrameMultiTimer::Hub : private juce::Timer
{
public:
    ~Hub() override { stopTimer(); }

    void add (FrameMultiTimer& client)
    {
        clients.push_back (&client);
        wakeBy (client.isRidingFrames() ? noneDue : client.nextDueMs());
    }

    void remove (FrameMultiTimer& client)
    {
        clients.erase (std::remove (clients.begin(), clients.end(), &client), clients.end());
        if (clients.empty())
        {
            stopTimer();
            wakeAtMs = noneDue;
        }
    }

    // A client's timers changed: wakes no later than its next one is due
    // unless its window's frames serve it.
    void rescheduled (FrameMultiTimer& client)
    {
        if (! client.isRidingFrames())
            wakeBy (client.nextDueMs());
    }

    static constexpr int watchMs = 250;

private:
    void wakeBy (double dueMs)
    {
        const auto now = nowMs();
        const auto target = juce::jmin (dueMs, now + watchMs);
        // Within a millisecond of the wake-up already set is close enough:
        // restarting a juce::Timer wakes JUCE's timer thread.
        if (isTimerRunning() && wakeAtMs <= target + 1.0)
            return;
        schedule (target, now);
    }

    void schedule (double targetMs, double now)
    {
        const auto delay = juce::jlimit (1, watchMs, (int) std::ceil (targetMs - now));
        wakeAtMs = now + delay;
        startTimer (delay);
    }

    void timerCallback() override
    {
        // The last client may stop its timers in a callback: this hub then
        // goes when the callback is over, not during it.
        const juce::SharedResourcePointer<Hub> keepAlive;
        const auto now = nowMs();
        wakeAtMs = noneDue;

        // A callback may start or stop timers, or delete components.
        const auto snapshot = clients;
        for (auto* client : snapshot)
        {
            if (std::find (clients.begin(), clients.end(), client) == clients.end())
                continue;
            if (! client->isRidingFrames())
                client->dispatchDueTimers (now);
        }

        if (clients.empty())
        {
            stopTimer();
            return;
        }

        auto next = now + watchMs;
        for (auto* client : clients)
            if (! client->isRidingFrames())
                next = juce::jmin (next, client->nextDueMs());
        schedule (next, nowMs());
    }

    std::vector<FrameMultiTimer*> clients;
    double wakeAtMs = noneDue;
};

//==============================================================================
FrameMultiTimer::FrameMultiTimer (juce::Component* ownerComponent)
    : owner (*ownerComponent)
{
    jassert (ownerComponent != nullptr);
}

FrameMultiTimer::~FrameMultiTimer()
{
    *alive = false;
    entries.clear();
    updateRegistration();
    frames.reset();
}

void FrameMultiTimer::startTimer (int timerId, int intervalMs, Serve serve)
{
    intervalMs = juce::jmax (1, intervalMs);
    const auto due = nowMs() + intervalMs;
    auto it = std::find_if (entries.begin(), entries.end(), [timerId] (const Entry& e) { return e.id == timerId; });

    if (it == entries.end())
        entries.push_back ({ timerId, intervalMs, due, serve });
    else
        *it = { timerId, intervalMs, due, serve };

    if (registered)
        (*hub)->rescheduled (*this);
    else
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

bool FrameMultiTimer::hasWhileShowingTimers() const noexcept
{
    return std::any_of (entries.begin(), entries.end(), [] (const Entry& e) { return e.serve == Serve::whileShowing; });
}

bool FrameMultiTimer::isServed (const Entry& entry, bool showing) const noexcept
{
    return entry.serve == Serve::always || showing;
}

double FrameMultiTimer::nextDueMs() const
{
    const auto showing = ! hasWhileShowingTimers() || isShowingCached (owner);
    auto next = noneDue;
    for (const auto& e : entries)
        if (isServed (e, showing))
            next = juce::jmin (next, e.dueMs);
    return next;
}

bool FrameMultiTimer::isRidingFrames() const noexcept
{
    return frames != nullptr && owner.getPeer() != nullptr && nowMs() - lastFrameMs < framesStaleMs;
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
        frames = std::make_unique<juce::VBlankAttachment> (&owner, [this] { onFrame(); });

    // Until the window's frames show otherwise, a component in a window is
    // taken to get them.
    lastFrameMs = owner.getPeer() != nullptr ? nowMs() : -1.0e9;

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

    // Asked once per dispatch: a callback that hides its own component stops
    // the display timers from the next dispatch on.
    const auto showing = hasWhileShowingTimers() && isShowingCached (owner);

    // Each due timer once; one that fell more than a period behind (a busy
    // message thread, or a display that was hidden) starts its period afresh
    // rather than firing in a burst.
    for (size_t pass = 0, passes = entries.size(); pass < passes; ++pass)
    {
        auto it =
            std::find_if (entries.begin(), entries.end(),
                          [this, now, showing] (const Entry& e) { return e.dueMs <= now && isServed (e, showing); });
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

bool FrameMultiTimer::isShowingCached (const juce::Component& component)
{
    const auto* top = &component;
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
    {
        if (! c->isVisible())
            return false;
        top = c;
    }

    auto* peer = top->getPeer();
    if (peer == nullptr)
        return false;

    // The few windows asked about lately and whether each was minimised.
    struct Known
    {
        juce::ComponentPeer* peer = nullptr;
        bool minimised = false;
        double askedMs = 0.0;
    };
    static std::vector<Known> known;
    constexpr double stillKnownMs = 250.0;

    const auto now = nowMs();
    known.erase (
        std::remove_if (known.begin(), known.end(), [now] (const Known& k) { return now - k.askedMs >= stillKnownMs; }),
        known.end());

    auto it = std::find_if (known.begin(), known.end(), [peer] (const Known& k) { return k.peer == peer; });
    if (it == known.end())
        it = known.insert (known.end(), { peer, peer->isMinimised(), now });
    return ! it->minimised;
}

bool FrameMultiTimer::isInView (const juce::Component& component)
{
    for (auto* c = component.getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (auto* viewport = dynamic_cast<const juce::Viewport*> (c))
            if (! viewport->getLocalBounds().intersects (
                    viewport->getLocalArea (&component, component.getLocalBounds())))
                return false;
    return true;
}
