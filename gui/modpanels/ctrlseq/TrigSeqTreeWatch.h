#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <functional>

// Tells a panel of the CTRL SEQ editor window that the pattern data it shows
// was changed by someone else: a state or preset load replaces the whole
// "trigseq" content, the processor copies a pattern, the main panel resets.
// From then on the panel's copy is outdated: it must write nothing it held
// from before, and it must show the stored data again before it takes an
// edit. The watch asks it to reload on the next message-loop turn (the load
// has finished by then); an edit that comes first reloads at once.
//
// The data shown is the child of "trigseq" of one type ("gridptrn3"), or one
// child of such a child ("ptrn3" of "probptrn"). Changes to it, its arrival,
// and any child of "trigseq" going away (only a load or a pattern copy
// removes one) make the copy outdated; the panel's own writes, made while
// an OwnWrite lives, do not.
class TrigSeqTreeWatch : private juce::ValueTree::Listener, private juce::AsyncUpdater
{
public:
    explicit TrigSeqTreeWatch (std::function<void()> reloadToUse);
    ~TrigSeqTreeWatch() override;

    void watch (juce::ValueTree trigSeqTree);

    // The data shown: a child type of "trigseq" and, optionally, a child type
    // of that child.
    void setShown (const juce::Identifier& childType, const juce::Identifier& grandchildType = {});

    bool isOutdated() const noexcept { return outdated; }

    // The panel shows the stored data again.
    void markCurrent();

    class OwnWrite
    {
    public:
        explicit OwnWrite (TrigSeqTreeWatch& w) noexcept
            : watch (w)
        {
            ++watch.ownWrites;
        }
        ~OwnWrite() { --watch.ownWrites; }

    private:
        TrigSeqTreeWatch& watch;
        JUCE_DECLARE_NON_COPYABLE (OwnWrite)
    };

private:
    bool isShownData (const juce::ValueTree& tree) const;
    void markOutdated();

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;
    void handleAsyncUpdate() override;

    std::function<void()> reload;
    juce::ValueTree root;
    juce::Identifier childType, grandchildType;
    bool outdated = false;
    int ownWrites = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrigSeqTreeWatch)
};
