/*
 * Drives a running plug-in instance through a seeded series of damaged saved states and reports
 * crashes, hangs, bad samples and lasting changes. The run reads the default state, renders a
 * reference from it, then for each index builds a chunk (a randomly damaged copy of the default,
 * or at fixed intervals a text to be refused), loads it and plays a few blocks. Loading happens on
 * the message thread with extra checks, or on a second thread while blocks are processed. At the
 * end the default state is loaded again and compared with the reference. The settings file must be
 * in place before the plug-in is created, and a watchdog guards that creation and the
 * message-thread loads.
 */
#include "DamagedStateCheck.h"

#include "DemoSignal.h"
#include "HostedPlugin.h"
#include "HostileText.h"
#include "RenderOptions.h"
#include "RenderPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
#include <X11/Xlib.h>
#endif

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <cstring>
#include <iostream>
#include <iterator>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace DamagedStateCheck
{
namespace
{
    constexpr const char* commandName = "damaged-states";

    // The plug-in's own output clip (its processor limits every sample to this).
    constexpr float clipLevel = 20.0f;

    // The defaults give a quick run. The ranges are enforced in parse(), and later code leans on
    // them: a seed of zero or more keeps the modulo that picks the settings file a valid index,
    // and at least one block per state means each host-thread load is heard.
    struct Options
    {
        RenderOptions::Format format = RenderOptions::Format::vst3;
        juce::File pluginPath;
        int count = 200;
        int seed = 1;
        int blocksPerState = 6;
        int blockSize = 512;
        double sampleRate = 48000.0;
        bool secondThread = false;
        bool verbose = false;
        int editorEvery = 0; // open the editor on every n-th state (host thread only); 0 never
    };

    // Printed to the error stream together with the parse error; the option ranges themselves are
    // in parse().
    const char* usage =
        "usage: nq-render damaged-states [--format vst3|vst2] [--plugin PATH] [--count N] [--seed N]\n"
        "                                [--blocks N] [--block N] [--thread host|second] [--verbose]\n"
        "                                [--editor-every N]\n"
        "  Loads N damaged states into a running instance (from the host thread, or from a second\n"
        "  thread while audio runs) and checks for crashes, NaN or infinite samples and samples beyond\n"
        "  the clip; then checks that the default state sounds like the default state. Every 50th\n"
        "  state holds a document type or entities, and the plug-in is created over a settings file\n"
        "  chosen by the seed (none, hostile text, a link to /dev/zero or a FIFO); each must be\n"
        "  refused at once, and the settings file kept aside.\n"
        "  --editor-every N opens the editor on every N-th state (host thread) and checks that its\n"
        "  message thread goes idle and the state it leaves holds no NaN or infinity.\n";

    // Returns an error text, empty when the options are good. The two callbacks handle what the
    // shared parser does not know: the first takes flags, the second options with a value.
    // Returning false means the option is unknown, while ok reports whether the value of a known
    // option was acceptable.
    juce::String parse (const juce::StringArray& args, Options& options)
    {
        return HostedPlugin::parseCheckOptions (
            args, { options.format, options.pluginPath,
                    [&options] (const juce::String& option)
                    {
                        if (option != "--verbose")
                            return false;
                        options.verbose = true;
                        return true;
                    },
                    [&options] (const juce::String& option, const juce::String& value, bool& ok)
                    {
                        if (option == "--count")
                            ok = HostedPlugin::parseWholeNumber (value, 0, 10000000, options.count);
                        else if (option == "--seed")
                            ok = HostedPlugin::parseWholeNumber (value, 0, 1000000000, options.seed);
                        else if (option == "--editor-every")
                            ok = HostedPlugin::parseWholeNumber (value, 0, 10000000, options.editorEvery);
                        else if (option == "--blocks")
                            ok = HostedPlugin::parseWholeNumber (value, 1, 1000, options.blocksPerState);
                        else if (option == "--block")
                            ok = HostedPlugin::parseWholeNumber (value, 16, 8192, options.blockSize);
                        else if (option == "--thread")
                        {
                            // Any word but the two is rejected through ok, so the false that
                            // secondThread gets for it is not used: run() stops on the error.
                            ok = value == "host" || value == "second";
                            options.secondThread = value == "second";
                        }
                        else
                            return false;
                        return true;
                    } });
    }

    //==========================================================================
    // Damaged states: the default state with a seeded set of bad values in
    // every property family.
    class DamageGenerator
    {
    public:
        // Keeps a copy of the state, so the generator does not depend on how long the caller's
        // element lives.
        explicit DamageGenerator (const juce::XmlElement& defaultState)
            : base (defaultState)
        {
        }

        // The random sequence starts from the index alone, so the same index and default state
        // give the same damage again. The sections share that one sequence: adding, removing or
        // reordering a draw changes everything drawn after it, and a reported index then no longer
        // reproduces its old state.
        juce::XmlElement make (int index) const
        {
            juce::Random random (0x5eed0000LL + index);
            // A full copy is damaged, so nothing carries over from one index to the next.
            auto state = base;

            damageHostParameters (state, random);

            if (auto* filter = child (state, "filtermain"))
                damageFilterSection (*filter, random);
            if (auto* fx = child (state, "fxmain"))
                damageRack (*fx, random, index);
            if (auto* mod = child (state, "modmain"))
                damageModulation (*mod, random);
            if (auto* seq = child (state, "trigseq"))
                damageSequencer (*seq, random);

            return state;
        }

    private:
        // Does not return null: a section the default state lacks is created, so it gets damaged
        // as well.
        static juce::XmlElement* child (juce::XmlElement& state, const char* name)
        {
            if (auto* existing = state.getChildByName (name))
                return existing;
            return state.createNewChildElement (name);
        }

        // Reuses a child of that name, so a prefix drawn twice adds attributes to one element
        // instead of creating a second element with the same name.
        static juce::XmlElement& unitChild (juce::XmlElement& parent, const juce::String& prefix)
        {
            if (auto* existing = parent.getChildByName (prefix))
                return *existing;
            return *parent.createNewChildElement (prefix);
        }

        // Every spelling JUCE's number parser reads as NaN or infinity, and
        // finite numbers far beyond any property's range or float's.
        static juce::String hostileNumber (juce::Random& random)
        {
            // The numeric spellings fail at different stages: 1e999 is already infinite as a
            // double, while 1e300 and 3.5e38 are finite doubles beyond the largest float, about
            // 3.4028e38. 1e30 fits in a float, so it tests range limits rather than finiteness
            // checks.
            static const char* const spellings[] = { "nan",    "-nan",     "NAN",   "NaN",    "inf",   "-inf",
                                                     "INF",    "Infinity", "1e999", "-1e999", "1e300", "-1e300",
                                                     "3.5e38", "-3.5e38",  "1e30",  "-1e30",  "99999", "-99999" };
            return spellings[random.nextInt ((int) std::size (spellings))];
        }

        // One call in four takes a hostile number. The rest divide 30 picks: 0 to 19 a listed
        // text, 20 to 24 a number within a million of zero, 25 to 29 a number from -0.5 to 1.5.
        // Overall that is a quarter, a half, an eighth and an eighth.
        static juce::String badValue (juce::Random& random)
        {
            if (random.nextInt (4) == 0)
                return hostileNumber (random);

            // Besides huge numbers this holds near misses: 2147483648 and -2147483649 are one past
            // the int range, 1e-320 is a subnormal double too small for a float, and the last
            // three are not numbers at all.
            static const char* const texts[] = { "inf",   "-inf",        "nan",     "-nan",         "1e10",
                                                 "1e9",   "7.49771e+19", "-1e38",   "-7.2e28",      "1e-320",
                                                 "-2147483649", "2147483648", "57", "1000",      "-1",
                                                 "3.4e38", "1e300",      "",        "abc",          "true" };
            const auto pick = random.nextInt (30);

            // The list length sets the odds. Each text added takes a pick from the next branch,
            // and with 25 or more texts that branch would not be reached.
            if (pick < (int) std::size (texts))
                return texts[pick];
            if (pick < 25)
                return juce::String ((random.nextDouble() - 0.5) * 2.0e6);
            // Half of these fall between 0 and 1, so some damaged states also carry ordinary
            // values that pass a range check.
            return juce::String (random.nextDouble() * 2.0 - 0.5); // near a knob's range
        }

        // A unit property: mostly with one of the letters its unit uses, so
        // the engines that are built see the damage, sometimes any letter.
        static juce::String propertyName (juce::Random& random, const juce::String& prefix,
                                          const char* usedLetters = "cdefgh")
        {
            // The name is prefix, letter, then a digit from 0 to 5: "F_C0_" with j and 1 gives
            // "F_C0_j1". One call in four draws from the full list instead of the caller's
            // letters.
            static const char anyLetter[] = "0abcdefghijklmnopqrstuvwxyzA";
            const auto* letters = random.nextInt (4) == 0 ? anyLetter : usedLetters;
            const auto letter = letters[random.nextInt ((int) std::strlen (letters))];
            // The zero stands without a digit after it, so "F_C0_" gives "F_C0_0". It can come
            // from either list, as the rack and modulation callers include it in theirs.
            if (letter == '0')
                return prefix + "0";
            return prefix + juce::String::charToString ((juce::juce_wchar) letter) + juce::String (random.nextInt (6));
        }

        // Damages attributes on the root element itself, by position, so it follows whatever names
        // the default state has.
        void damageHostParameters (juce::XmlElement& state, juce::Random& random) const
        {
            // The count can be read once because setting an existing name replaces its value. The
            // test for zero in the loop is needed, as a random pick from an empty range is not
            // allowed. The same attribute may be drawn twice, so at most four change.
            const auto numAttributes = state.getNumAttributes();
            for (int k = 0; k < 4 && numAttributes > 0; ++k)
                state.setAttribute (state.getAttributeName (random.nextInt (numAttributes)), badValue (random));
        }

        static void damageFilterSection (juce::XmlElement& filter, juce::Random& random)
        {
            // The built model and any other, so every model digit is tried.
            filter.setAttribute ("A0_e0", random.nextInt (3) == 0 ? badValue (random) : juce::String (random.nextInt (6)));
            // Counting down to and including zero means the body runs at least once: a draw of 0
            // to 15 gives 1 to 16 properties. The other loops of this form work alike.
            for (int k = random.nextInt (16); k >= 0; --k)
            {
                // Two draws in three fix model 1, and the rest pick from 0 to 8, which includes 1
                // again. Model 1 therefore gets 19 of 27 properties on average, about 70 %.
                const auto model = random.nextInt (3) > 0 ? 1 : random.nextInt (9);
                filter.setAttribute (propertyName (random, "A" + juce::String (model) + "_", model == 1 ? "abcdefgh" : "acdefhij"),
                                     badValue (random));
            }
            // The slot members of the state-variable filter, as found in the field.
            if (random.nextBool())
            {
                // Set after the random properties, so these three values stand together even if
                // one of the names was drawn above.
                filter.setAttribute ("A1_a1", "1000");
                filter.setAttribute ("A1_a2", "7.49771e+19");
                filter.setAttribute ("A1_b1", "1e10");
            }
        }

        // Five calls in six return a fixed order, among them repeats, a double space, an empty
        // list and an empty string without the "FX:" start. The sixth builds one at random.
        static juce::String randomRackOrder (juce::Random& random)
        {
            static const char* const orders[] = { "FX:10 80 20 310", "FX:10 81", "FX:80 10", "FX:80", "FX:10 80",
                                                  "FX:10",           "FX:",      "FX:10 80 80 80", "FX:-15 9 440 80",
                                                  "FX:10  81 ",      "" };
            if (random.nextInt (6) > 0)
                return orders[random.nextInt ((int) std::size (orders))];

            // Gives 1 to 8 numbers from -10 to 449, so negatives and repeats can occur. A space or
            // tab follows each number, the last one too, which also tests a trailing separator.
            juce::String order ("FX:");
            for (int k = random.nextInt (8); k >= 0; --k)
                order << juce::String (random.nextInt (460) - 10) << (random.nextBool() ? " " : "\t");
            return order;
        }

        // The index serves only to place the fixed case at the end; the other choices come from
        // the random sequence.
        static void damageRack (juce::XmlElement& fx, juce::Random& random, int index)
        {
            fx.setAttribute ("F_Z0_b0", randomRackOrder (random));
            if (random.nextInt (8) == 0)
                fx.setAttribute ("F_Z0_a0", badValue (random));

            // The chorus (and the filter section's unit) is built; other
            // types are stored for engines that come later.
            static const char* const prefixes[] = { "F_C0_", "F_C0_", "A0_", "F_B0_", "F_C5_", "F_D3_", "F_H0_",
                                                    "F_J4_", "F_E5_", "F_I3_", "F_Cx_" };
            // Between one and five units are damaged with 1 to 12 properties each. "F_C0_" is
            // listed twice, so it is drawn two times in eleven, and a prefix drawn again adds to
            // the same unit.
            for (int u = random.nextInt (4); u >= 0; --u)
            {
                const juce::String prefix = prefixes[random.nextInt ((int) std::size (prefixes))];
                auto& unit = unitChild (fx, prefix);
                for (int k = random.nextInt (12); k >= 0; --k)
                    unit.setAttribute (propertyName (random, prefix, "0acdefghjkl"), badValue (random));
            }

            // The case found in the field, every few states.
            if (index % 7 == 0)
            {
                // Written last, so it replaces the order and values drawn above. The index is the
                // one run() passes, seed and state number combined: with seed 1, state 3 becomes
                // 1000006, a multiple of 7, so states 3, 10, 17 and so on get this case.
                fx.setAttribute ("F_Z0_b0", "FX:10 80 20 310");
                unitChild (fx, "F_C0_").setAttribute ("F_C0_j1", "inf");
                unitChild (fx, "F_J4_").setAttribute ("F_J4_c0", "57");
            }
        }

        // Follows the pattern of the rack: a list of units, then one to six units with random
        // properties. The lists include repeated, negative and very large numbers.
        static void damageModulation (juce::XmlElement& mod, juce::Random& random)
        {
            static const char* const lists[] = { "MOD:10 20 50 60 90 100 170 330 410 430", "MOD:20 30", "MOD:",
                                                  "MOD:10 10 10", "MOD:-5 9999 570 580" };
            mod.setAttribute ("M_Z0_b0", lists[random.nextInt ((int) std::size (lists))]);

            static const char* const prefixes[] = { "M_A0_", "M_B0_", "M_C0_", "M_D0_", "M_E0_", "M_F0_",
                                                    "M_G0_", "M_H0_", "M_I0_", "M_J0_", "M_A9_" };
            for (int u = random.nextInt (5); u >= 0; --u)
            {
                const juce::String prefix = prefixes[random.nextInt ((int) std::size (prefixes))];
                auto& unit = unitChild (mod, prefix);
                for (int k = random.nextInt (12); k >= 0; --k)
                    unit.setAttribute (propertyName (random, prefix, "0acdefghijklmnopqrsty"), badValue (random));
            }
            // Set in every state, and after the loop so that a random draw for the same name
            // cannot replace it.
            unitChild (mod, "M_B0_").setAttribute ("M_B0_n1", "57");

            // A shaper's drawn points.
            if (random.nextBool())
            {
                // The points sit one level deeper, in a child of the unit. All twelve values are
                // damaged together, so position and curve are bad at the same time.
                auto& points = unitChild (unitChild (mod, "M_F0_"), "editorvt");
                for (int p = 1; p <= 4; ++p)
                {
                    points.setAttribute ("M_F0_s_x" + juce::String (p), badValue (random));
                    points.setAttribute ("M_F0_s_y" + juce::String (p), badValue (random));
                    points.setAttribute ("M_F0_s_c" + juce::String (p), badValue (random));
                }
            }
        }

        // Covers the four places below the sequencer that this generator damages: its own
        // attributes, one grid pattern, one row of probabilities and one numbered "A6_m"
        // attribute.
        static void damageSequencer (juce::XmlElement& seq, juce::Random& random)
        {
            for (const auto* id : { "S_b0", "S_c0", "S_d0", "S_e0", "S_f0", "S_g0", "S_h0", "S_i0" })
                if (random.nextInt (4) == 0)
                    seq.setAttribute (id, badValue (random));

            // A cell is three fields joined by underscores, such as "nan_-1_34", with the last
            // from -5 to 34. The damage thus sits inside a longer text, where a check of the whole
            // attribute as one number would not do. Cells are filled from G_0 upwards without
            // gaps, six at most.
            auto& grid = unitChild (seq, "gridptrn" + juce::String (1 + random.nextInt (13)));
            for (int k = random.nextInt (6); k >= 0; --k)
                grid.setAttribute ("G_" + juce::String (k),
                                   badValue (random) + "_" + badValue (random) + "_" + juce::String (random.nextInt (40) - 5));

            // The row number runs from 1 to 12 and the probability number from 1 to 17; up to five
            // are drawn, with repeats possible.
            auto& row = unitChild (unitChild (seq, "probptrn"), "ptrn" + juce::String (1 + random.nextInt (12)));
            for (int k = random.nextInt (4); k >= 0; --k)
                row.setAttribute ("prob" + juce::String (1 + random.nextInt (17)), badValue (random));

            seq.setAttribute ("A6_m" + juce::String (random.nextInt (10)), badValue (random));
        }

        // The undamaged original; make() copies it and leaves it as it is.
        juce::XmlElement base;
    };

    //==========================================================================
    // Hostile text and files: document types and entities that JUCE's parser
    // would expand without bound, in every hostileEvery-th state, and a
    // settings file (hostile text or a special file, by seed) that the
    // plug-in reads while it is created. All must be refused whole, at once.
    namespace Hostile
    {
        constexpr int hostileEvery = 50;
        // A load slower than this counts as a failed state and the run goes on, whereas the
        // watchdog's much longer limit ends the process.
        constexpr double slowLoadMs = 5000.0;

        // Picks the last index of each group: 49, 99, 149 and so on. The first states of a run are
        // therefore ordinary damaged ones, and a run of fewer than 50 meets none of these.
        bool isHostileIndex (int index)
        {
            return index % hostileEvery == hostileEvery - 1;
        }

        // The elements of a state that a flood of foreign attributes lands on.
        const char* const floodedTags[] = { "NQVANTOR", "maintree", "filtermain", "fxmain", "modmain", "trigseq" };

        // The state text of a hostile index, each refused whole: deep and
        // doubling entities; a valid state behind a document type or an
        // entity declaration; the five nesting openings at 100,000 levels;
        // 100,000 or 200,000 foreign attributes on one element; a valid state
        // with one of its attributes named twice.
        constexpr int numHostileKinds = 4 + HostileText::numNestingOpenings + 3;

        // The kind advances once per hostile state and the flooded element once per full cycle of
        // kinds. With the five nesting openings there are 12 kinds, so the last, a repeated
        // attribute, first appears at index 599. The default count of 200 reaches kinds 0 to 3.
        juce::MemoryBlock chunk (int index, const juce::XmlElement& validState)
        {
            // Built on first use and kept, as these two texts do not depend on the index or the
            // state.
            static const auto deep = HostileText::entityNesting ("NQVANTOR");
            static const auto doubling = HostileText::doublingEntities ("NQVANTOR");
            // Written without the XML header because two kinds put a declaration in front of this
            // text, and a header may stand only at the very start of a document.
            const auto valid = validState.toString (juce::XmlElement::TextFormat().withoutHeader());
            // Counts the hostile states so far: index 49 gives 0, index 99 gives 1.
            const auto round = index / hostileEvery;
            const auto kind = round % numHostileKinds;
            const auto tag = floodedTags[(round / numHostileKinds) % (int) std::size (floodedTags)];

            juce::String text;
            if (kind == 0)
                text = deep;
            else if (kind == 1)
                text = doubling;
            else if (kind == 2)
                text = "<!DOCTYPE NQVANTOR [<!ENTITY x \"1\">]>\n" + valid;
            else if (kind == 3)
                text = "<!ENTITY a \"<a/>\">\n" + valid;
            else if (kind < 4 + HostileText::numNestingOpenings)
                text = HostileText::nestingOpening (kind - 4, "NQVANTOR", 100000);
            else if (kind < 4 + HostileText::numNestingOpenings + 2)
                text = HostileText::floodAttributes (valid, tag, kind == 4 + HostileText::numNestingOpenings ? 100000 : 200000);
            else
            {
                // The first attribute of the element named again with a raw value.
                const auto open = "<" + juce::String (tag) + " ";
                // The trailing space makes this match the element only when attributes follow, and
                // keeps a longer tag with the same beginning from matching.
                const auto at = valid.indexOf (open);
                // The name is what stands between the tag and the first equals sign. It stays
                // empty when the element was not found.
                const auto name = at < 0 ? juce::String() : valid.substring (at + open.length()).upToFirstOccurrenceOf ("=", false, false);
                // The copy goes in front of the original attribute, so the raw value comes first
                // and the valid one second. Without an attribute to repeat, a minimal document
                // with the same defect is used, so the kind is tested either way.
                text = name.isEmpty() ? "<NQVANTOR a=\"1\" a=\"nan\"/>"
                                      : valid.replaceSection (at + open.length(), 0, name + "=\"nan\" ");
            }

            return HostileText::stateChunk (text);
        }

        // The settings file the plug-in meets when it is created, by seed:
        // none (the usual case), hostile text, or a special file. It lives in
        // a configuration folder of this run's own, never the user's.
        struct SettingsFile
        {
            // Names the case for the log and for keptAside(). It stays "none" on Windows, where
            // the constructor does nothing.
            const char* kind = "none";
            juce::TemporaryFile folder{ "nq-damaged-settings" };
            juce::File file;

            // Must run before the plug-in is created, since it changes the environment in which
            // the plug-in looks for its settings.
            explicit SettingsFile ([[maybe_unused]] int seed)
            {
               #if ! JUCE_WINDOWS // the cases need the XDG folder, links and FIFOs
                static const char* const kinds[] = { "none",        "entity nesting",    "doubling entities",
                                                     "nested tags", "link to /dev/zero", "FIFO",
                                                     "a nesting opening" };
                // Seeds 0, 7 and 14 give no file; the default seed 1 gives "entity nesting". The
                // seed is never negative, because the option parser rejects that.
                kind = kinds[seed % (int) std::size (kinds)];

                const auto config = folder.getFile();
                file = config.getChildFile ("Orvanta/NQ-Vantor.ini");
                file.getParentDirectory().createDirectory();
                // Set for the whole process and not restored, so anything later in the run that
                // asks for the configuration folder gets this one too.
                setenv ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);

                // Wrapped in a string so that the comparisons below compare the text and not the
                // pointers.
                const juce::String k (kind);
                if (k == "entity nesting")
                    file.replaceWithText (HostileText::entityNesting ("PROPERTIES"));
                else if (k == "doubling entities")
                    file.replaceWithText (HostileText::doublingEntities ("PROPERTIES"));
                else if (k == "nested tags")
                    file.replaceWithText ("<PROPERTIES>" + juce::String::repeatedString ("<a>", 400000));
                else if (k == "a nesting opening")
                    file.replaceWithText (HostileText::nestingOpening (seed / (int) std::size (kinds), "PROPERTIES", 100000));
                else if (k == "link to /dev/zero")
                    ::symlink ("/dev/zero", file.getFullPathName().toRawUTF8());
                else if (k == "FIFO")
                    ::mkfifo (file.getFullPathName().toRawUTF8(), 0600);
               #endif
            }

            // Removes the folder with its contents here, because the temporary-file member that is
            // destroyed next would delete a single file or an empty folder at most. run() declares
            // this object before the plug-in, so the folder outlasts the plug-in's own shutdown.
            ~SettingsFile() { folder.getFile().deleteRecursively(); }

            // Whatever the plug-in met must have been kept aside.
            bool keptAside() const
            {
                // Looks only at whether the renamed entry is there and does not open it, since
                // opening a FIFO can block. The separate link test finds a link even when its
                // target does not exist, which exists() would report as absent.
                const auto aside = file.getSiblingFile ("NQ-Vantor.ini.unreadable");
                return juce::String (kind) == "none" || aside.exists() || aside.isSymbolicLink();
            }
        };

        // Ends the run when the plug-in does not return from creation or a
        // load in time: a hang must fail the batch, not stall it for ever.
        class Watchdog
        {
        public:
            // The thread polls every 50 ms, so a hang is reported up to that much after the limit.
            // It runs from construction on and does nothing until watch() arms it.
            Watchdog()
                : thread (
                      [this]
                      {
                          while (! quit.load())
                          {
                              std::this_thread::sleep_for (std::chrono::milliseconds (50));
                              const auto* what = armedFor.load();
                              if (what != nullptr && juce::Time::getMillisecondCounterHiRes() > deadline.load())
                              {
                                  // Flushed by endl because the immediate exit below need not
                                  // write out buffered text.
                                  std::cout << what << " did not return within " << limitMs / 1000.0
                                            << " s\nDamaged-state check FAILED" << std::endl;
                                  // Leaves without running destructors: the main thread is stuck
                                  // inside the plug-in, so an orderly shutdown could hang as well.
                                  std::_Exit (1);
                              }
                          }
                      })
            {
            }

            ~Watchdog()
            {
                // The flag must be set before the join, or the thread would keep polling. The join
                // can take one polling interval.
                quit = true;
                thread.join();
            }

            // Runs call under the watchdog; returns the milliseconds it took.
            template <typename Call> double watch (const char* what, Call&& call)
            {
                // There is one slot, so calls must not be nested: the inner one would disarm the
                // outer. The text must stay valid during the call because the other thread prints
                // it; the callers pass literals.
                const auto start = juce::Time::getMillisecondCounterHiRes();
                // The deadline goes in before the slot is armed. The other way round, the thread
                // could see the new call with the old deadline and end the run at once.
                deadline = start + limitMs;
                armedFor = what;
                call();
                armedFor = nullptr;
                return juce::Time::getMillisecondCounterHiRes() - start;
            }

        private:
            static constexpr double limitMs = 60000.0;
            std::atomic<const char*> armedFor{ nullptr };
            std::atomic<double> deadline{ 0.0 };
            std::atomic<bool> quit{ false };
            // Declared last so that the atomics above exist before the thread starts and reads
            // them.
            std::thread thread;
        };
    } // namespace Hostile

    //==========================================================================
    struct BlockCheck
    {
        // Counts samples over all channels, not blocks, so one bad block can add hundreds.
        juce::int64 nonFinite = 0;
        juce::int64 beyondClip = 0;

        void add (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
        {
            for (int ch = 0; ch < numChannels; ++ch)
            {
                const auto* samples = buffer.getReadPointer (ch);
                for (int i = 0; i < numSamples; ++i)
                {
                    // Finiteness is tested first: a NaN would fail the comparison below and go
                    // uncounted, and an infinity would be counted as mere clipping. The comparison
                    // includes equality because a clipped sample sits exactly at the limit.
                    if (! std::isfinite (samples[i]))
                        ++nonFinite;
                    else if (std::abs (samples[i]) >= clipLevel)
                        ++beyondClip; // the processor's clip turns a NaN into a sample at the clip
                }
            }
        }

        bool clean() const noexcept { return nonFinite == 0 && beyondClip == 0; }
    };

    // Feeds the plug-in block by block and keeps the position in the source and in the timeline
    // between calls. It refers to the plug-in and the options without owning them, so both must
    // outlive it. The source must hold at least one block.
    class Runner
    {
    public:
        Runner (HostedPlugin& pluginToUse, const Options& optionsToUse)
            : plugin (pluginToUse),
              options (optionsToUse),
              playHead (optionsToUse.sampleRate),
              source (makeDemoSignal (optionsToUse.sampleRate, 1.0))
        {
            // The plug-in is prepared before its output count is read, and both happen before any
            // state is loaded.
            plugin.prepare (options.sampleRate, options.blockSize, playHead);
            numOutputs = plugin.getNumMainOutputs();
        }

        // One block of the looping source; returns whether it was clean.
        bool processBlock (BlockCheck& check)
        {
            const auto length = source.getNumSamples();
            // Wraps early instead of splitting a block, so a short tail goes unplayed. In a source
            // of 48000 samples, blocks of 512 reach 47616, and the next one would end at 48128, so
            // it starts again at 0.
            if (sourcePosition + options.blockSize > length)
                sourcePosition = 0;

            // The timeline keeps counting when the source wraps or restarts, so the plug-in sees a
            // transport that moves steadily forward.
            playHead.setSamplePosition (renderedSamples);
            plugin.process (source, sourcePosition, options.blockSize);
            sourcePosition += options.blockSize;
            renderedSamples += options.blockSize;

            // A check of its own lets the return value speak for this block alone, while the
            // caller's totals go on adding up.
            BlockCheck blockCheck;
            blockCheck.add (plugin.getOutput(), numOutputs, options.blockSize);
            check.nonFinite += blockCheck.nonFinite;
            check.beyondClip += blockCheck.beyondClip;
            return blockCheck.clean();
        }

        // Must be called on the message thread. Timers and posted messages run only while the loop
        // is pumped, and a tight run of blocks alone would hold them back.
        void pumpMessages (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

        // Loads the state and feeds the source from its start, so the same
        // state gives the same output whatever played before; lets the
        // load's fade and timers run their course, then keeps a stretch.
        juce::AudioBuffer<float> renderAfterLoad (const juce::MemoryBlock& chunk)
        {
            HostedPlugin::writePluginChunk (plugin.getInstance(), options.format, chunk);
            sourcePosition = 0;
            BlockCheck ignored;
            // Half a second, rounded up to whole blocks: 0.5 * 48000 / 512 is 46.875, so 47
            // blocks. Messages are pumped after blocks 0, 8, 16, 24, 32 and 40 of these.
            const auto settleBlocks = (int) std::ceil (0.5 * options.sampleRate / options.blockSize);
            for (int b = 0; b < settleBlocks; ++b)
            {
                processBlock (ignored);
                if (b % 8 == 0)
                    pumpMessages (5);
            }

            // Eight blocks are kept, 4096 samples per channel at the default block size. Bad
            // samples are not counted in this method; the ones kept show up later in
            // largestDifference().
            constexpr int compareBlocks = 8;
            juce::AudioBuffer<float> result (numOutputs, compareBlocks * options.blockSize);
            for (int b = 0; b < compareBlocks; ++b)
            {
                processBlock (ignored);
                for (int ch = 0; ch < numOutputs; ++ch)
                    result.copyFrom (ch, b * options.blockSize, plugin.getOutput(), ch, 0, options.blockSize);
            }
            return result;
        }

        HostedPlugin& plugin;
        const Options& options;
        RenderPlayHead playHead;
        juce::AudioBuffer<float> source;
        int sourcePosition = 0;
        juce::int64 renderedSamples = 0;
        int numOutputs = 0;
    };

    //==========================================================================
    // The editor on a loaded state, as a musician opens it after the host
    // restored a project: its displays must not draw at a NaN (which crashes
    // or grows without end) and no control may write one back (which keeps
    // the message thread busy for ever). Returns what went wrong, or nothing.
#if JUCE_LINUX
    int ignoreXError (::Display*, XErrorEvent*)
    {
        return 0; // without a window manager some window properties do not exist
    }
#endif

    // The attributes that are numbers spelled as NaN or infinity, named by
    // their element path.
    juce::StringArray nonFiniteNumbers (const juce::XmlElement& element, const juce::String& path = {})
    {
        // Ordinary text reads as zero and so is not reported, while an overflowing number such as
        // 1e999 reads as infinite and is. An entry looks like NQVANTOR/fxmain@F_C0_j1="inf".
        juce::StringArray found;
        for (int i = 0; i < element.getNumAttributes(); ++i)
            if (! std::isfinite (element.getAttributeValue (i).getDoubleValue()))
                found.add (path + element.getTagName() + "@" + element.getAttributeName (i) + "=\"" +
                           element.getAttributeValue (i) + "\"");
        for (const auto* child : element.getChildIterator())
            if (! child->getTagName().startsWith ("gridptrn")) // texts the sequencer parses itself
                found.addArray (nonFiniteNumbers (*child, path + element.getTagName() + "/"));
        return found;
    }

    // Where two saved states first differ ("path@name: a / b"), or empty.
    juce::String firstDifference (const juce::XmlElement& a, const juce::XmlElement& b, const juce::String& path = {})
    {
        // Compares tag, attributes, number of children and then the children in order, depth
        // first, and stops at the first mismatch. Children are paired by position, so the same
        // children in another order count as different.
        const auto here = path + a.getTagName();
        if (! a.hasTagName (b.getTagName()))
            return here + ": element " + b.getTagName();
        for (int i = 0; i < juce::jmax (a.getNumAttributes(), b.getNumAttributes()); ++i)
        {
            const auto name = i < a.getNumAttributes() ? a.getAttributeName (i) : b.getAttributeName (i);
            // An absent attribute and an empty one both read as an empty string, so presence is
            // compared separately.
            if (a.getStringAttribute (name) != b.getStringAttribute (name) || a.hasAttribute (name) != b.hasAttribute (name))
                return here + "@" + name + ": \"" + a.getStringAttribute (name) + "\" / \"" + b.getStringAttribute (name) + "\"";
        }
        // Has to come before the loop below, which uses one index for both elements and
        // dereferences what it gets.
        if (a.getNumChildElements() != b.getNumChildElements())
            return here + ": " + juce::String (a.getNumChildElements()) + " / " + juce::String (b.getNumChildElements()) + " children";
        for (int i = 0; i < a.getNumChildElements(); ++i)
            if (const auto d = firstDifference (*a.getChildElement (i), *b.getChildElement (i), here + "/"); d.isNotEmpty())
                return d;
        return {};
    }

    // Explains a mismatch for the log once the caller has found the bytes unequal; the verdict
    // does not depend on it.
    juce::String firstDifference (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
    {
        const auto x = juce::AudioProcessor::getXmlFromBinary (a.getData(), (int) a.getSize());
        const auto y = juce::AudioProcessor::getXmlFromBinary (b.getData(), (int) b.getSize());
        if (x == nullptr || y == nullptr)
            return "a state that cannot be read";
        return firstDifference (*x, *y);
    }

    // Opens the editor in a window, lets it settle, measures how busy the process is while nothing
    // happens, closes it and inspects the saved state. Call it on the message thread, as it runs
    // the dispatch loop itself.
    juce::String checkEditor (juce::AudioPluginInstance& instance, RenderOptions::Format format)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
        if (editor == nullptr)
            return "the plug-in has no editor";

        double busyShare = 0.0;
        {
            juce::ResizableWindow window ("NQ-Vantor", juce::Colours::black, true);
            // The window does not own the editor, the pointer above does. That is why the content
            // is cleared before the window goes and the editor is deleted afterwards.
            window.setContentNonOwned (editor.get(), true);
            window.setVisible (true);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (300); // opens and draws

            // Idle from here: the process's processor time over the wall time.
            constexpr int idleMs = 300;
            // The clock covers the processor time of the whole process, so a busy thread other
            // than the message thread counts too.
            const auto cpuStart = std::clock();
            const auto wallStart = juce::Time::getMillisecondCounterHiRes();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (idleMs);
            const auto wall = juce::Time::getMillisecondCounterHiRes() - wallStart;
            // Both times are in milliseconds: 0.27 s of processor time over a wall time of 300 ms
            // gives 0.9, above the 0.8 allowed. The lower bound of 1 ms avoids a division by zero.
            busyShare = 1000.0 * (double) (std::clock() - cpuStart) / CLOCKS_PER_SEC / juce::jmax (1.0, wall);

            window.clearContentComponent();
        }
        // Closed before the results are judged, so the returns below leave no window open, and the
        // state read next includes anything written while closing.
        editor.reset();

        if (busyShare > 0.8)
            return "the open editor kept the message thread busy (" +
                   juce::String (juce::roundToInt (100.0 * busyShare)) + " % of the time)";

        const auto chunk = HostedPlugin::readPluginChunk (instance, format);
        const auto state = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
        if (state == nullptr)
            return "the state after the editor cannot be read";
        if (const auto found = nonFiniteNumbers (*state); ! found.isEmpty())
            return "the state after the editor holds " + juce::String (found.size()) + " NaN or infinite numbers (" +
                   found.joinIntoString (", ") + ")";
        return {};
    }

    // Compares the channels and samples both buffers have; with nothing in common the result is
    // zero.
    float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        float largest = 0.0f;
        for (int ch = 0; ch < juce::jmin (a.getNumChannels(), b.getNumChannels()); ++ch)
            for (int i = 0; i < juce::jmin (a.getNumSamples(), b.getNumSamples()); ++i)
            {
                const auto d = std::abs (a.getSample (ch, i) - b.getSample (ch, i));
                // A NaN would drop out of a maximum, so any difference that is not finite becomes
                // a huge finite number. Later samples cannot bring that below the tolerance, and
                // it still prints as a number.
                largest = std::isfinite (d) ? juce::jmax (largest, d) : 1.0e30f;
            }
        return largest;
    }

    // The index is exact for the message-thread loop. With a second thread it is the number of
    // states loaded by then, so the cause lies near it.
    void report (const Options& options, int index, const BlockCheck& check)
    {
        std::cout << "damaged state " << index << " (seed " << options.seed << "): " << check.nonFinite
                  << " NaN or infinite samples, " << check.beyondClip << " at or beyond the clip" << std::endl;
    }
} // namespace

bool isCommand (const juce::StringArray& args)
{
    return ! args.isEmpty() && args[0] == commandName;
}

// Returns 2 for bad options, 1 when the plug-in cannot be used or a check fails, and 0 when
// everything passes.
int run (const juce::StringArray& args)
{
    Options options;
    if (const auto error = parse (args, options); error.isNotEmpty())
    {
        std::cerr << "nq-render: " << error << "\n\n" << usage;
        return 2;
    }

    // Used for resolving the plug-in's path and for the format's name in the summary.
    RenderOptions renderOptions;
    renderOptions.format = options.format;
    renderOptions.pluginPath = options.pluginPath;

    juce::String error;
    // The order of these declarations matters: the settings file must be there before the plug-in
    // is created, and since locals are destroyed in reverse, the plug-in goes before the watchdog
    // and the folder.
    const Hostile::SettingsFile settingsFile (options.seed);
    Hostile::Watchdog watchdog;
    std::unique_ptr<HostedPlugin> plugin;
    watchdog.watch ("creating the plug-in",
                    [&]
                    {
                        plugin = HostedPlugin::load (renderOptions.getPluginPath(), options.format, options.sampleRate,
                                                     options.blockSize, error);
                    });
    if (plugin == nullptr)
    {
        std::cerr << "nq-render: " << error << std::endl;
        return 1;
    }
    // Checked right after creation, which is when the plug-in meets the file; the result joins the
    // failure count further down.
    const auto settingsKept = settingsFile.keptAside();
    std::cout << "Settings file met at creation: " << settingsFile.kind << (settingsKept ? "" : " (NOT kept aside)")
              << std::endl;

    Runner runner (*plugin, options);
    // Read before any other state is loaded, because this chunk serves as the base for damage, the
    // reference and the final comparison.
    const auto defaultChunk = HostedPlugin::readPluginChunk (plugin->getInstance(), options.format);
    const auto defaultState = juce::AudioProcessor::getXmlFromBinary (defaultChunk.getData(), (int) defaultChunk.getSize());
    if (defaultState == nullptr)
    {
        std::cerr << "nq-render: cannot read the plug-in's default state" << std::endl;
        return 1;
    }

    // The default state is loaded here too, although it is already active, so that the reference
    // and the final render go through the same load, fade and settling.
    const auto reference = runner.renderAfterLoad (defaultChunk);
    const DamageGenerator generator (*defaultState);

    const auto chunkOf = [&generator, &options, &defaultState] (int index)
    {
        // These texts depend on the index but not on the seed, so each seed meets the same kind at
        // the same index.
        if (Hostile::isHostileIndex (index))
            return Hostile::chunk (index, *defaultState);

        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (generator.make (options.seed * 1000003 + index), chunk);
        return chunk;
    };

    constexpr int readBackEvery = 5;
    BlockCheck total;
    // A settings file that was not kept aside fails the run by itself, even if every state passes.
    int failedStates = settingsKept ? 0 : 1, editorFailures = 0, editorsOpened = 0;

#if JUCE_LINUX
    // Xlib's default handler ends the process on an error, which would look like a crash of the
    // plug-in. The handler is process-wide and is set only when editors will be opened.
    if (options.editorEvery > 0)
        XSetErrorHandler (ignoreXError);
#endif
    const auto startTime = juce::Time::getMillisecondCounterHiRes();

    if (! options.secondThread)
    {
        for (int index = 0; index < options.count; ++index)
        {
            const auto chunk = chunkOf (index);
            const auto hostile = Hostile::isHostileIndex (index);
            // Taken just before the load, because a refusal means the state of that moment stays,
            // including what earlier damaged states left behind.
            const auto before = hostile ? HostedPlugin::readPluginChunk (plugin->getInstance(), options.format) : juce::MemoryBlock();
            const auto ms = watchdog.watch ("a state load",
                                            [&] { HostedPlugin::writePluginChunk (plugin->getInstance(), options.format, chunk); });
            // The two chunks are compared byte by byte, so even a partly applied state counts as a
            // failure. A slow load skips the comparison and is reported for its time.
            if (ms > Hostile::slowLoadMs ||
                (hostile && HostedPlugin::readPluginChunk (plugin->getInstance(), options.format) != before))
            {
                ++failedStates;
                std::cout << "damaged state " << index << " (seed " << options.seed
                          << "): " << (hostile ? "a hostile state, " : "") << "loaded in " << juce::String (ms, 0)
                          << " ms, " << (ms > Hostile::slowLoadMs ? "too slow" : "not refused whole") << std::endl;
            }

            // What the host reads back after a load is clean already, so
            // loading it again changes nothing.
            if (! hostile && index % readBackEvery == 0)
            {
                // Reads, loads and reads again: two equal chunks mean that the values the plug-in
                // saves survive its own loading unchanged.
                const auto readBack = HostedPlugin::readPluginChunk (plugin->getInstance(), options.format);
                HostedPlugin::writePluginChunk (plugin->getInstance(), options.format, readBack);
                const auto again = HostedPlugin::readPluginChunk (plugin->getInstance(), options.format);
                if (again != readBack)
                {
                    ++failedStates;
                    std::cout << "damaged state " << index << " (seed " << options.seed
                              << "): the state read back loads differently (" << firstDifference (readBack, again)
                              << ")" << std::endl;
                }
            }

            // Starts from zero for each state, so a failure is charged to the state just loaded.
            BlockCheck check;
            for (int b = 0; b < options.blocksPerState; ++b)
                runner.processBlock (check);
            if (index % 4 == 0)
                runner.pumpMessages (1);

            // Index 0 qualifies for any interval, so a run with this option and at least one state
            // opens the editor at least once.
            if (options.editorEvery > 0 && index % options.editorEvery == 0)
            {
                ++editorsOpened;
                if (const auto problem = checkEditor (plugin->getInstance(), options.format); problem.isNotEmpty())
                {
                    ++editorFailures;
                    std::cout << "damaged state " << index << " (seed " << options.seed << "), editor: " << problem
                              << std::endl;
                }
            }

            if (! check.clean())
            {
                // Counts failed checks rather than distinct states: an ordinary state can fail on
                // load time, on reading back and on its sound, and then adds three.
                ++failedStates;
                // Printing stops once 20 failures are counted, unless verbose, but counting
                // continues.
                if (failedStates <= 20 || options.verbose)
                    report (options, index, check);
            }
            total.nonFinite += check.nonFinite;
            total.beyondClip += check.beyondClip;
        }
    }
    else
    {
        // A second thread loads the states while this (the message thread,
        // here also the audio thread) keeps processing blocks.
        std::atomic<int> loaded { 0 };
        std::atomic<bool> stop { false };
        std::thread loader ([&]
                            {
                                for (int index = 0; index < options.count && ! stop.load(); ++index)
                                {
                                    HostedPlugin::writePluginChunk (plugin->getInstance(), options.format, chunkOf (index));
                                    // Stored after the load has returned, so reaching the full
                                    // count means that the last state is in and the loop below may
                                    // end.
                                    loaded.store (index + 1);
                                }
                            });

        int blocks = 0;
        while (loaded.load() < options.count)
        {
            BlockCheck check;
            if (! runner.processBlock (check))
            {
                // This adds one per bad block, as the blocks here are not tied to single states.
                ++failedStates;
                if (failedStates <= 20 || options.verbose)
                    report (options, loaded.load(), check);
            }
            total.nonFinite += check.nonFinite;
            total.beyondClip += check.beyondClip;
            // Messages are pumped here as well, so that work a load hands to the message thread
            // gets done while the loader continues.
            if (++blocks % 8 == 0)
                runner.pumpMessages (1);
        }
        stop.store (true);
        // Needed before the block ends: the thread uses its local variables, and the render that
        // follows must not overlap with a load.
        loader.join();
    }

    // Whatever came before, the default state must sound as it did at first.
    const auto afterwards = runner.renderAfterLoad (defaultChunk);
    const auto difference = largestDifference (reference, afterwards);
    // In full-scale terms 0.001 is -60 dB, which leaves room for small numerical differences
    // between two renders but not for a knob left in another position.
    constexpr float tolerance = 1.0e-3f;
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - startTime) / 1000.0;

    std::cout << "Damaged states: " << options.count << " loaded (" << renderOptions.getFormatName() << ", "
              << (options.secondThread ? "second thread while audio runs" : "host thread") << ", seed "
              << options.seed << ") in " << juce::String (seconds, 1) << " s\n"
              << "Failed states:  " << failedStates << " (" << total.nonFinite << " NaN or infinite samples, "
              << total.beyondClip << " at or beyond the clip)\n"
              << "Default state afterwards: largest difference " << juce::String (difference, 7) << " (tolerance "
              << tolerance << ")" << std::endl;
    if (editorsOpened > 0)
        std::cout << "Editor opened:  " << editorsOpened << " times, " << editorFailures << " failed" << std::endl;

    // All three must hold. A default state that plays NaN or infinity fails through the
    // difference, which is then far above the tolerance.
    const auto passed = failedStates == 0 && editorFailures == 0 && difference <= tolerance;
    std::cout << (passed ? "Damaged-state check passed" : "Damaged-state check FAILED") << std::endl;
    return passed ? 0 : 1;
}
} // namespace DamagedStateCheck
