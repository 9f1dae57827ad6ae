#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <dlfcn.h>

#include <memory>

// Putting components on screen in a test: without a window manager (as under
// xvfb-run) JUCE asks the X server for window-manager properties that do not
// exist, and Xlib's default error handler ends the process on the first
// such reply. A standalone JUCE application installs a handler that ignores
// them; a test does the same here. Xlib is loaded the way JUCE loads it.
namespace nqtest
{
    inline void ignoreXErrors()
    {
        using Handler = int (*) (void*, void*);
        using SetHandler = Handler (*) (Handler);

        static const bool installed = [] {
            if (auto* xlib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL))
                if (auto set = reinterpret_cast<SetHandler> (dlsym (xlib, "XSetErrorHandler")))
                {
                    set ([] (void*, void*) { return 0; });
                    return true;
                }
            return false;
        }();

        (void) installed;
    }

    // The processor's editor in a window of its own on the screen, as a host
    // shows it.
    template <typename Processor>
    std::unique_ptr<juce::AudioProcessorEditor> openEditorOnScreen (Processor& processor)
    {
        ignoreXErrors();
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        if (editor != nullptr)
        {
            editor->addToDesktop (0);
            editor->setVisible (true);
        }
        return editor;
    }
}
