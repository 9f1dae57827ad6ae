// Cleaning what a state or a preset brings before it enters the model.
#pragma once

#include "model/StoredPropertyQuery.h"

#include <juce_data_structures/juce_data_structures.h>

// Stored text may carry any number ("nan", "-nan", "NAN", "inf", "1e999",
// 1e30) and any amount of foreign properties. Where it enters the model,
// every number is parsed once and the tree keeps its clean value (a
// non-finite value takes the property's default, a finite one is limited to
// its range), so neither the editor nor a later save ever sees the damage.
// A value that is already clean is kept exactly as stored. Only
// StoredPropertyQuery decides what a property is.
namespace StoredTreeCleaning
{
    using Area = StoredPropertyQuery::Area;

    // The value a loaded property keeps: the stored value itself when it is a
    // text or a number already clean, the clean number otherwise; void when
    // the name is none of the area's properties.
    juce::var cleanValue (Area area, const juce::String& propertyName, const juce::var& stored);

    // A rack tree as loaded ("fxmain" or "modmain"), for copying into the
    // model: the rack keeps only its own properties (order, power, scroll
    // position) and each unit tree only its own, cleaned, so a save costs what
    // the units hold, however much was loaded; the units' children (a
    // shaper's points) are kept, a shape cleaned to the points it plays.
    juce::ValueTree cleanRack (const juce::ValueTree& loaded, Area area);

    // "maintree" as loaded, keeping only what the plug-in stores there.
    juce::ValueTree cleanMainTree (const juce::ValueTree& loaded);

    // "trigseq" as loaded: its own settings, track names and probabilities,
    // the grid patterns' entries and the probability rows, cleaned; foreign
    // properties and children are dropped.
    juce::ValueTree cleanSequencer (const juce::ValueTree& loaded);

    // The numbers of a tree and its children cleaned in place ("filtermain",
    // "trigseq", a filter-section preset); nothing is removed, because the
    // readers of these trees take only the names they know.
    void cleanNumbers (juce::ValueTree tree, Area area);

    // A tree can hold names no property reads (the default tree of the filter
    // section has them), which cleanNumbers leaves as they are. A number
    // there that is not finite takes the value fresh holds under that name,
    // 0 when fresh has none, so the damage is gone before a save writes it.
    void settleUnreadNumbers (juce::ValueTree tree, Area area, const juce::ValueTree& fresh);
} // namespace StoredTreeCleaning
