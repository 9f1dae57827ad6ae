#include "processor/NQVantorAudioProcessor.h"
#include "processor/PluginStateXml.h"
#include "support/FullRacksState.h"
#include "support/HeadlessJuce.h"
#include "support/HostileText.h"
#include "support/ProcessorState.h"

#include <gtest/gtest.h>

#include <map>

// Floods of attributes no tree names, on every element the plug-in writes,
// and attributes named twice. A flood the reader takes is dropped where the
// state enters the model, so the state read back is free of it and every
// named value comes back; a flood beyond the reader's bound is refused
// whole. Either way a load and a save stay far under a second. The bounds
// here are generous, for a loaded machine: without the reader's bound a
// flood of 100,000 took seconds each way, 200,000 up to a minute.
namespace
{
    using nqtest::hostile::millisecondsOf;

    constexpr double generousMs = 1000.0;

    std::unique_ptr<NQVantorAudioProcessor> makeProcessor (juce::AudioProcessor::WrapperType format)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (format);
        auto p = std::make_unique<NQVantorAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return p;
    }

    // The default state with an effect unit, a shaper with its drawn shape,
    // a grid pattern and a probability row: an element of each kind the
    // plug-in writes, each holding what it holds by default.
    std::unique_ptr<juce::XmlElement> richState()
    {
        auto state = std::make_unique<juce::XmlElement> (NQVantorAudioProcessor().createPresetXml());
        auto* fx = state->getChildByName ("fxmain");
        fx->setAttribute ("F_Z0_b0", "FX:10 80");
        fx->createNewChildElement ("F_C0_")->setAttribute ("F_C0_d0", 0.25);

        auto* shaper = state->getChildByName ("modmain")->createNewChildElement ("M_F0_");
        shaper->setAttribute ("M_F0_a0", 1.0);
        auto* shape = shaper->createNewChildElement ("editorvt");
        for (int i = 1; i <= 3; ++i)
        {
            shape->setAttribute ("M_F0_s_x" + juce::String (i), 0.25 * (i - 1));
            shape->setAttribute ("M_F0_s_y" + juce::String (i), 0.5);
            shape->setAttribute ("M_F0_s_c" + juce::String (i), 0.0);
        }

        auto* seq = state->getChildByName ("trigseq");
        seq->createNewChildElement ("gridptrn1")->setAttribute ("G_1", "0_0_4");
        seq->getChildByName ("probptrn")->createNewChildElement ("ptrn1")->setAttribute ("prob3", 0.5);
        return state;
    }

    juce::String savedText (NQVantorAudioProcessor& p)
    {
        juce::MemoryBlock chunk;
        p.getStateInformation (chunk);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
        return xml != nullptr ? xml->toString (juce::XmlElement::TextFormat().singleLine()) : juce::String();
    }

    void load (NQVantorAudioProcessor& p, const juce::String& text)
    {
        const auto chunk = HostileText::stateChunk (text);
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    }

    // The state a fresh instance saves after loading text, once its timers
    // have read the patterns back.
    juce::String roundTrip (juce::AudioProcessor::WrapperType format, const juce::String& text)
    {
        auto p = makeProcessor (format);
        load (*p, text);
        nqtest::runMessageLoopFor (250);
        return savedText (*p);
    }

    const char* const floodedTags[] = { "NQVANTOR",  "maintree", "filtermain", "fxmain", "modmain", "trigseq",
                                        "gridptrn1", "probptrn", "ptrn1",      "F_C0_",  "M_F0_",   "editorvt" };

    // How many attributes the element of the tag already holds in text.
    int attributesOf (const juce::String& text, const juce::String& tag)
    {
        const auto xml = PluginStateXml::readXml (text).xml;
        std::function<const juce::XmlElement*(const juce::XmlElement&)> find = [&] (const juce::XmlElement& e)
        {
            if (e.hasTagName (tag))
                return &e;
            for (const auto* child : e.getChildIterator())
                if (const auto* found = find (*child))
                    return found;
            return (const juce::XmlElement*) nullptr;
        };
        const auto* element = xml != nullptr ? find (*xml) : nullptr;
        EXPECT_NE (element, nullptr) << tag;
        return element != nullptr ? element->getNumAttributes() : 0;
    }
} // namespace

// A flood up to the reader's bound on each element: dropped where it is
// loaded, so the state read back is the state without it, and loading that
// again changes nothing.
TEST (HostileStateFlood, AFloodTheReaderTakesIsDroppedAndEveryNamedValueComesBack)
{
    for (const auto format : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_VST })
    {
        const auto clean = roundTrip (format, richState()->toString());
        ASSERT_TRUE (clean.contains ("<editorvt") && clean.contains ("<ptrn1") && clean.contains ("<gridptrn1"));

        for (const auto* tag : floodedTags)
        {
            SCOPED_TRACE (juce::String (tag) + (format == juce::AudioProcessor::wrapperType_VST ? ", VST2" : ", VST3"));
            const auto room = PluginStateXml::maxAttributesPerElement - attributesOf (clean, tag);
            ASSERT_GT (room, 1000) << "the bound leaves too little room above what the plug-in writes";
            const auto flooded = HostileText::floodAttributes (clean, tag, room);

            auto p = makeProcessor (format);
            EXPECT_LT (millisecondsOf ([&] { load (*p, flooded); }), generousMs);
            nqtest::runMessageLoopFor (250);
            juce::String saved;
            EXPECT_LT (millisecondsOf ([&] { saved = savedText (*p); }), generousMs);

            EXPECT_EQ (saved, clean);
        }
        EXPECT_EQ (roundTrip (format, clean), clean);
    }
}

// 100,000 and 200,000 attributes on each element, and a shaper shape of
// 100,000 points: beyond the reader's bound, refused whole at once.
TEST (HostileStateFlood, AFloodBeyondTheBoundIsRefusedAtOnceAndChangesNothing)
{
    auto p = makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    load (*p, richState()->toString());
    nqtest::runMessageLoopFor (300);
    const auto before = savedText (*p);
    const auto refusal = "The file holds an element with more than " +
                         juce::String (PluginStateXml::maxAttributesPerElement) + " attributes and is not read.";

    for (const auto count : { 100000, 200000 })
        for (const auto* tag : floodedTags)
        {
            SCOPED_TRACE (juce::String (tag) + ", " + juce::String (count));
            const auto chunk = HostileText::stateChunk (HostileText::floodAttributes (before, tag, count));
            EXPECT_EQ (PluginStateXml::readBinary (chunk.getData(), (int) chunk.getSize()).refusal, refusal);
            EXPECT_LT (millisecondsOf ([&] { p->setStateInformation (chunk.getData(), (int) chunk.getSize()); }),
                       generousMs);
            EXPECT_EQ (savedText (*p), before);
        }

    juce::MemoryOutputStream points;
    for (int i = 1; i <= 100000; ++i)
        points << " M_F0_s_x" << i << "=\"0.5\" M_F0_s_y" << i << "=\"0.5\" M_F0_s_c" << i << "=\"0\"";
    const auto shape = before.replace ("<editorvt ", "<editorvt" + points.toString() + " ");
    ASSERT_NE (shape, before);
    EXPECT_EQ (PluginStateXml::readXml (shape).refusal, refusal);
    EXPECT_LT (millisecondsOf ([&] { load (*p, shape); }), generousMs);
    EXPECT_EQ (savedText (*p), before);
}

// A value named twice once loaded one copy into the cleaning and the other
// into the tree, so the raw one came back in the saved state.
TEST (HostileStateFlood, AnAttributeNamedTwiceIsRefusedWithItsName)
{
    struct Case
    {
        const char* tag;
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        { "fxmain", "viewposfactorx", "." },  { "modmain", "M_Z0_a0", "nan" },  { "trigseq", "A6_l3", "nan" },
        { "ptrn1", "prob3", "2147483648" },   { "NQVANTOR", "A0_f0", "-1e39" }, { "filtermain", "A1_c1", "inf" },
        { "editorvt", "M_F0_s_x1", "-1e39" },
    };

    auto p = makeProcessor (juce::AudioProcessor::wrapperType_VST);
    load (*p, richState()->toString());
    nqtest::runMessageLoopFor (300);
    const auto before = savedText (*p);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto open = "<" + juce::String (c.tag) + " ";
        ASSERT_TRUE (before.contains (open));
        const auto twice = before.replace (open, open + c.name + "=\"" + c.value + "\" ");
        ASSERT_TRUE (twice.contains (juce::String (c.name) + "=\"" + c.value + "\""));

        EXPECT_EQ (PluginStateXml::readXml (twice).refusal, "The file names the attribute \"" + juce::String (c.name) +
                                                                "\" twice in one element and is not read.");
        load (*p, twice);
        EXPECT_EQ (savedText (*p), before);
    }
}
