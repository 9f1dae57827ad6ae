#include "EditorCost.h"
#include "DemoSignal.h"
#include "HostedPlugin.h"
#include "RenderPlayHead.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
 #include <X11/Xlib.h>
 #include <X11/Xatom.h>
 #include <X11/extensions/Xdamage.h>
 #if NQ_HAVE_XRANDR
  #include <X11/extensions/Xrandr.h>
 #endif
 #include <poll.h>
 #include <pthread.h>
 #include <sys/resource.h>
 #include <time.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#if JUCE_LINUX
namespace juce
{
    // JUCE's own blocking dispatch of one event (what its runDispatchLoop
    // calls); defined with the Linux message queue.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}
#endif

namespace
{
    constexpr int baseWidth = 1160;
    constexpr int baseHeight = 760;
    constexpr double sampleRate = 48000.0;

    using Clock = std::chrono::steady_clock;

   #if JUCE_LINUX
    double millisecondsSince (Clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    }

    int ignoreXError (::Display*, XErrorEvent*)
    {
        return 0;
    }

    // How often the calling thread has blocked and been woken again (its
    // voluntary context switches): what a message loop costs per event
    // beyond the event's own work.
    long threadWakeUps()
    {
        rusage usage{};
        getrusage (RUSAGE_THREAD, &usage);
        return usage.ru_nvcsw;
    }

    double cpuSeconds (clockid_t clock)
    {
        timespec t {};
        clock_gettime (clock, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
    }

    // What the X server reports as drawn into the host's window and every
    // window inside it (the plug-in's editor is a window of its own, embedded
    // by the host): each rectangle as it is drawn, in the host window's
    // coordinates. Its own connection to the server, so JUCE's event handling
    // never sees these.
    class DrawnAreaWatch
    {
    public:
        ~DrawnAreaWatch()
        {
            if (display == nullptr)
                return;
            for (auto& watched : windows)
                XDamageDestroy (display, watched.damage);
            XCloseDisplay (display);
        }

        bool start (::Window window, juce::String& error)
        {
            display = XOpenDisplay (nullptr);
            if (display == nullptr)
            {
                error = "no X display (run under xvfb-run)";
                return false;
            }

            int errorBase = 0;
            if (! XDamageQueryExtension (display, &eventBase, &errorBase))
            {
                error = "the X server cannot report drawn areas (no DAMAGE extension)";
                return false;
            }

            topLevel = window;
            rescan();
            return true;
        }

        // Watches the windows that appeared inside the host window since the
        // last call (the plug-in opens its window when its editor is added)
        // and notes where each lies.
        void rescan()
        {
            for (auto& watched : windows)
                watched.seen = false;
            addTree (topLevel);

            for (auto it = windows.begin(); it != windows.end();)
            {
                if (it->seen)
                {
                    ++it;
                    continue;
                }
                XDamageDestroy (display, it->damage);
                it = windows.erase (it);
            }
            XSync (display, False);
        }

        // Blocks until the server has sent something or the time is up.
        void waitForEvents (int timeoutMs)
        {
            pollfd connection{ ConnectionNumber (display), POLLIN, 0 };
            if (XPending (display) == 0)
                poll (&connection, 1, timeoutMs);
        }

        // Hands every rectangle drawn since the last call to onDrawn, with
        // the server's time of the drawing in milliseconds. The server
        // reports a drawing into an embedded window twice: for that window
        // (inHostWindow false) and, as part of it, for the host window.
        template <typename Callback>
        void drain (Callback&& onDrawn)
        {
            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);
                if (event.type != eventBase + XDamageNotify)
                    continue;

                const auto& notify = reinterpret_cast<const XDamageNotifyEvent&> (event);
                juce::Point<int> origin;
                for (const auto& watched : windows)
                    if (watched.window == notify.drawable)
                        origin = watched.origin;

                onDrawn (juce::Rectangle<int> (notify.area.x, notify.area.y, notify.area.width, notify.area.height)
                             + origin,
                         (juce::uint64) notify.timestamp, notify.drawable == topLevel);
            }
        }

    private:
        struct Watched
        {
            ::Window window = 0;
            Damage damage = 0;
            juce::Point<int> origin; // in the host window
            bool seen = false;
        };

        void addTree (::Window window)
        {
            int x = 0, y = 0;
            ::Window child = 0;
            XTranslateCoordinates (display, window, topLevel, 0, 0, &x, &y, &child);

            auto known = std::find_if (windows.begin(), windows.end(),
                                       [window] (const Watched& w) { return w.window == window; });
            if (known == windows.end())
                known = windows.insert (windows.end(),
                                        { window, XDamageCreate (display, window, XDamageReportRawRectangles), {},
                                          false });
            known->origin = { x, y };
            known->seen = true;

            ::Window root = 0, parent = 0;
            ::Window* children = nullptr;
            unsigned int count = 0;
            if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
                return;
            for (unsigned int i = 0; i < count; ++i)
                addTree (children[i]);
            if (children != nullptr)
                XFree (children);
        }

        ::Display* display = nullptr;
        ::Window topLevel = 0;
        int eventBase = 0;
        std::vector<Watched> windows;
    };

    // The refresh rate JUCE reads for the first screen, or 0 when the X
    // server reports none (Xvfb's own screen): JUCE then ticks every window's
    // frames at 100 Hz.
    int reportedRefreshHz()
    {
        auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());
        displays.refresh();
        if (const auto* display = displays.getPrimaryDisplay())
            return juce::roundToInt (display->verticalFrequencyHz.value_or (0.0));
        return 0;
    }

    // Gives the X server's first screen a mode of its own size at hz and
    // marks the whole screen as the desktop's work area (without one, JUCE
    // does not read the screens through RandR), so that JUCE in the host and
    // in the plug-in ticks window frames at hz as on a monitor. Only for a
    // server whose screen reports no rate (a virtual one, as Xvfb's): a real
    // display is left alone. The server forgets the mode with the connection
    // that made it (and Xvfb starts afresh when its last client leaves), so
    // the connection is kept open for the run.
    struct DisplayCloser
    {
        void operator() (::Display* display) const { XCloseDisplay (display); }
    };
    using DisplayConnection = std::unique_ptr<::Display, DisplayCloser>;

    bool presentRefreshRate (int hz, DisplayConnection& connection, juce::String& error)
    {
       #if NQ_HAVE_XRANDR
        connection.reset (XOpenDisplay (nullptr));
        auto* display = connection.get();
        if (display == nullptr)
        {
            error = "no X display (run under xvfb-run)";
            return false;
        }

        const auto root = DefaultRootWindow (display);
        auto* resources = XRRGetScreenResources (display, root);
        XRROutputInfo* output = resources != nullptr && resources->noutput > 0
                                    ? XRRGetOutputInfo (display, resources, resources->outputs[0])
                                    : nullptr;
        XRRCrtcInfo* crtc =
            output != nullptr && output->crtc != 0 ? XRRGetCrtcInfo (display, resources, output->crtc) : nullptr;

        auto done = false;
        if (crtc == nullptr)
        {
            error = "the X server's screen has no RandR output to set a refresh rate on";
        }
        else
        {
            const auto* current = std::find_if (resources->modes, resources->modes + resources->nmode,
                                                [crtc] (const XRRModeInfo& m) { return m.id == crtc->mode; });
            if (current != resources->modes + resources->nmode && current->dotClock != 0)
            {
                error = "the X server's screen already reports a refresh rate: --refresh-hz is for a virtual "
                        "X server such as Xvfb";
            }
            else
            {
                auto name = juce::String (crtc->width) + "x" + juce::String (crtc->height) + "_" + juce::String (hz);
                XRRModeInfo mode{};
                mode.width = crtc->width;
                mode.height = crtc->height;
                mode.hTotal = crtc->width + 160;
                mode.vTotal = crtc->height + 20;
                mode.dotClock = (unsigned long) mode.hTotal * mode.vTotal * (unsigned long) hz;
                mode.name = const_cast<char*> (name.toRawUTF8());
                mode.nameLength = (unsigned int) name.getNumBytesAsUTF8();

                const auto id = XRRCreateMode (display, root, &mode);
                XRRAddOutputMode (display, resources->outputs[0], id);
                done = XRRSetCrtcConfig (display, resources, output->crtc, CurrentTime, crtc->x, crtc->y, id,
                                         crtc->rotation, &resources->outputs[0], 1) == Success;

                long workArea[]{ 0, 0, (long) crtc->width, (long) crtc->height };
                XChangeProperty (display, root, XInternAtom (display, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                                 PropModeReplace, reinterpret_cast<unsigned char*> (workArea), 4);
                XSync (display, False);
                if (! done)
                    error = "the X server refused the new mode";
            }
        }

        if (crtc != nullptr)
            XRRFreeCrtcInfo (crtc);
        if (output != nullptr)
            XRRFreeOutputInfo (output);
        if (resources != nullptr)
            XRRFreeScreenResources (resources);
        return done;
       #else
        juce::ignoreUnused (hz, connection);
        error = "--refresh-hz needs a build with the X RandR library (libxrandr-dev)";
        return false;
       #endif
    }

    // The message loop as a host runs it: blocked until the next event, not
    // polled (JUCE's runDispatchLoopUntil sleeps 1 ms at a time, which alone
    // costs several percent of a core). A timer of its own calls tick until
    // tick returns false.
    class HostLoop : private juce::Timer
    {
    public:
        void run (int tickIntervalMs, std::function<bool()> tickFunction)
        {
            tick = std::move (tickFunction);
            running = true;
            startTimer (tickIntervalMs);
            while (running)
                juce::dispatchNextMessageOnSystemQueue (false);
            stopTimer();
        }

        // One wake-up of its own at the end, so that the host's loop adds
        // nothing to what the editor costs while it runs.
        void runFor (int milliseconds)
        {
            run (juce::jmax (1, milliseconds), [] { return false; });
        }

    private:
        void timerCallback() override { running = tick(); }

        std::function<bool()> tick;
        bool running = false;
    };

    // Plays audio through the plug-in at the pace of a live stream, one block
    // per block duration, as a host's audio thread does.
    class RealTimeStream
    {
    public:
        RealTimeStream (HostedPlugin& hostedPlugin, RenderPlayHead& head, int blockSize, bool silent)
            : plugin (hostedPlugin)
            , playHead (head)
            , block (blockSize)
            , source (silent ? juce::AudioBuffer<float> (2, blockSize) : makeDemoSignal (sampleRate, 8.0))
        {
            if (silent)
                source.clear();
        }

        ~RealTimeStream() { stop(); }

        void start()
        {
            thread = std::thread ([this] { run(); });
            pthread_getcpuclockid (thread.native_handle(), &cpuClock);
        }

        void stop()
        {
            running = false;
            if (thread.joinable())
                thread.join();
        }

        double cpuSecondsSoFar() const { return cpuSeconds (cpuClock); }

    private:
        void run()
        {
            const auto blockDuration = std::chrono::duration_cast<Clock::duration> (
                std::chrono::duration<double> ((double) block / sampleRate));
            auto next = Clock::now();
            juce::int64 position = 0;
            int sourceStart = 0;

            while (running)
            {
                if (sourceStart + block > source.getNumSamples())
                    sourceStart = 0;

                playHead.setSamplePosition (position);
                plugin.process (source, sourceStart, block);
                position += block;
                sourceStart += block;

                next += blockDuration;
                std::this_thread::sleep_until (next);
            }
        }

        HostedPlugin& plugin;
        RenderPlayHead& playHead;
        const int block;
        juce::AudioBuffer<float> source;
        std::atomic<bool> running { true };
        std::thread thread;
        clockid_t cpuClock {};
    };
   #endif
} // namespace

namespace EditorCost
{
    juce::String takeArguments (juce::StringArray& args, Options& options)
    {
        juce::StringArray rest;

        for (int i = 0; i < args.size(); ++i)
        {
            const auto& arg = args[i];

            if (arg == "--silent")
            {
                options.silent = true;
                continue;
            }

            if (arg == "--refresh-hz")
            {
                const auto value = i + 1 < args.size() ? args[++i] : juce::String();
                options.refreshHz = value.getIntValue();
                if (value.isEmpty() || ! value.containsOnly ("0123456789") || options.refreshHz < 1 ||
                    options.refreshHz > 500)
                    return "--refresh-hz takes a whole number of Hz from 1 to 500";
                continue;
            }

            if (arg == "--editor-cost")
            {
                if (i + 1 >= args.size())
                    return arg + " needs a number of seconds";

                const auto value = args[++i];
                options.seconds = value.getDoubleValue();
                if (! value.containsOnly ("0123456789.") || options.seconds < 0.1 || options.seconds > 3600.0)
                    return "--editor-cost takes a number of seconds from 0.1 to 3600";

                options.enabled = true;
                continue;
            }

            rest.add (arg);
        }

        if (options.silent && ! options.enabled)
            return "--silent is an option of --editor-cost";
        if (options.refreshHz > 0 && ! options.enabled)
            return "--refresh-hz is an option of --editor-cost";

        args = rest;
        return {};
    }

    juce::String getUsage()
    {
        return "\n"
               "Editor cost (needs an X display, e.g. under xvfb-run):\n"
               "  --editor-cost SECONDS  open the plug-in's editor as a host does, after --state and --preset,\n"
               "                         play the demo signal through it in real time and report, over\n"
               "                         SECONDS after the first complete picture:\n"
               "                           message-thread-cpu-percent: the message thread's CPU time over\n"
               "                             wall time, in percent of one core\n"
               "                           other-threads-cpu-percent: the same for every other thread but\n"
               "                             the audio one (JUCE's timer threads)\n"
               "                           host-message-thread-cpu-percent: the message thread's share\n"
               "                             before the editor opens (up to 2 s: the host's window, the\n"
               "                             plug-in without its editor, the audio playing)\n"
               "                           message-thread-wakeups-per-second: how often the message\n"
               "                             thread blocked and was woken again (its voluntary context\n"
               "                             switches), and host-message-thread-wakeups-per-second the\n"
               "                             same before the editor opens\n"
               "                           paints: how often the window was drawn\n"
               "                           painted-area-share: the drawn area summed, over the window's\n"
               "                             area times SECONDS\n"
               "                           first-picture-ms: from creating the editor until every pixel of\n"
               "                             it was drawn once\n"
               "                           display-refresh-hz: the rate JUCE ticks window frames at, as\n"
               "                             the X server reports it (100 when it reports none)\n"
               "  --silent           play silence instead of the demo signal\n"
               "  --refresh-hz HZ    give the X server's screen a refresh rate first (through RandR),\n"
               "                     as a monitor reports one: Xvfb reports none, so JUCE ticks frames\n"
               "                     at 100 Hz there. Only for a virtual X server; it changes what is\n"
               "                     measured, not the editor\n"
               "  --scale S          as for --editor-snapshot\n";
    }

    int run (const RenderOptions& renderOptions, const Options& options, double scale, const StateLoader& loadState)
    {
        juce::String error;
        const auto fail = [&error] {
            std::cerr << "nq-render: " << error << std::endl;
            return 1;
        };

       #if ! JUCE_LINUX
        juce::ignoreUnused (renderOptions, options, scale, loadState);
        error = "the editor's cost is read from an X server, so it is measured on Linux only";
        return fail();
       #else
        XSetErrorHandler (ignoreXError);

        DisplayConnection refreshRateConnection;
        if (options.refreshHz > 0 && ! presentRefreshRate (options.refreshHz, refreshRateConnection, error))
            return fail();
        const auto refreshHz = reportedRefreshHz();

        RenderPlayHead playHead (sampleRate);
        auto plugin = HostedPlugin::loadAndPrepare (renderOptions, sampleRate, playHead, loadState, error);
        if (plugin == nullptr)
            return fail();

        auto& instance = plugin->getInstance();
        instance.setNonRealtime (false);

        RealTimeStream stream (*plugin, playHead, renderOptions.blockSize, options.silent);
        stream.start();

        HostLoop loop;
        juce::ResizableWindow window ("NQ-Vantor", juce::Colours::black, true);
        window.setTopLeftPosition (0, 0);
        window.setVisible (true);
        loop.runFor (200);

        auto* peer = window.getPeer();
        DrawnAreaWatch watch;
        if (peer == nullptr)
            error = "the editor window is not on screen";
        if (peer == nullptr || ! watch.start ((::Window) (juce::pointer_sized_uint) peer->getNativeHandle(), error))
            return fail();

        const auto ignoreDrawing = [] (juce::Rectangle<int>, juce::uint64, bool) {};
        loop.runFor (100);
        watch.drain (ignoreDrawing);

        // What the host's message thread spends before the editor opens (its
        // own window, the plug-in's timers, the audio playing): the floor
        // under the editor's figure, which no editor can lower.
        const auto hostCpuStart = cpuSeconds (CLOCK_THREAD_CPUTIME_ID);
        const auto hostWakeUpsStart = threadWakeUps();
        const auto hostWallStart = Clock::now();
        loop.runFor ((int) (juce::jmin (options.seconds, 2.0) * 1000.0));
        const auto hostWallSeconds = millisecondsSince (hostWallStart) * 0.001;
        const auto hostPercent = 100.0 * (cpuSeconds (CLOCK_THREAD_CPUTIME_ID) - hostCpuStart) / hostWallSeconds;
        const auto hostWakeUpsPerSecond = (double) (threadWakeUps() - hostWakeUpsStart) / hostWallSeconds;
        watch.drain (ignoreDrawing);

        // The first complete picture: from creating the editor until every
        // pixel of the plug-in's window has been drawn at least once.
        const auto opened = Clock::now();
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
        if (editor == nullptr)
        {
            error = "the plug-in has no editor";
            return fail();
        }

        window.setContentNonOwned (editor.get(), true);
        if (scale > 0.0)
            window.setContentComponentSize ((int) (baseWidth * scale), (int) (baseHeight * scale));

        const auto editorArea = window.getLocalArea (editor.get(), editor->getLocalBounds());
        if (! juce::Desktop::getInstance().getDisplays().getTotalBounds (true).contains (
                window.getScreenBounds()))
        {
            error = "the editor window does not fit on the X screen (run Xvfb with a larger screen)";
            return fail();
        }

        juce::RectangleList<int> drawnSinceOpening;
        double firstPictureMs = -1.0;

        loop.run (2, [&] {
            watch.rescan();
            watch.drain ([&] (juce::Rectangle<int> area, juce::uint64, bool inHostWindow) {
                if (! inHostWindow)
                    drawnSinceOpening.add (area);
            });
            if (drawnSinceOpening.containsRectangle (editorArea))
                firstPictureMs = millisecondsSince (opened);
            return firstPictureMs < 0.0 && millisecondsSince (opened) < 20000.0;
        });

        if (firstPictureMs < 0.0)
        {
            error = "the editor's first picture was not complete after 20 s";
            return fail();
        }

        // Once the editor has settled, what keeping it open costs.
        loop.runFor (500);
        watch.rescan();
        watch.drain (ignoreDrawing);

        juce::int64 paints = 0;
        double drawnArea = 0.0;
        juce::uint64 lastDrawing = 0;
        const auto countDrawing = [&] (juce::Rectangle<int> area, juce::uint64 serverTime, bool inHostWindow) {
            if (! inHostWindow)
                return;
            // The rectangles of one repaint reach the server together.
            if (serverTime != lastDrawing)
                ++paints;
            lastDrawing = serverTime;
            const auto drawn = area.getIntersection (editorArea);
            drawnArea += (double) drawn.getWidth() * (double) drawn.getHeight();
        };

        // The drawn areas are read on a thread of their own (the watch has
        // its own connection to the server), so that counting them adds
        // nothing to the message thread; its own time is left out of both
        // figures.
        std::atomic<bool> measuring{ true };
        std::thread drawnAreaReader (
            [&]
            {
                while (measuring.load())
                {
                    watch.waitForEvents (100);
                    watch.drain (countDrawing);
                }
            });
        clockid_t readerClock{};
        pthread_getcpuclockid (drawnAreaReader.native_handle(), &readerClock);

        // The plug-in's editor runs its events on the host's message thread
        // (this one); JUCE's timer threads (the host's and the plug-in's) only
        // post them, and are reported apart.
        const auto processStart = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID);
        const auto messageStart = cpuSeconds (CLOCK_THREAD_CPUTIME_ID);
        const auto audioStart = stream.cpuSecondsSoFar();
        const auto readerStart = cpuSeconds (readerClock);
        const auto wakeUpsStart = threadWakeUps();
        const auto wallStart = Clock::now();

        loop.runFor ((int) (options.seconds * 1000.0));

        const auto wallSeconds = millisecondsSince (wallStart) * 0.001;
        const auto wakeUps = threadWakeUps() - wakeUpsStart;
        const auto messageCpu = cpuSeconds (CLOCK_THREAD_CPUTIME_ID) - messageStart;
        const auto audioCpu = stream.cpuSecondsSoFar() - audioStart;
        const auto readerCpu = cpuSeconds (readerClock) - readerStart;
        const auto otherCpu = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID) - processStart - messageCpu - audioCpu - readerCpu;
        measuring = false;
        drawnAreaReader.join();
        watch.drain (countDrawing);
        stream.stop();

        const auto windowArea = (double) editorArea.getWidth() * (double) editorArea.getHeight();
        char line[128];
        std::snprintf (line, sizeof (line), "message-thread-cpu-percent: %.2f\n", 100.0 * messageCpu / wallSeconds);
        std::cout << line;
        std::snprintf (line, sizeof (line), "other-threads-cpu-percent: %.2f\n", 100.0 * otherCpu / wallSeconds);
        std::cout << line;
        std::snprintf (line, sizeof (line), "host-message-thread-cpu-percent: %.2f\n", hostPercent);
        std::cout << line;
        std::snprintf (line, sizeof (line), "message-thread-wakeups-per-second: %.0f\n",
                       (double) wakeUps / wallSeconds);
        std::cout << line;
        std::snprintf (line, sizeof (line), "host-message-thread-wakeups-per-second: %.0f\n", hostWakeUpsPerSecond);
        std::cout << line;
        if (refreshHz > 0)
            std::snprintf (line, sizeof (line), "display-refresh-hz: %d%s\n", refreshHz,
                           options.refreshHz > 0 ? " (set with --refresh-hz)" : "");
        else
            std::snprintf (line, sizeof (line), "display-refresh-hz: 100 (none reported; JUCE's fallback)\n");
        std::cout << line;
        std::cout << "paints: " << paints << "\n";
        std::snprintf (line, sizeof (line), "painted-area-share: %.3f\n", drawnArea / (windowArea * wallSeconds));
        std::cout << line;
        std::snprintf (line, sizeof (line), "first-picture-ms: %.0f\n", firstPictureMs);
        std::cout << line << std::flush;

        window.clearContentComponent();
        editor.reset();
        loop.runFor (100);
        return 0;
       #endif
    }
}
