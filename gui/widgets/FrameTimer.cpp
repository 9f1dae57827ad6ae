#include "gui/widgets/FrameTimer.h"

#include "gui/widgets/EditorEdit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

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
// The frames of one window (a component on the desktop), shared by every
// component in it whose timers run: one vertical-blank listener for the
// window instead of one for each display, and on each frame a call only to
// the components that have a timer due. Message thread only.
class FrameMultiTimer::WindowFrames : private juce::ComponentListener
{
public:
    explicit WindowFrames (juce::Component& topToUse)
        : top (&topToUse)
    {
        top->addComponentListener (this);
        frames = std::make_unique<juce::VBlankAttachment> (top, [this] { onFrame(); });
        // Until its frames show otherwise, a window is taken to send them.
        lastFrameMs = nowMs();
    }

    ~WindowFrames() override { detach(); }

    // The window of a component on screen (sharing one if it exists), or
    // none for a component in no window.
    static WindowFrames* find (juce::Component& top)
    {
        if (! top.isOnDesktop())
            return nullptr;

        auto& all = registry();
        prune();
        for (auto& w : all)
            if (w->top == &top)
                return w.get();

        all.push_back (std::make_unique<WindowFrames> (top));
        return all.back().get();
    }

    void add (FrameMultiTimer& client) { clients.push_back (&client); }

    void remove (FrameMultiTimer& client)
    {
        clients.erase (std::remove (clients.begin(), clients.end(), &client), clients.end());
        // A callback of this frame may take a component out that is due
        // later in the same frame.
        std::replace (due.begin(), due.end(), &client, static_cast<FrameMultiTimer*> (nullptr));
        if (clients.empty())
            prune();
    }

    bool sendsFrames() const
    {
        return top != nullptr && top->getPeer() != nullptr && nowMs() - lastFrameMs < framesStaleMs;
    }

private:
    static std::vector<std::unique_ptr<WindowFrames>>& registry()
    {
        static std::vector<std::unique_ptr<WindowFrames>> all;
        return all;
    }

    // Drops the windows no component uses any more, except one whose frame
    // is being dispatched (it goes at a later join or leave).
    static void prune()
    {
        auto& all = registry();
        all.erase (std::remove_if (all.begin(), all.end(),
                                   [] (const std::unique_ptr<WindowFrames>& w)
                                   { return w->clients.empty() && ! w->dispatching; }),
                   all.end());
    }

    void detach()
    {
        frames.reset();
        if (top != nullptr)
            top->removeComponentListener (this);
        top = nullptr;
    }

    // The window goes before the components in it learn that they left it.
    void componentBeingDeleted (juce::Component&) override { detach(); }

    void onFrame()
    {
        lastFrameMs = nowMs();

        due.clear();
        for (auto* client : clients)
            if (client->earliestDueMs <= lastFrameMs)
                due.push_back (client);

        dispatching = true;
        for (size_t i = 0; i < due.size(); ++i)
            if (auto* client = due[i])
                client->dispatchDueTimers (lastFrameMs);
        dispatching = false;
        due.clear();
    }

    juce::Component* top = nullptr;
    std::unique_ptr<juce::VBlankAttachment> frames;
    std::vector<FrameMultiTimer*> clients, due;
    double lastFrameMs = -1.0e9;
    bool dispatching = false;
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
    updateEarliestDue();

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
    updateEarliestDue();
    updateRegistration();
}

void FrameMultiTimer::updateEarliestDue() noexcept
{
    earliestDueMs = noneDue;
    for (const auto& e : entries)
        earliestDueMs = juce::jmin (earliestDueMs, e.dueMs);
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
    return window != nullptr && window->sendsFrames();
}

void FrameMultiTimer::updateRegistration()
{
    const auto wanted = ! entries.empty();
    if (wanted == registered)
        return;

    registered = wanted;

    if (! wanted)
    {
        owner.removeComponentListener (&hierarchyWatch);
        leaveWindow();
        if (hub != nullptr)
            (*hub)->remove (*this);
        hub.reset();
        return;
    }

    owner.addComponentListener (&hierarchyWatch);
    hub = std::make_unique<juce::SharedResourcePointer<Hub>>();
    followWindow();
    (*hub)->add (*this);
}

void FrameMultiTimer::followWindow()
{
    instanceGuard = EditorEdit::findGuard (owner);

    auto* now = WindowFrames::find (*owner.getTopLevelComponent());
    if (now == window)
        return;

    leaveWindow();
    window = now;
    if (window != nullptr)
        window->add (*this);

    if (registered && hub != nullptr)
        (*hub)->rescheduled (*this);
}

void FrameMultiTimer::leaveWindow()
{
    if (auto* old = std::exchange (window, nullptr))
        old->remove (*this);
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

        updateEarliestDue();
        ++ran;
        {
            const InstanceGuard::Callback callback (instanceGuard);
            timerCallback (it->id);
        }

        if (guard.expired() || ! *alive)
            return ran;
    }

    updateEarliestDue();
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
    // Displays ask on every poll, and finding the viewports around a
    // component (a cast of every parent) cost more than the rest of the
    // question. The chain of parents is kept per component and checked by
    // pointer on each call; the viewports in it are held as safe pointers,
    // so a chain that changed or a viewport that went is looked up afresh.
    struct Chain
    {
        std::vector<const juce::Component*> parents;
        std::vector<juce::Component::SafePointer<juce::Viewport>> viewports;
        // Where each viewport sits in parents.
        std::vector<size_t> viewportIndexes;
    };
    static std::unordered_map<const juce::Component*, Chain> known;

    const auto stillHolds = [&component] (const Chain& chain)
    {
        auto* c = component.getParentComponent();
        for (auto* parent : chain.parents)
        {
            if (c != parent)
                return false;
            c = c->getParentComponent();
        }
        return c == nullptr && std::all_of (chain.viewports.begin(), chain.viewports.end(),
                                            [] (const auto& v) { return v != nullptr; });
    };

    auto it = known.find (&component);
    if (it == known.end() || ! stillHolds (it->second))
    {
        // Entries of components that are gone are dropped now and then.
        if (known.size() > 4096)
            known.clear();

        Chain chain;
        for (auto* c = component.getParentComponent(); c != nullptr; c = c->getParentComponent())
        {
            if (auto* viewport = dynamic_cast<juce::Viewport*> (c))
            {
                chain.viewports.emplace_back (viewport);
                chain.viewportIndexes.push_back (chain.parents.size());
            }
            chain.parents.push_back (c);
        }
        it = known.insert_or_assign (&component, std::move (chain)).first;
    }

    const auto& chain = it->second;
    if (chain.viewports.empty())
        return true;

    // Without transforms, the component's area in a parent is its bounds
    // moved by the positions of the parents below: the same as
    // getLocalArea, which walks the chain again for every viewport.
    auto area = component.getBounds();
    auto transformed = component.isTransformed();
    for (size_t i = 0, next = 0; ! transformed && next < chain.viewports.size(); ++i)
    {
        const auto* parent = chain.parents[i];
        if (i == chain.viewportIndexes[next])
        {
            if (! chain.viewports[next]->getLocalBounds().intersects (area))
                return false;
            ++next;
        }
        transformed = parent->isTransformed();
        area += parent->getPosition();
    }

    if (transformed)
        for (const auto& viewport : chain.viewports)
        {
            const auto shown = viewport->getLocalArea (&component, component.getLocalBounds());
            if (! viewport->getLocalBounds().intersects (shown))
                return false;
        }
    return true;
}
