#include "processor/NQVantorAudioProcessor.h"

#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/editor/Plugin_MainPanel.h"
#include "gui/editor/racks/FX_MainPanel.h"
#include "gui/editor/racks/Mod_MainPanel.h"
#include "gui/modpanels/ctrlseq/TrigSeqGridPanel.h"
#include "gui/modpanels/stepseq/Mod_StepSeqPanel.h"
#include "model/TrigSeqPatternEntry.h"
#include "support/HeadlessJuce.h"

#include "../gui/modpanels/ctrlseq/CtrlSeqTestRig.h"
#include "../gui/widgets/EditorRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// The panels' own handlers (a unit's delete, the insert button, a click in
// the sequencer grid, the step sequencer's dice) write several properties or
// children for one action, straight into the state trees. A host saving on a
// thread of its own must see each action whole or not at all.
namespace
{
    const juce::XmlElement* findElement (const juce::XmlElement& root, const juce::String& tag)
    {
        if (root.hasTagName (tag))
            return &root;
        for (auto* child : root.getChildIterator())
            if (auto* found = findElement (*child, tag))
                return found;
        return nullptr;
    }

    // One kind of panel edit: made ready on an open editor, then repeated
    // (the step counts up); a saved state must be consistent with some whole
    // number of steps.
    struct EditCase
    {
        const char* name;
        std::function<void (nqtest::EditorRig&)> prepare;
        std::function<void (nqtest::EditorRig&, int step)> act;
        // Why the saved state is torn, or empty when it is whole.
        std::function<juce::String (const juce::XmlElement& state)> tornIn;
    };

    // An effect unit taken out through its own delete and put back as the
    // insert button does: its tree and the rack's order go together.
    constexpr int phaserType = 12;

    EditCase effectUnitRemovedAndAdded()
    {
        return { "effect unit deleted and inserted",
                 [] (nqtest::EditorRig& rig)
                 {
                     auto& content = rig.editor->getMainPanel()->getFxRack().getContent();
                     content.addUnit (phaserType, 1);
                 },
                 [] (nqtest::EditorRig& rig, int step)
                 {
                     auto& content = rig.editor->getMainPanel()->getFxRack().getContent();
                     if (step % 2 == 0)
                     {
                         if (auto* unit = content.findUnit (phaserType))
                             unit->closeUnit();
                     }
                     else
                     {
                         content.addUnit (phaserType, 1);
                     }
                 },
                 [] (const juce::XmlElement& state) -> juce::String
                 {
                     const auto* rack = findElement (state, "fxmain");
                     if (rack == nullptr)
                         return "no effect rack";
                     auto order = juce::StringArray::fromTokens (
                         rack->getStringAttribute ("F_Z0_b0").fromFirstOccurrenceOf (":", false, false), " ", {});
                     const auto named = order.contains (juce::String (phaserType + 1) + "0");
                     const auto present = rack->getChildByName ("F_C5_") != nullptr;
                     return named == present ? juce::String()
                                             : "order " + rack->getStringAttribute ("F_Z0_b0") + " with the unit's tree "
                                                   + (present ? "present" : "missing");
                 } };
    }

    // A click on an empty cell of the sequencer grid adds a block, a right
    // click takes it out again; the grid then writes the whole pattern slot.
    juce::Point<float> gridCell (int track, int step)
    {
        return { 1.0f + 10.0f * (float) step + 5.0f, 6.0f + 10.0f * (float) track };
    }

    EditCase sequencerGridClicked()
    {
        constexpr int fullTracks = 12;
        // Made on the editor, gone with the case (after the editor).
        auto grid = std::make_shared<TrigSeqGridPanel>();

        return { "sequencer grid clicked",
                 [grid] (nqtest::EditorRig& rig)
                 {
                     rig.host (*grid, { 0, 0, 322, 162 });
                     grid->setPatternTree (rig.processor->trigSeqTree);
                     // Many blocks, so that rewriting the slot takes a while.
                     for (int track = 0; track < fullTracks; ++track)
                         for (int start = 0; start < 32; start += 2)
                             nqtest::gesture (*grid, gridCell (track, start), {});
                     grid->writePattern();
                 },
                 [grid] (nqtest::EditorRig&, int step)
                 {
                     nqtest::gesture (*grid, gridCell (15, 5), {}, step % 2 == 1);
                     // The write the release leaves to the grid's timer, now.
                     grid->writePattern();
                 },
                 [] (const juce::XmlElement& state) -> juce::String
                 {
                     const auto* slot = findElement (state, TrigSeqPatternEntry::slotType (0).toString());
                     const auto count = slot != nullptr ? slot->getNumAttributes() : 0;
                     const auto whole = fullTracks * 16;
                     return count == whole || count == whole + 1 ? juce::String()
                                                                 : juce::String (count) + " blocks in the slot";
                 } };
    }

    // The step sequencer's dice: every step's value, shape and connection
    // at once, randomised or cleared.
    constexpr int stepSeqType = 24;

    EditCase stepValuesRandomisedAndCleared()
    {
        auto prefix = std::make_shared<juce::String>();

        return { "step sequencer randomised and cleared",
                 [prefix] (nqtest::EditorRig& rig)
                 {
                     auto& content = rig.editor->getMainPanel()->getModRack().getContent();
                     content.addUnit (stepSeqType, -1);
                     if (auto* unit = content.findUnit (stepSeqType))
                         *prefix = unit->getPrefix();
                 },
                 [] (nqtest::EditorRig& rig, int step)
                 { rig.editor->getMainPanel()->randomiseStepValues (step % 2, stepSeqType); },
                 [prefix] (const juce::XmlElement& state) -> juce::String
                 {
                     const auto* unit = findElement (state, *prefix);
                     if (unit == nullptr)
                         return "no step sequencer " + *prefix;
                     int zeros = 0, values = 0;
                     for (int i = 0; i < 16; ++i)
                     {
                         const auto name = *prefix + Mod_StepSeqPanel::valueSuffix (i);
                         if (! unit->hasAttribute (name))
                             continue;
                         ++values;
                         if (unit->getDoubleAttribute (name) == 0.0)
                             ++zeros;
                     }
                     return zeros == 0 || zeros == values ? juce::String()
                                                          : juce::String (zeros) + " of " + juce::String (values)
                                                                + " steps cleared";
                 } };
    }
} // namespace

TEST (PanelEditGuard, AHostSavingOnItsOwnThreadSeesEveryPanelEditWholeOrNotAtAll)
{
    for (const auto& c : { effectUnitRemovedAndAdded(), sequencerGridClicked(), stepValuesRandomisedAndCleared() })
    {
        SCOPED_TRACE (c.name);
        nqtest::EditorRig rig;
        auto& p = *rig.processor;
        ASSERT_NE (rig.editor, nullptr);
        // The racks build themselves shortly after the editor opens.
        ASSERT_TRUE (nqtest::runMessageLoopUntil (
            [&] { return rig.editor->getMainPanel()->getFxRack().getContent().getNumInsertButtons() > 0
                         && rig.editor->getMainPanel()->getModRack().getContent().getNumInsertButtons() > 0; },
            3000));
        c.prepare (rig);

        {
            juce::MemoryBlock chunk;
            p.getStateInformation (chunk);
            const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
            ASSERT_NE (xml, nullptr);
            ASSERT_EQ (c.tornIn (*xml), juce::String()) << "the state before the edits";
        }

        std::atomic<bool> stop { false };
        std::atomic<int> saves { 0 }, torn { 0 }, unreadable { 0 };
        juce::String firstTear;
        std::thread host ([&]
        {
            while (! stop.load())
            {
                juce::MemoryBlock chunk;
                p.getStateInformation (chunk);
                const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
                if (xml == nullptr)
                    ++unreadable;
                else if (const auto why = c.tornIn (*xml); why.isNotEmpty() && torn++ == 0)
                    firstTear = why;
                ++saves;
            }
        });

        // Edits for as many saves as it takes (counted, not timed).
        int edits = 0;
        while (edits < 400 || saves.load() < 200)
        {
            c.act (rig, edits++);
            if (edits % 16 == 0)
                nqtest::runMessageLoopFor (1);
        }

        stop = true;
        host.join();

        EXPECT_EQ (unreadable.load(), 0);
        EXPECT_EQ (torn.load(), 0) << "of " << saves.load() << " saves, some caught an edit halfway: " << firstTear;
    }
}
