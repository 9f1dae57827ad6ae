#include "gui/editor/NQVantorAudioProcessorEditor.h"

#include "gui/OnScreen.h"
#include "support/FullRacksState.h"
#include "support/HeadlessJuce.h"
#include "support/HostEar.h"

#include <gtest/gtest.h>

// A host marks its session modified on any parameter edit, gesture or
// display update the plug-in sends it. Opening a session (the host restores
// the state, prepares the plug-in, the user opens the editor) must send none.
namespace
{
    using nqtest::HostEar;

    juce::MemoryBlock savedSession()
    {
        // Saved by another instance, as a host saved the session earlier.
        NQVantorAudioProcessor saver;
        saver.loadStateFromXml (nqtest::fullRacksState().get(), {});
        nqtest::runMessageLoopFor (200);
        juce::MemoryBlock chunk;
        saver.getStateInformation (chunk);
        return chunk;
    }
} // namespace

TEST (HostNotifications, OpeningASessionAndItsEditorTellsTheHostNothing)
{
    const auto chunk = savedSession();
    ASSERT_GT (chunk.getSize(), 0u);

    // A session holds the plug-in's state, or none at all: a session written
    // by hand or by a template, or one saved before the plug-in had a state,
    // gives a new instance nothing to load, and its defaults are no change.
    for (const auto withState : { true, false })
    {
        SCOPED_TRACE (withState ? "the session holds a state" : "the session holds no state");
        NQVantorAudioProcessor p;
        HostEar host;
        p.addListener (&host);

        if (withState)
            p.setStateInformation (chunk.getData(), (int) chunk.getSize());
        p.prepareToPlay (48000.0, 512);
        nqtest::runMessageLoopFor (500);
        EXPECT_EQ (host.heard.joinIntoString ("; "), "") << "while the session loads";

        {
            nqtest::ignoreXErrors();
            std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            editor->addToDesktop (0);
            editor->setVisible (true);
            nqtest::runMessageLoopFor (1000);
        }
        nqtest::runMessageLoopFor (1000);
        EXPECT_EQ (host.heard.joinIntoString ("; "), "") << "after the editor opened and closed";

        p.removeListener (&host);
        p.releaseResources();
    }
}

TEST (HostNotifications, AStateTheHostLoadsStillReachesTheParametersAndTheNextSave)
{
    NQVantorAudioProcessor source;
    auto* cutoff = source.valueTreeState.getParameter ("A1_a0");
    ASSERT_NE (cutoff, nullptr);
    cutoff->setValueNotifyingHost (0.125f);
    juce::MemoryBlock chunk;
    source.getStateInformation (chunk);

    NQVantorAudioProcessor p;
    HostEar host;
    p.addListener (&host);
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    p.removeListener (&host);

    // Loaded silently for the host, but loaded: the parameter, the value the
    // parameter state hands its listeners (the data handlers), and the state
    // saved next.
    EXPECT_NEAR (p.valueTreeState.getParameter ("A1_a0")->getValue(), 0.125f, 1.0e-6f);
    EXPECT_NEAR (p.valueTreeState.getRawParameterValue ("A1_a0")->load(),
                 p.valueTreeState.getParameterRange ("A1_a0").convertFrom0to1 (0.125f), 1.0e-4f);
    EXPECT_TRUE (host.heard.isEmpty()) << host.heard.joinIntoString ("; ");

    juce::MemoryBlock again;
    p.getStateInformation (again);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (again.getData(), (int) again.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_NEAR (xml->getDoubleAttribute ("A1_a0"),
                 p.valueTreeState.getParameterRange ("A1_a0").convertFrom0to1 (0.125f), 1.0e-4);
}
