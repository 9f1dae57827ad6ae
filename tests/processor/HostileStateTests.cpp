#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/OnScreen.h"
#include "processor/NQVantorAudioProcessor.h"
#include "processor/PluginStateXml.h"
#include "support/FullRacksState.h"
#include "support/HeadlessJuce.h"
#include "support/ProcessorState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace
{
    using nqtest::elementAt;

    struct Edit
    {
        const char* path; // child names below the state element, '/' between
        const char* property;
        const char* value;
        double clean; // what the tree and the saved state hold afterwards
    };

    // The units whose controls and displays the cases reach: compressor,
    // gate, chorus, LFO, step sequencer, macros, and the filter section.
    const char* const rackOrder = "FX:10 280 290 80";
    const char* const moduleList = "MOD:10 250 410";

    // One case per kind of stored number, in the spellings JUCE reads as
    // NaN or infinity and beyond the ranges.
    const std::vector<Edit>& hostileEdits()
    {
        static const std::vector<Edit> edits{
            { "fxmain/F_G0_", "F_G0_c0", "nan", (double) 0.8728f }, // compressor threshold
            { "fxmain/F_G1_", "F_G1_c0", "inf", 0.5 },              // gate threshold
            { "fxmain/F_C0_", "F_C0_d0", "-nan", (double) 0.25f },  // chorus knob, as a fresh chorus
            { "fxmain/F_C0_", "F_C0_e0", "NAN", (double) 0.4f },
            { "fxmain/F_C0_", "F_C0_f0", "1e999", 0.0 },
            { "fxmain/F_C0_", "F_C0_g0", "-1e300", 0.0 },
            { "fxmain/F_C0_", "F_C0_c1", "1e10", 0.0 },            // a slot's source row
            { "fxmain/F_C0_", "F_C0_c2", "-inf", 0.0 },            // a slot's amount
            { "fxmain/F_C0_", "F_C0_0", "99", 16.0 },              // the CTRL SEQ track
            { "modmain/M_A0_", "M_A0_k0", "-nan", (double) 0.3f }, // LFO knob
            { "modmain/M_E0_", "M_E0_l3", "nan", 0.0 },            // step bar
            { "modmain/M_E0_", "M_E0_m2", "inf", 0.0 },
            { "modmain/M_E0_", "M_E0_e0", "1e30", 15.0 },       // play range end
            { "filtermain", "A2_w0", "nan", (double) 0.1158f }, // band-pass range, as a fresh section
            { "filtermain", "A2_x0", "-inf", (double) 0.8843f },
            { "filtermain", "A4_p0", "nan", (double) 0.333333f }, // crossover points
            { "filtermain", "A4_q0", "1e999", (double) 0.666666f },
            { "filtermain", "A1_c2", "NAN", 0.0 }, // a filter knob's slot amount
            { "trigseq", "A6_l3", "nan", 1.0 },    // track probability
            { "trigseq/probptrn/ptrn1", "prob2", "-inf", 1.0 },
        };
        return edits;
    }

    juce::XmlElement hostileState (NQVantorAudioProcessor& p)
    {
        auto state = p.createPresetXml();
        elementAt (state, "fxmain").setAttribute ("F_Z0_b0", rackOrder);
        elementAt (state, "modmain").setAttribute ("M_Z0_b0", moduleList);
        for (const auto& e : hostileEdits())
            elementAt (state, e.path).setAttribute (e.property, e.value);
        return state;
    }

    void loadChunk (NQVantorAudioProcessor& p, const juce::XmlElement& state)
    {
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (state, chunk);
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    }

    std::unique_ptr<juce::XmlElement> savedState (NQVantorAudioProcessor& p)
    {
        juce::MemoryBlock chunk;
        p.getStateInformation (chunk);
        return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    }

    juce::ValueTree liveTree (NQVantorAudioProcessor& p, const juce::String& path)
    {
        const auto names = juce::StringArray::fromTokens (path, "/", {});
        juce::ValueTree tree;
        for (auto* t : { &p.filterMainTree, &p.modMainTree, &p.fxMainTree, &p.trigSeqTree })
            if (t->hasType (juce::Identifier (names[0])))
                tree = *t;
        for (int i = 1; i < names.size(); ++i)
            tree = tree.getChildWithName (juce::Identifier (names[i]));
        return tree;
    }

    // Every attribute of the element and its children that is a number
    // spelled as NaN or infinity (the grid patterns are texts of their own).
    int nonFiniteNumbers (const juce::XmlElement& element)
    {
        int count = 0;
        for (int i = 0; i < element.getNumAttributes(); ++i)
            if (! std::isfinite (element.getAttributeValue (i).getDoubleValue()))
                ++count;
        for (const auto* child : element.getChildIterator())
            if (! child->getTagName().startsWith ("gridptrn"))
                count += nonFiniteNumbers (*child);
        return count;
    }

    // Every stored value by element path and attribute name, exactly as
    // written (the order of attributes is the trees' own business).
    std::map<juce::String, juce::String> storedValues (const juce::XmlElement& element, const juce::String& path = {})
    {
        std::map<juce::String, juce::String> values;
        for (int i = 0; i < element.getNumAttributes(); ++i)
            values[path + "@" + element.getAttributeName (i)] = element.getAttributeValue (i);

        int index = 0;
        for (const auto* child : element.getChildIterator())
            for (const auto& [key, value] :
                 storedValues (*child, path + "/" + child->getTagName() + "#" + juce::String (index++)))
                values[key] = value;
        return values;
    }

    std::unique_ptr<NQVantorAudioProcessor> makeProcessor (juce::AudioProcessor::WrapperType format)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (format);
        auto p = std::make_unique<NQVantorAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return p;
    }
} // namespace

// A host state is parsed once where it enters the model: the trees, and so
// the state the host reads back, hold the clean numbers.
TEST (HostileStates, EveryStoredNumberIsCleanInTheTreesAndInTheSavedState)
{
    for (const auto format : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_VST })
    {
        SCOPED_TRACE (juce::AudioProcessor::getWrapperTypeDescription (format));
        auto owner = makeProcessor (format);
        auto& p = *owner;
        loadChunk (p, hostileState (p));

        for (const auto& e : hostileEdits())
        {
            const auto tree = liveTree (p, e.path);
            ASSERT_TRUE (tree.isValid()) << e.path;
            EXPECT_EQ ((double) tree.getProperty (e.property), e.clean) << e.property << " = " << e.value;
        }

        const auto saved = savedState (p);
        ASSERT_NE (saved, nullptr);
        EXPECT_EQ (nonFiniteNumbers (*saved), 0);
        for (const auto& e : hostileEdits())
            EXPECT_NEAR (elementAt (*saved, e.path).getDoubleAttribute (e.property, -99.0), e.clean, 1.0e-12)
                << e.property;
    }
}

// The cleaning must not touch what a valid state holds: a state with every
// unit and every property its panels write loads and saves every value as
// it was written.
TEST (HostileStates, AValidStateLoadsAndSavesEveryValueAsItWas)
{
    auto first = std::make_unique<NQVantorAudioProcessor>();
    first->loadStateFromXml (nqtest::fullRacksState().get(), {});
    nqtest::runMessageLoopFor (200);
    {
        nqtest::ignoreXErrors();
        std::unique_ptr<juce::AudioProcessorEditor> editor (first->createEditorIfNeeded());
        nqtest::runMessageLoopFor (600); // the panels write their controls' defaults
    }
    const auto written = savedState (*first);
    ASSERT_NE (written, nullptr);
    ASSERT_GT (written->getChildByName ("fxmain")->getNumChildElements(), 40);

    auto second = std::make_unique<NQVantorAudioProcessor>();
    loadChunk (*second, *written);
    const auto reread = savedState (*second);
    ASSERT_NE (reread, nullptr);

    EXPECT_EQ (storedValues (*reread), storedValues (*written));
}

// Properties no unit has are dropped where the state is loaded, so a save
// costs what the units hold however much a state carried, and every named
// property comes back exactly.
TEST (HostileStates, ForeignPropertiesAreDroppedSoASaveStaysFast)
{
    auto reference = std::make_unique<NQVantorAudioProcessor>();
    auto state = hostileState (*reference);
    loadChunk (*reference, state);
    const auto clean = savedState (*reference);
    ASSERT_NE (clean, nullptr);

    // As many as the reader takes on one element (one left for the foreign
    // letter below); more are refused whole.
    auto& chorus = elementAt (state, "fxmain/F_C0_");
    for (int i = 0; chorus.getNumAttributes() < PluginStateXml::maxAttributesPerElement - 1; ++i)
        chorus.setAttribute ("junk" + juce::String (i), i);
    elementAt (state, "modmain/M_E0_").setAttribute ("M_E0_zz", "1");
    elementAt (state, "fxmain/F_C0_").setAttribute ("F_C0_q3", "1"); // a letter the chorus has not

    auto p = std::make_unique<NQVantorAudioProcessor>();
    loadChunk (*p, state);

    // What a save walks is what the load kept: the unit that carried the
    // foreign attributes holds exactly the properties the clean unit holds.
    const auto loadedChorus = p->fxMainTree.getChildWithName ("F_C0_");
    const auto cleanChorus = reference->fxMainTree.getChildWithName ("F_C0_");
    ASSERT_TRUE (loadedChorus.isValid() && cleanChorus.isValid());
    EXPECT_EQ (loadedChorus.getNumProperties(), cleanChorus.getNumProperties());

    juce::MemoryBlock chunk;
    p->getStateInformation (chunk);

    const auto saved = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (storedValues (*saved), storedValues (*clean));
}

// With the editor open on a hostile state, nothing draws at NaN and no
// control writes one back: the message thread stays idle, no undo step
// appears and the state stays clean.
TEST (HostileStates, AnOpenEditorOnAHostileStateNeitherCrashesNorSpins)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>();
    auto& p = *owner;
    loadChunk (p, hostileState (p));
    nqtest::runMessageLoopFor (200);

    nqtest::ignoreXErrors();
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (0);
    editor->setVisible (true);
    nqtest::runMessageLoopFor (800); // the load's timers and the first repaints

    // Idle from here: an update that re-posts itself keeps adding changes.
    int changes = 0;
    struct Counter : juce::ValueTree::Listener
    {
        int& count;
        explicit Counter (int& c)
            : count (c)
        {
        }
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++count; }
    } counter (changes);
    for (auto* t : { &p.filterMainTree, &p.modMainTree, &p.fxMainTree })
        t->addListener (&counter);

    p.undoManager.clearUndoHistory();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    nqtest::runMessageLoopFor (600);
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

    for (auto* t : { &p.filterMainTree, &p.modMainTree, &p.fxMainTree })
        t->removeListener (&counter);

    EXPECT_LT (elapsed, 3000.0);
    EXPECT_LT (changes, 10);
    EXPECT_FALSE (p.undoManager.canUndo());

    const auto saved = savedState (p);
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (nonFiniteNumbers (*saved), 0);
    editor.reset();
}
