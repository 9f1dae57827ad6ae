/*
 * Opens a hosted plug-in's editor in a real window, lets the message loop run until it has been
 * drawn, then reads the pixels back from the X server and writes them as a PNG. The options are
 * filled first by takeArguments, which leaves unknown arguments for other parsers; run then does
 * the work in a fixed order. The calling thread drives the editor through pump, while the optional
 * LivePlayback thread feeds audio to the same plug-in and moves the same play head. That thread is
 * therefore stopped before the window is emptied and the editor deleted.
 */
#include "EditorSnapshot.h"
#include "DemoSignal.h"
#include "HostedPlugin.h"
#include "RenderPlayHead.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
 #include <X11/Xlib.h>
 #include <X11/Xutil.h>
#endif

#include <iostream>

namespace
{
    // The size that scale 1 stands for. The usage text spells out the same two numbers, so change
    // them together.
    constexpr int baseWidth = 1160;
    constexpr int baseHeight = 760;

    // The window's pixels as the X server shows them, the embedded plug-in
    // window included (JUCE cannot draw a foreign window into an image).
    juce::Image grabWindow (juce::Component& window, juce::String& error)
    {
       #if ! JUCE_LINUX
        // Elsewhere the null image makes run print this message and return 1, after the window has
        // already been opened.
        juce::ignoreUnused (window);
        error = "editor snapshots read the window from an X server, so they are taken on Linux only";
        return {};
       #else
        auto* peer = window.getPeer();
        if (peer == nullptr)
        {
            error = "the editor window is not on screen";
            return {};
        }

        // A connection separate from JUCE's own. Window ids are valid across the whole server, so
        // the peer's handle works here too.
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
        {
            error = "no X display (run under xvfb-run)";
            return {};
        }

        const auto handle = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
        XWindowAttributes attributes {};
        juce::Image image;

        if (XGetWindowAttributes (display, handle, &attributes) != 0)
        {
            // XGetImage gives null when the server refuses the request, for example because part
            // of the window lies off the screen. The image then stays null and is reported below,
            // after the display is closed.
            if (auto* xImage = XGetImage (display, handle, 0, 0, (unsigned int) attributes.width,
                                          (unsigned int) attributes.height, AllPlanes, ZPixmap))
            {
                image = juce::Image (juce::Image::RGB, attributes.width, attributes.height, false);
                const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

                for (int y = 0; y < attributes.height; ++y)
                    for (int x = 0; x < attributes.width; ++x)
                    {
                        const auto value = XGetPixel (xImage, x, y);
                        // Cuts one colour out of a pixel by its mask, shifting right until the
                        // mask's lowest set bit is at bit 0. With mask 0xff00, the value 0x336699
                        // becomes 0x6600 and, after eight shifts, 0x66. An empty mask ends the
                        // loop at once.
                        const auto channel = [value] (unsigned long mask) {
                            auto v = value & mask;
                            for (auto m = mask; m != 0 && (m & 1) == 0; m >>= 1)
                                v >>= 1;
                            return (juce::uint8) v;
                        };
                        pixels.setPixelColour (x, y,
                                               juce::Colour (channel (xImage->red_mask),
                                                             channel (xImage->green_mask),
                                                             channel (xImage->blue_mask)));
                    }

                XDestroyImage (xImage);
            }
        }

        XCloseDisplay (display);

        if (image.isNull())
            error = "cannot read the editor window's pixels";

        return image;
       #endif
    }

    // Without a window manager (as under Xvfb) JUCE asks for window-manager
    // properties that do not exist; the replies are harmless, but Xlib's
    // default handler would end the process on them.
   #if JUCE_LINUX
    int ignoreXError (::Display*, XErrorEvent*)
    {
        // Xlib ignores this value. The failed call still reports failure to its caller, which is
        // how grabWindow notices a refused request.
        return 0;
    }
   #endif

    // Runs the message loop on the calling thread for the given time. Windows are only laid out
    // and painted while it runs, so a plain sleep would leave the picture unfinished.
    void pump (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    // The demo signal, looped, through the plug-in on a thread of its own at
    // the pace of real time, as a host's audio thread plays it: the editor's
    // live displays (meters, scope, the modulators' dots) move as a user
    // sees them.
    class LivePlayback final : public juce::Thread
    {
    public:
        LivePlayback (HostedPlugin& pluginToPlay, RenderPlayHead& playHeadToMove, double rateToUse, int blockToUse)
            : juce::Thread ("nq-render playback")
            , plugin (pluginToPlay)
            , playHead (playHeadToMove)
            , rate (rateToUse)
            , blockSize (blockToUse)
            , signal (makeDemoSignal (rateToUse, 4.0))
        {
            // Started last, once the signal and the other members that run reads are in place.
            startThread (juce::Thread::Priority::high);
        }

        // Stopped here, while the members still exist. Stopping also wakes a thread that is in
        // wait, so it need not sleep out its pause.
        ~LivePlayback() override { stopThread (2000); }

        void run() override
        {
            const auto started = juce::Time::getMillisecondCounterHiRes();
            juce::int64 played = 0;

            while (! threadShouldExit())
            {
                // The read position wraps at the signal's end, but played keeps growing, so the
                // play head moves on through the loops. The block before the wrap may be short:
                // with 1000 samples and blocks of 512, the sizes are 512, 488, 512.
                const auto start = (int) (played % signal.getNumSamples());
                const auto n = juce::jmin (blockSize, signal.getNumSamples() - start);
                playHead.setSamplePosition (played);
                plugin.process (signal, start, n);
                played += n;

                // Each deadline is counted from the start, not from the previous block, so
                // rounding the pause down does not add up to drift. At 48000 Hz the first 512
                // samples are due after about 10.67 ms; if processing took 2 ms, the thread waits
                // 8. When late, it goes straight on.
                const auto due = started + 1000.0 * (double) played / rate;
                const auto ahead = due - juce::Time::getMillisecondCounterHiRes();
                if (ahead > 1.0)
                    wait ((int) ahead);
            }
        }

    private:
        HostedPlugin& plugin;
        RenderPlayHead& playHead;
        const double rate;
        const int blockSize;
        const juce::AudioBuffer<float> signal;
    };
}

namespace EditorSnapshot
{
    juce::String takeArguments (juce::StringArray& args, Options& options)
    {
        juce::StringArray rest;

        for (int i = 0; i < args.size(); ++i)
        {
            const auto& arg = args[i];
            const auto hasValue = i + 1 < args.size();

            if (arg == "--playing")
            {
                options.playing = true;
                continue;
            }

            if (arg == "--editor-snapshot" || arg == "--scale" || arg == "--settle-ms")
            {
                if (! hasValue)
                    return arg + " needs a value";

                const auto value = args[++i];

                if (arg == "--editor-snapshot")
                {
                    options.enabled = true;
                    options.outputFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
                }
                else if (arg == "--scale")
                {
                    options.scale = value.getDoubleValue();
                    options.scaleGiven = true;
                    // The character check turns away signs and exponents, which getDoubleValue
                    // would accept.
                    if (! value.containsOnly ("0123456789.") || options.scale < 0.55 || options.scale > 4.0)
                        return "--scale takes a number from 0.55 to 4";
                }
                else
                {
                    options.settleMs = value.getIntValue();
                    if (! value.containsOnly ("0123456789") || options.settleMs < 0)
                        return "--settle-ms takes a whole number of milliseconds";
                }
                continue;
            }

            rest.add (arg);
        }

        // Only reached when everything parsed: after an error args is unchanged, though options
        // may already be partly filled.
        args = rest;
        return {};
    }

    juce::String getUsage()
    {
        return "\n"
               "Editor snapshot (needs an X display, e.g. under xvfb-run):\n"
               "  --editor-snapshot FILE.png  open the plug-in's editor as a host does, after --state and\n"
               "                              --preset, and write the window's picture instead of rendering\n"
               "  --scale S          the host sizes the editor to S x 1160 by 760 (0.55 to 4; default:\n"
               "                     the size the editor opens at)\n"
               "  --settle-ms N      message-loop time before the picture (default 1500)\n"
               "  --playing          play the demo signal in real time (in blocks of --block) while the\n"
               "                     editor is open, so live displays show what a user sees\n";
    }

    int run (const RenderOptions& renderOptions, const Options& options, const StateLoader& loadState)
    {
        constexpr double sampleRate = 48000.0;
        juce::String error;

        // Holds error by reference, so it prints whatever message was set last before the call.
        const auto fail = [&error] {
            std::cerr << "nq-render: " << error << std::endl;
            return 1;
        };

       #if JUCE_LINUX
        XSetErrorHandler (ignoreXError);
       #endif

        RenderPlayHead playHead (sampleRate);
        auto plugin = HostedPlugin::loadAndPrepare (renderOptions, sampleRate, playHead, loadState, error);
        if (plugin == nullptr)
            return fail();

        auto& instance = plugin->getInstance();

        // Declared after plugin, so on an early return the thread ends before the plug-in it uses
        // is destroyed.
        std::unique_ptr<LivePlayback> playback;
        if (options.playing)
            playback = std::make_unique<LivePlayback> (*plugin, playHead, sampleRate, renderOptions.blockSize);

        std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
        if (editor == nullptr)
        {
            error = "the plug-in has no editor";
            return fail();
        }

        {
            juce::ResizableWindow window ("NQ-Vantor", juce::Colours::black, true);
            // The window only shows the editor; the unique_ptr keeps ownership. Passing true fits
            // the window to the editor's opening size.
            window.setContentNonOwned (editor.get(), true);
            window.setTopLeftPosition (0, 0);
            window.setVisible (true);
            pump (300);

            if (options.scaleGiven)
            {
                // The content is resized, not the outer window, as a host would do it. Scale 1.5
                // gives 1740 by 1140; fractions are cut off.
                window.setContentComponentSize ((int) (baseWidth * options.scale), (int) (baseHeight * options.scale));
                pump (300);
            }

            // Comes on top of the pauses above: with --scale and 1500 ms, the picture is taken
            // after about 2100 ms of message loop.
            pump (options.settleMs);

            const auto image = grabWindow (window, error);
            playback.reset();
            window.clearContentComponent();

            if (image.isNull())
                return fail();

            options.outputFile.getParentDirectory().createDirectory();
            // FileOutputStream appends to an existing file, so an older picture has to go first.
            options.outputFile.deleteFile();
            juce::FileOutputStream stream (options.outputFile);
            juce::PNGImageFormat png;
            if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
            {
                error = "cannot write " + options.outputFile.getFullPathName();
                return fail();
            }

            std::cout << "Editor:       " << instance.getName() << " (" << renderOptions.getFormatName() << "), "
                      << image.getWidth() << " x " << image.getHeight() << " pixels\n"
                      << "Written:      " << options.outputFile.getFullPathName() << std::endl;
        }

        // The editor must be deleted before its processor, which goes when run returns. The last
        // pump handles messages still queued from closing.
        editor.reset();
        pump (100);
        return 0;
    }
}
