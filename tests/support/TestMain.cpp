#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <dlfcn.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    // Tests never touch the real home folder: settings, the Documents folder
    // and anything else JUCE derives from HOME land in a fresh temporary folder.
    char homeTemplate[] = "/tmp/nq-tests-home-XXXXXX";
    if (const char* home = mkdtemp (homeTemplate))
    {
        setenv ("HOME", home, 1);
        setenv ("XDG_CONFIG_HOME", (std::string (home) + "/.config").c_str(), 1);
        unsetenv ("XDG_DOCUMENTS_DIR");
    }
    setenv ("GSETTINGS_BACKEND", "memory", 1);

    // JUCE loads the X libraries itself and unloads them when it shuts down.
    // libX11 keeps tables for the life of the process (its resource quarks),
    // which LeakSanitizer reports as leaks once the library that points to
    // them is gone. A host keeps the library loaded until it exits; so does
    // this binary.
    (void) dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NODELETE);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    juce::File (homeTemplate).deleteRecursively();
    return result;
}
