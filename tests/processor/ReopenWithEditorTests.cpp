#include "gui/editor/NQVantorAudioProcessorEditor.h"

#include "gui/OnScreen.h"
#include "gui/editor/Plugin_MainPanel.h"
#include "gui/filterpanels/Filter_MainPanel.h"
#include "processor/NQVantorAudioProcessor.h"
#include "processor/PluginStateTree.h"
#include "support/HeadlessJuce.h"
#include "support/HostEar.h"

#include <gtest/gtest.h>

#include <cmath>

// A host that restores a session with the plug-in's window open (Ardour
// does) may build the editor before the state arrives, set the parameters it
// keeps around the load, and let the editor's timers run between. None of
// that may change a value the state holds, nor tell the host anything.
namespace
{
    // A real patch: filter knobs that are host parameters, a modulator on the
    // cutoff's slot, a renamed macro, two units and a running sequencer pattern.
    std::unique_ptr<juce::XmlElement> reopenedPatch()
    {
        return juce::parseXML (juce::File (NQ_REOPENED_PATCH));
    }

    juce::MemoryBlock chunkOf (const juce::XmlElement& xml)
    {
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (xml, chunk);
        return chunk;
    }

    using nqtest::HostEar;

    std::unique_ptr<juce::XmlElement> savedState (NQVantorAudioProcessor& p)
    {
        juce::MemoryBlock chunk;
        p.getStateInformation (chunk);
        return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    }

    // Every attribute of every element, by path, so a difference names itself.
    void flatten (const juce::XmlElement& element, const juce::String& path, juce::StringPairArray& into)
    {
        for (int i = 0; i < element.getNumAttributes(); ++i)
            into.set (path + "/" + element.getAttributeName (i), element.getAttributeValue (i));
        for (auto* child : element.getChildIterator())
            flatten (*child, path + "/" + child->getTagName(), into);
    }

    juce::StringArray differences (const juce::XmlElement& expected, const juce::XmlElement& actual)
    {
        juce::StringPairArray a, b;
        flatten (expected, {}, a);
        flatten (actual, {}, b);
        juce::StringArray found;
        for (const auto& key : a.getAllKeys())
        {
            const auto x = a[key], y = b.getValue (key, "(missing)");
            const auto same = x == y || (x.containsOnly ("0123456789.-e") && y.containsOnly ("0123456789.-e") &&
                                         std::abs (x.getDoubleValue() - y.getDoubleValue()) < 1.0e-6);
            if (! same)
                found.add (key + ": " + x + " became " + y);
        }
        // A property the state lacked may be added by a panel as the default
        // it shows, which is what the engines used already: no change.
        return found;
    }

    juce::AudioBuffer<float> render (NQVantorAudioProcessor& p)
    {
        constexpr int block = 512, blocks = 200;
        juce::AudioBuffer<float> out (2, block * blocks), buffer (3, block);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < block; ++i)
            {
                const auto s = 0.5f * (float) std::sin (0.031 * (double) (b * block + i));
                for (int ch = 0; ch < 3; ++ch)
                    buffer.setSample (ch, i, ch == 2 ? 0.0f : s);
            }
            p.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom (ch, b * block, buffer, ch, 0, block);
        }
        return out;
    }

    float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        float largest = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                largest = juce::jmax (largest, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
        return largest;
    }

    enum class HostSets
    {
        nothing,
        oldValuesBefore,  // the host pushes what it showed before the load
        loadedValuesAfter // the host reads the loaded values and sets them back
    };

    struct Reopen
    {
        const char* what;
        bool editorBeforeLoad;
        bool editorAfterLoad;
        HostSets hostSets;
        int loopMsBetween;
    };

    // A host opening a session: a prepared instance gets the state, then the
    // message loop runs; what the host heard, the state it would save next
    // and the audio that follows.
    struct Reopened
    {
        juce::StringArray heard;
        std::unique_ptr<juce::XmlElement> state;
        juce::Array<float> parameters;
        juce::AudioBuffer<float> audio;
        juce::StringArray staleControls; // the editor's knobs that show another value than their parameter
    };

    Reopened reopen (const Reopen& c, const juce::MemoryBlock& chunk)
    {
        NQVantorAudioProcessor p;
        p.prepareToPlay (48000.0, 512);
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        const auto openEditor = [&] {
            nqtest::ignoreXErrors();
            editor.reset (p.createEditorIfNeeded());
            if (editor != nullptr)
            {
                editor->addToDesktop (0);
                editor->setVisible (true);
            }
        };

        if (c.editorBeforeLoad)
            openEditor();
        nqtest::runMessageLoopFor (c.loopMsBetween);

        HostEar host;
        p.addListener (&host);
        if (c.hostSets == HostSets::oldValuesBefore)
            for (auto* parameter : p.getParameters())
                parameter->setValue (parameter->getValue());

        p.setStateInformation (chunk.getData(), (int) chunk.getSize());

        if (c.hostSets == HostSets::loadedValuesAfter)
            for (auto* parameter : p.getParameters())
                parameter->setValue (parameter->getValue());
        if (c.editorAfterLoad)
            openEditor();

        nqtest::runMessageLoopFor (1500);
        p.removeListener (&host);

        Reopened result;
        if (auto* shown = dynamic_cast<NQVantorAudioProcessorEditor*> (editor.get()))
        {
            auto& svf = shown->getMainPanel()->getFilterSection().getSvfPage();
            for (int i = 0; i < Filter_SvfPanel::numKnobs; ++i)
            {
                const auto id = "A1_" + juce::String::charToString ((juce::juce_wchar) ('a' + i)) + "0";
                const auto plain = p.valueTreeState.getRawParameterValue (id)->load();
                const auto knob = svf.getKnob (i).knob.getValue();
                if (std::abs (knob - (double) plain) > 1.0e-4)
                    result.staleControls.add (id + " shows " + juce::String (knob) + " for " + juce::String (plain));
            }
        }
        result.heard = host.heard;
        result.state = savedState (p);
        for (auto* parameter : p.getParameters())
            result.parameters.add (parameter->getValue());
        result.audio = render (p);
        editor.reset();
        return result;
    }
} // namespace

TEST (ReopenWithEditor, ARealPatchLoadedWithTheEditorOpenKeepsEveryValueAndTellsTheHostNothing)
{
    const auto patch = reopenedPatch();
    ASSERT_NE (patch, nullptr);
    const auto chunk = chunkOf (*patch);

    // The same session with no editor at all: what the session saved.
    const auto expected = reopen ({ "no editor", false, false, HostSets::nothing, 0 }, chunk);
    ASSERT_NE (expected.state, nullptr);
    EXPECT_EQ (expected.heard.joinIntoString ("; "), "");
    EXPECT_NEAR (expected.state->getDoubleAttribute ("A1_b0"), 0.55, 1.0e-6) << "SVF Reso as saved";

    for (const auto& c : { Reopen{ "no editor, the host sets the loaded values back", false, false,
                                   HostSets::loadedValuesAfter, 0 },
                           Reopen{ "editor open, then the load", true, false, HostSets::nothing, 300 },
                           Reopen{ "editor open, the host's old values pushed first", true, false,
                                   HostSets::oldValuesBefore, 0 },
                           Reopen{ "editor open, the host sets the loaded values back", true, false,
                                   HostSets::loadedValuesAfter, 0 },
                           Reopen{ "the load, then the editor at once", false, true, HostSets::loadedValuesAfter, 0 } })
    {
        SCOPED_TRACE (c.what);
        const auto actual = reopen (c, chunk);
        EXPECT_EQ (actual.heard.joinIntoString ("; "), "");
        ASSERT_NE (actual.state, nullptr);
        EXPECT_EQ (differences (*expected.state, *actual.state).joinIntoString ("\n"), "");
        ASSERT_EQ (actual.parameters.size(), expected.parameters.size());
        for (int i = 0; i < actual.parameters.size(); ++i)
            EXPECT_FLOAT_EQ (actual.parameters[i], expected.parameters[i]) << "parameter " << i;
        EXPECT_LT (largestDifference (actual.audio, expected.audio), 1.0e-5f);
        EXPECT_EQ (actual.staleControls.joinIntoString ("; "), "") << "the open editor follows the load";
    }
}

// A host that renders a fresh instance at once on the message thread (an
// offline export does) gives the plug-in's timers no turn: the sequencer's
// patterns must be stored when the load returns and play from the first
// processed block.
TEST (FreshInstance, TheSequencersPatternsAreStoredAndPlayingBeforeAnyMessageLoopTurn)
{
    const auto patch = reopenedPatch();
    ASSERT_NE (patch, nullptr);
    const auto chunk = chunkOf (*patch);

    const auto segments = [] (const CtrlSeqPattern& pattern)
    {
        int count = 0;
        for (const auto& track : pattern.tracks)
            count += track.size();
        return count;
    };

    for (const auto viaHost : { true, false })
    {
        SCOPED_TRACE (viaHost ? "a host state" : "a preset");
        NQVantorAudioProcessor p;
        if (viaHost)
            p.setStateInformation (chunk.getData(), (int) chunk.getSize());
        else
            p.loadStateFromXml (patch.get(), "Patch");

        EXPECT_EQ (segments (p.seqData.getStoredPattern (0)), 3) << "stored";

        constexpr int block = 8192;
        p.prepareToPlay (48000.0, block);
        juce::AudioBuffer<float> buffer (3, block);
        juce::MidiBuffer midi;
        for (int b = 0; b < 3; ++b) // past the ready gate's 300 ms of audio
        {
            buffer.clear();
            p.processBlock (buffer, midi);
        }
        EXPECT_EQ (segments (p.seqData.getWorkingPattern()), 3) << "playing";
    }
}

// A state saved by another version may lack keys a filter page fills in
// when it binds. The engine runs with what a fresh section holds for them,
// and so must the page's fill, so that the editor being open during the load
// changes neither the state nor the sound.
TEST (ReopenWithEditor, AStateLackingAPageKeySoundsTheSameWithTheEditorOpenOrClosed)
{
    struct Lacking
    {
        const char* what;
        double model;                                        // the filter type
        std::vector<std::pair<const char*, double>> section; // what makes the keys heard
        std::vector<std::pair<const char*, double>> keys;    // left out, or set to these to show they are heard
    };
    const Lacking cases[] = {
        { "the band-pass model, its LFO synced and sweeping the bands", 1.0,
          { { "A2_h0", 1.0 }, { "A2_p0", 1.0 }, { "A2_a0", 2.0 } },
          { { "A2_j0", 3.0 }, { "A2_w0", 0.4 }, { "A2_x0", 0.5 } } },
        { "the formant model, its rotation synced", 4.0, { { "A5_v0", 1.0 }, { "A5_w0", 1.0 } }, { { "A5_x0", 1.0 } } },
    };

    const auto fresh = PluginStateTree::createFilterMainTree();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto patch = reopenedPatch();
        ASSERT_NE (patch, nullptr);
        patch->setAttribute ("A0_e0", c.model);
        auto* section = patch->getChildByName ("filtermain");
        ASSERT_NE (section, nullptr);
        for (const auto& [name, value] : c.section)
            section->setAttribute (name, value);

        for (const auto& [name, value] : c.keys)
            section->setAttribute (name, value);
        const auto otherValues = reopen ({ "no editor, the keys at other values", false, false, HostSets::nothing, 0 },
                                         chunkOf (*patch));
        for (const auto& key : c.keys)
            section->removeAttribute (key.first);
        const auto chunk = chunkOf (*patch);

        const auto closed = reopen ({ "no editor", false, false, HostSets::nothing, 0 }, chunk);
        ASSERT_NE (closed.state, nullptr);
        EXPECT_GT (largestDifference (closed.audio, otherValues.audio), 1.0e-3f) << "the keys are heard";

        for (const auto& open : { Reopen{ "editor open, then the load", true, false, HostSets::nothing, 300 },
                                  Reopen{ "the load, then the editor at once", false, true, HostSets::nothing, 0 } })
        {
            SCOPED_TRACE (open.what);
            const auto actual = reopen (open, chunk);
            ASSERT_NE (actual.state, nullptr);
            EXPECT_EQ (actual.heard.joinIntoString ("; "), "");
            EXPECT_EQ (differences (*closed.state, *actual.state).joinIntoString ("\n"), "");
            const auto* filled = actual.state->getChildByName ("filtermain");
            ASSERT_NE (filled, nullptr);
            for (const auto& key : c.keys)
                EXPECT_NEAR (filled->getDoubleAttribute (key.first, -1.0), (double) fresh[key.first], 1.0e-6)
                    << key.first << " as a fresh section holds it";
            EXPECT_LT (largestDifference (actual.audio, closed.audio), 1.0e-5f);
        }
    }
}
