/*
 * Exercises version-text parsing, parameter id order, the merging of state trees, setting
 * parameters by row, and undo and redo, mostly through a freshly built processor. The merge tests
 * share a fixture that rebuilds a source and a destination tree for each test. Two small listeners
 * record what observers are told, so notifications are checked as well as the resulting values. A
 * listener must be removed before the object it watches goes away.
 */
#include "processor/NQVantorAudioProcessor.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
    // Counts property-change callbacks per (tree type, property) for one tree and its children.
    struct PropertyChangeCounter : juce::ValueTree::Listener
    {
        // JUCE registers the listener on this very ValueTree object, so the caller's tree is held
        // by reference and must outlive the counter, whose destructor unregisters from it.
        explicit PropertyChangeCounter (juce::ValueTree& treeToWatch)
            : tree (treeToWatch)
        {
            tree.addListener (this);
        }
        ~PropertyChangeCounter() override { tree.removeListener (this); }

        void valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property) override
        {
            // Siblings of one type share a key: both "unit" children count under "unit.x", so a
            // count of 1 there means a single change in one of them.
            ++counts[changed.getType().toString() + "." + property.toString()];
        }

        int total() const
        {
            // The sum includes keys a test does not name, so an unexpected notification still
            // shows up.
            int sum = 0;
            for (const auto& entry : counts)
                sum += entry.second;
            return sum;
        }

        juce::ValueTree& tree;
        std::map<juce::String, int> counts;
    };

    // Records which parameter indexes the host was told about.
    struct HostListener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override
        {
            changes.push_back ({ index, newValue });
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        std::vector<std::pair<int, float>> changes;
    };

    // An unknown id gives -1.
    int rowOf (const NQVantorAudioProcessor& p, const char* id)
    {
        return p.parameterIds.indexOf (id);
    }
} // namespace

TEST (NqParamBase, VersionNumberFromVersionText)
{
    // With three parts, the last two are joined as digits after the point: "1.2.10" reads as
    // 1.210, so 1.21. With two parts a zero goes in between: "2.5" gives 2.05. An empty text or
    // four parts give 1.0.
    const std::pair<const char*, double> cases[] = {
        { "1.1.5", 1.15 }, { "1.0.2", 1.02 },  { "1.2.10", 1.21 }, { "2.5", 2.05 },  { "1.12", 1.012 },
        { "1", 1.0 },      { "1.2.3.4", 1.0 }, { "", 1.0 },        { "1..5", 1.05 }, { "x.y.z", 0.0 },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_DOUBLE_EQ (NqParamBase::getVersionNumber (text), expected) << "\"" << text << "\"";
}

TEST (NqParamBase, ParameterIdsFollowTheTable)
{
    NQVantorAudioProcessor p;
    ASSERT_EQ (p.parameterIds.size(), PluginParameterIds::numParameters);

    for (int i = 0; i < PluginParameterIds::numParameters; ++i)
        EXPECT_EQ (p.parameterIds[i], p.parameterTable.getId (i)) << i;

    EXPECT_EQ (p.stateTag, "NQVANTOR");
    EXPECT_EQ (p.valueTreeState.state.getType().toString(), "NQVANTOR");
}

class MergeExistingProperties : public ::testing::Test
{
protected:
    void SetUp() override
    {
        destination = juce::ValueTree ("filtermain");
        destination.setProperty ("a", 1, nullptr);
        destination.setProperty ("b", 2, nullptr);
        destination.appendChild (juce::ValueTree ("unit").setProperty ("x", 10, nullptr), nullptr);
        // A second "unit" shows which of several same-typed children the merge picks.
        destination.appendChild (juce::ValueTree ("unit").setProperty ("x", 20, nullptr), nullptr);
        destination.appendChild (juce::ValueTree ("kept").setProperty ("k", 7, nullptr), nullptr);

        source = juce::ValueTree ("filtermain");
        source.setProperty ("extra", 9, nullptr);
        source.setProperty ("a", 5, nullptr);
        // Equal to the destination's value on purpose, so that merging it must stay silent.
        source.setProperty ("b", 2, nullptr);
        source.appendChild (juce::ValueTree ("unit").setProperty ("x", 11, nullptr).setProperty ("y", 3, nullptr),
                            nullptr);
        source.appendChild (juce::ValueTree ("extraChild").setProperty ("z", 1, nullptr), nullptr);
    }

    juce::ValueTree source, destination;
};

TEST_F (MergeExistingProperties, TakesOnlyWhatTheDestinationHas)
{
    NqParamBase::mergeExistingProperties (source, destination);

    EXPECT_EQ ((int) destination["a"], 5);
    EXPECT_EQ ((int) destination["b"], 2);
    EXPECT_FALSE (destination.hasProperty ("extra"));
    // The count catches any added property, not just "extra".
    EXPECT_EQ (destination.getNumProperties(), 2);

    ASSERT_EQ (destination.getNumChildren(), 3);
    EXPECT_FALSE (destination.getChildWithName ("extraChild").isValid());
    EXPECT_EQ ((int) destination.getChild (0)["x"], 11);
    EXPECT_FALSE (destination.getChild (0).hasProperty ("y"));
    EXPECT_EQ ((int) destination.getChild (1)["x"], 20); // only the first child of a type is merged
    EXPECT_EQ ((int) destination.getChild (2)["k"], 7);
}

TEST_F (MergeExistingProperties, NotifiesOncePerRealChange)
{
    PropertyChangeCounter counter (destination);

    NqParamBase::mergeExistingProperties (source, destination);

    EXPECT_EQ (counter.counts["filtermain.a"], 1);
    EXPECT_EQ (counter.counts["unit.x"], 1);
    EXPECT_EQ (counter.total(), 2); // "b" was equal: nobody hears about it

    // The first merge made the shared values equal, so a repeat has nothing left to report.
    NqParamBase::mergeExistingProperties (source, destination);
    EXPECT_EQ (counter.total(), 2);
}

TEST (NqParamBase, SetParameterValueTakesPlainValuesAndClamps)
{
    struct Case
    {
        const char* id;
        float plainValue;
        float expectedPlain;
        float expectedNormalised;
    };

    // Normalised is (plain - start) / (end - start) after clamping: S_f0 runs from -1 to 1, so 0.5
    // gives 1.5 / 2 = 0.75.
    const Case cases[] = {
        { "S_f0", 0.5f, 0.5f, 0.75f },        { "S_f0", 5.0f, 1.0f, 1.0f },   { "S_f0", -5.0f, -1.0f, 0.0f },
        { "S_d0", 4.0f, 4.0f, 4.0f / 13.0f }, { "S_d0", 99.0f, 13.0f, 1.0f }, { "A7_f3", -30.0f, -12.0f, 0.0f },
        { "A0_h0", 0.25f, 0.25f, 0.25f },     { "A0_h0", 1.5f, 1.0f, 1.0f },
    };

    NQVantorAudioProcessor p;

    for (const auto& c : cases)
    {
        const auto row = rowOf (p, c.id);
        ASSERT_GE (row, 0) << c.id;

        p.setParameterValue (row, c.plainValue);

        EXPECT_FLOAT_EQ (p.getParameterValue (row), c.expectedPlain) << c.id << " set to " << c.plainValue;
        EXPECT_FLOAT_EQ (p.valueTreeState.getParameter (c.id)->getValue(), c.expectedNormalised)
            << c.id << " set to " << c.plainValue;
    }
}

TEST (NqParamBase, SetParameterValueTellsTheHost)
{
    NQVantorAudioProcessor p;
    HostListener host;
    p.addListener (&host);

    const auto row = rowOf (p, "S_h0");
    p.setParameterValue (row, 31.0f);

    // Removed before the first ASSERT, which returns early on failure and would leave the
    // processor holding a listener that is destroyed before it.
    p.removeListener (&host);
    ASSERT_EQ (host.changes.size(), 1u);
    EXPECT_EQ (host.changes[0].first, row);
    // S_h0 ends at 31, so the host hears the normalised 1.0, not the plain 31.
    EXPECT_FLOAT_EQ (host.changes[0].second, 1.0f);
}

TEST (NqParamBase, UndoRightAfterConstructionDoesNothing)
{
    NQVantorAudioProcessor p;

    p.undo();

    // Void, not false: a void value also converts to false, so only this check shows that the flag
    // was not written.
    EXPECT_TRUE (p.canUndo.getValue().isVoid());
    EXPECT_TRUE (p.canRedo.getValue().isVoid());
    EXPECT_FALSE (p.undoManager.canRedo());

    p.redo();
    EXPECT_TRUE (p.canRedo.getValue().isVoid());
}

TEST (NqParamBase, UndoAndRedoStepAndRefreshTheFlags)
{
    NQVantorAudioProcessor p;
    juce::ValueTree tree ("unit");
    // Set without the undo manager, so this value is the floor that undo returns to.
    tree.setProperty ("v", 1, nullptr);

    p.undoManager.beginNewTransaction();
    tree.setProperty ("v", 2, &p.undoManager);
    // The tree was written directly, so the flags need this explicit refresh; undo() and redo()
    // below are expected to refresh them on their own.
    p.updateUndoRedoState();
    EXPECT_TRUE ((bool) p.canUndo.getValue());
    EXPECT_FALSE ((bool) p.canRedo.getValue());

    p.undo();
    EXPECT_EQ ((int) tree["v"], 1);
    EXPECT_FALSE ((bool) p.canUndo.getValue());
    EXPECT_TRUE ((bool) p.canRedo.getValue());

    p.redo();
    EXPECT_EQ ((int) tree["v"], 2);
    EXPECT_TRUE ((bool) p.canUndo.getValue());
    EXPECT_FALSE ((bool) p.canRedo.getValue());
}
