// nq-memory: the resident memory of every rack unit, prepared and playing.
//
// Each unit is built by the rack's factory and prepared as the rack prepares
// it, in a child process of its own, so memory another unit freed cannot be
// reused and hide a figure. "Prepared" is the growth of the resident set over
// construction and prepare; "playing" adds some seconds of noise through the
// unit at the tempo given, long enough for every delay line the tempo
// reaches to be written all through. The last row builds every unit in one
// process, as a rack that holds each of them once.
//
//   nq-memory [--bpm 120] [--seconds S] [--rates 48000,192000] [--check 1]
//
// With --check 1 the exit code also fails when a unit or the rack holds more
// while playing than its budget at 120 bpm (the budgets below).

#include "engine/CurveTables.h"
#include "engine/FxEngineFactory.h"
#include "engine/NqFxEngineBase.h"
#include "gui/editor/racks/FxUnitTypeTable.h"
#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
    constexpr int blockSize = 512;
    constexpr int modulationChannels = 56;

    struct Options
    {
        float bpm = 120.0f;
        double seconds = 0.0; // 0: from the tempo
        std::vector<double> rates{ 48000.0, 192000.0 };
        bool check = false;
    };

    // The most a unit (type, -1 the whole rack) may hold while playing at
    // 120 bpm and a rate.
    struct Budget
    {
        int type;
        double rate;
        double megabytes;
    };
    constexpr Budget budgets[] = { { 1, 48000.0, 4.0 }, { -1, 48000.0, 64.0 }, { -1, 192000.0, 160.0 } };

    struct Figures
    {
        double preparedMB = 0.0;
        double playingMB = 0.0;
    };

    double residentMB()
    {
        long pages = 0, resident = 0;
        if (auto* f = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
                resident = 0;
            std::fclose (f);
        }
        return static_cast<double> (resident) * static_cast<double> (sysconf (_SC_PAGESIZE)) / (1024.0 * 1024.0);
    }

    // The blocks the rack shares between its units, and its data handlers.
    struct Rack
    {
        explicit Rack (float bpm)
            : modulation (modulationChannels, blockSize)
        {
            modulation.clear();
            for (auto& s : scratch)
            {
                s.setSize (2, blockSize);
                s.clear();
            }
            fx->setTempo (bpm);
            gate->tempoReciprocal = 1.0f / std::max (bpm, 10.0f);
            gate->hostPlaying = true;
        }

        std::unique_ptr<NqFxEngineBase> build (int type, double rate)
        {
            auto engine = FxEngineFactory::create (type, { *filterData, *fx, *mod, *gate, nullptr });
            if (engine == nullptr)
                return nullptr;
            engine->setScratchBlock (juce::dsp::AudioBlock<float> (scratch[0]));
            engine->setWorkBlocks (juce::dsp::AudioBlock<float> (scratch[1]), juce::dsp::AudioBlock<float> (scratch[2]),
                                   juce::dsp::AudioBlock<float> (scratch[3]));
            engine->setModulationBlock (juce::dsp::AudioBlock<float> (modulation));
            engine->prepare ({ rate, static_cast<juce::uint32> (blockSize), 2 });
            return engine;
        }

        // The tables every unit shares are the rack's, not a unit's.
        juce::SharedResourcePointer<CurveTableSet> curveTables;
        juce::SharedResourcePointer<SharedFxCurveTables> fxCurveTables;
        std::unique_ptr<FilterEngineData> filterData = std::make_unique<FilterEngineData> (nullptr);
        std::unique_ptr<ModDataHandler> mod = std::make_unique<ModDataHandler> (nullptr);
        std::unique_ptr<FxDataHandler> fx = std::make_unique<FxDataHandler> (nullptr);
        std::unique_ptr<GateCtrlSeqData> gate = std::make_unique<GateCtrlSeqData> (nullptr);
        juce::AudioBuffer<float> modulation;
        std::array<juce::AudioBuffer<float>, 4> scratch;
    };

    // Builds the types (all of them for -1), measures, plays, measures again.
    Figures measure (int type, double rate, const Options& options)
    {
        Rack rack (options.bpm);
        juce::AudioBuffer<float> block (2, blockSize);
        juce::Random random (1);
        const auto before = residentMB();

        std::vector<std::unique_ptr<NqFxEngineBase>> engines;
        for (int t = 0; t < FxUnitTypeTable::numTypes; ++t)
            if (type < 0 || t == type)
                if (auto engine = rack.build (t, rate))
                    engines.push_back (std::move (engine));

        Figures figures;
        figures.preparedMB = residentMB() - before;

        const auto seconds = options.seconds > 0.0 ? options.seconds : 1.2 * 540.0 / options.bpm + 2.0;
        const auto blocks = static_cast<int> (seconds * rate / blockSize) + 1;
        for (int b = 0; b < blocks; ++b)
        {
            for (auto& engine : engines)
            {
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < blockSize; ++i)
                        block.setSample (c, i, 0.25f * (2.0f * random.nextFloat() - 1.0f));
                juce::dsp::AudioBlock<float> audio (block);
                engine->process (juce::dsp::ProcessContextReplacing<float> (audio));
                engine->afterBlock();
            }
        }

        figures.playingMB = residentMB() - before;
        return figures;
    }

    // measure() in a child process: its heap starts as the parent's.
    bool measureApart (int type, double rate, const Options& options, Figures& result)
    {
        int fds[2];
        if (pipe (fds) != 0)
            return false;

        const auto child = fork();
        if (child < 0)
            return false;

        if (child == 0)
        {
            close (fds[0]);
            const auto figures = measure (type, rate, options);
            const auto written = write (fds[1], &figures, sizeof (figures));
            _exit (written == static_cast<ssize_t> (sizeof (figures)) ? 0 : 1);
        }

        close (fds[1]);
        const auto got = read (fds[0], &result, sizeof (result));
        close (fds[0]);
        int status = 0;
        waitpid (child, &status, 0);
        return got == static_cast<ssize_t> (sizeof (result)) && WIFEXITED (status) && WEXITSTATUS (status) == 0;
    }

    Options parse (int argc, char** argv)
    {
        Options options;
        for (int i = 1; i + 1 < argc; i += 2)
        {
            const std::string key = argv[i];
            const std::string value = argv[i + 1];
            if (key == "--bpm")
                options.bpm = std::clamp (std::strtof (value.c_str(), nullptr), 10.0f, 999.0f);
            else if (key == "--check")
                options.check = value != "0";
            else if (key == "--seconds")
                options.seconds = std::max (0.0, std::strtod (value.c_str(), nullptr));
            else if (key == "--rates")
            {
                options.rates.clear();
                for (const auto& r : juce::StringArray::fromTokens (juce::String (value), ",", ""))
                    if (r.getDoubleValue() > 0.0)
                        options.rates.push_back (r.getDoubleValue());
            }
        }
        return options;
    }

    std::string cell (bool ok, double mb)
    {
        char text[32];
        std::snprintf (text, sizeof (text), ok ? "%.1f" : "fail", mb);
        return text;
    }
} // namespace

int main (int argc, char** argv)
{
    const auto options = parse (argc, argv);

    std::printf ("Resident MB at %.0f bpm, prepared / playing\n\n| Unit |", static_cast<double> (options.bpm));
    for (auto rate : options.rates)
        std::printf (" %.0f kHz |", rate / 1000.0);
    std::printf ("\n|---|");
    for (size_t r = 0; r < options.rates.size(); ++r)
        std::printf ("---:|");
    std::printf ("\n");

    // The types the factory builds an engine for, then the whole rack (-1).
    std::vector<int> rows;
    {
        Rack probe (options.bpm);
        for (int t = 0; t < FxUnitTypeTable::numTypes; ++t)
            if (FxEngineFactory::create (t, { *probe.filterData, *probe.fx, *probe.mod, *probe.gate, nullptr }))
                rows.push_back (t);
        rows.push_back (-1);
    }

    bool allOk = true;
    for (auto t : rows)
    {
        std::printf ("| %s |", t < 0 ? "**every unit**" : FxUnitTypeTable::entry (t).title);
        for (auto rate : options.rates)
        {
            Figures figures;
            const auto ok = measureApart (t, rate, options, figures);
            allOk = allOk && ok;
            std::printf (" %s / %s |", cell (ok, figures.preparedMB).c_str(), cell (ok, figures.playingMB).c_str());
            for (const auto& budget : budgets)
                if (options.check && budget.type == t && budget.rate == rate && figures.playingMB >= budget.megabytes)
                {
                    std::fprintf (stderr, "over budget: %.1f MB at %.0f Hz, at most %.1f\n", figures.playingMB, rate,
                                  budget.megabytes);
                    allOk = false;
                }
        }
        std::printf ("\n");
        std::fflush (stdout);
    }

    return allOk ? 0 : 1;
}
