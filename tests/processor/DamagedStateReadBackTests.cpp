/*
 * Writes damaged values into a default preset, loads it into a new processor and saves it, then
 * does the same with the saved text in a second processor. The two saved texts must be equal. Text
 * is read and handed over as a host chunk each time, so both passes take the same route.
 */
#include "processor/NQVantorAudioProcessor.h"
#include "processor/PluginStateXml.h"
#include "support/HeadlessJuce.h"
#include "support/ProcessorState.h"

#include <gtest/gtest.h>

// What the host reads back after loading a damaged state is clean already:
// loading it again changes nothing, so a project saved once stays as it is.
namespace
{
    struct Edit
    {
        const char* path; // child names below the state element, '/' between
        const char* name;
        const char* value;
    };

    struct Case
    {
        const char* name;
        std::vector<Edit> edits;
    };

    // Follows the path one name at a time and creates each element that is not there, so an edit
    // can reach a tree the default state doesn't hold. The result belongs to the state and is
    // valid only as long as it is.
    juce::XmlElement& elementAt (juce::XmlElement& state, const juce::String& path)
    {
        auto* element = &state;
        for (const auto& name : juce::StringArray::fromTokens (path, "/", {}))
        {
            auto* child = element->getChildByName (name);
            element = child != nullptr ? child : element->createNewChildElement (name);
        }
        return *element;
    }

    juce::String loadAndSave (const juce::String& text)
    {
        // A new processor for each call, so nothing left over from the first load can make the
        // second one look stable.
        auto p = std::make_unique<NQVantorAudioProcessor>();
        const auto xml = PluginStateXml::readXml (text).xml;
        EXPECT_NE (xml, nullptr);
        // The check above only records a failure, and its ASSERT form can't be used in a function
        // that returns a value. This return keeps the null pointer from being used below.
        if (xml == nullptr)
            return {};
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
        p->setStateInformation (chunk.getData(), (int) chunk.getSize());
        nqtest::runMessageLoopFor (250); // the sequencer reads its patterns back
        return nqtest::stateText (*p);
    }
} // namespace

TEST (DamagedStateReadBack, LoadingTheStateReadBackChangesNothing)
{
    const char* const shape = "modmain/M_F0_/editorvt";
    // Besides NaN and infinity, some values are ordinary as text but too large for their type:
    // 1e39 is beyond a float, and 2147483648 is one more than the largest int. The j0, j1 and j2
    // attributes are names that don't belong where they are put.
    const std::vector<Case> cases{
        { "a shape left with one point",
          { { shape, "M_F0_s_x1", "0.2" },
            { shape, "M_F0_s_y1", "0.5" },
            { shape, "M_F0_s_c1", "0" },
            { shape, "M_F0_s_x2", "nan" },
            { shape, "M_F0_s_y2", "0.5" },
            { shape, "M_F0_s_c2", "0" } } },
        { "a shape with every point damaged",
          { { shape, "M_F0_s_x1", "nan" },
            { shape, "M_F0_s_y1", "inf" },
            { shape, "M_F0_s_c1", "-nan" },
            { shape, "M_F0_s_x2", "nan" },
            { shape, "M_F0_s_y2", "1e39" },
            { shape, "M_F0_s_c2", "0" } } },
        { "a shape out of order and beyond its ranges",
          { { shape, "M_F0_s_x1", "0.9" },
            { shape, "M_F0_s_y1", "7" },
            { shape, "M_F0_s_c1", "-3" },
            { shape, "M_F0_s_x2", "0.1" },
            { shape, "M_F0_s_y2", "-1" },
            { shape, "M_F0_s_c2", "0" },
            { shape, "M_F0_s_x3", "1e300" },
            { shape, "M_F0_s_y3", "0.5" },
            { shape, "M_F0_s_c3", "0" } } },
        { "a shape with foreign names among its points",
          { { shape, "M_F0_s_x1", "0" },
            { shape, "M_F0_s_y1", "0" },
            { shape, "M_F0_s_c1", "0" },
            { shape, "M_F0_s_x2", "1" },
            { shape, "M_F0_s_y2", "1" },
            { shape, "M_F0_s_c2", "0" },
            { shape, "j0", "1" },
            { shape, "j1", "1" },
            { shape, "j2", "1" } } },
        { "rack and sequencer values",
          { { "fxmain", "viewposfactorx", "." },
            { "modmain", "M_Z0_a0", "nan" },
            { "trigseq", "A6_l3", "nan" },
            { "trigseq", "A6_m2", "2147483648" },
            { "trigseq/probptrn/ptrn1", "prob2", "-1e39" } } },
        { "grid patterns with entries and foreign names",
          { { "trigseq/gridptrn1", "G_1", "0_0_4" },
            { "trigseq/gridptrn1", "G_2", "x" },
            { "trigseq/gridptrn1", "j0", "1" },
            { "trigseq/gridptrn3", "G_1", "99_-4_1e9" } } },
        { "foreign names on the trees themselves",
          { { "maintree", "j0", "1" },
            { "filtermain", "j0", "1" },
            { "trigseq", "j0", "1" },
            { "trigseq/probptrn", "j0", "1" },
            { "fxmain", "j0", "1" },
            { "modmain", "j0", "1" } } },
    };

    const auto base = NQVantorAudioProcessor().createPresetXml();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A deep copy, so the edits of one case don't carry over into the next.
        auto state = base;
        for (const auto& e : c.edits)
            elementAt (state, e.path).setAttribute (e.name, e.value);

        const auto readBack = loadAndSave (state.toString());
        // The saved text is compared with itself after another pass and not with the edited state,
        // which loading is expected to change.
        EXPECT_EQ (loadAndSave (readBack), readBack);
        // The space in front limits the search to an attribute named exactly j0; a name that
        // merely ends in it, such as F_C0_j0, doesn't match.
        EXPECT_FALSE (readBack.contains (" j0=")) << "a foreign name came back";
    }
}
