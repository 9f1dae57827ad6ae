// The filter section's panels against the section's stored rows (see
// PanelRecordRows.h): the properties the pages bind into a fresh
// "filtermain" tree and the host parameters their controls are attached to,
// against what the section keeps of each name, read through the query the
// load's cleaning uses.
#include "gui/PanelRecordRows.h"
#include "gui/filterpanels/FilterPageRig.h"
#include "gui/filterpanels/Filter_MainPanel.h"
#include "model/FilterEngineData.h"
#include "model/StoredPropertyQuery.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
    using StoredPropertyQuery::Answer;

    Answer stored (const juce::String& name, const juce::var& value)
    {
        return StoredPropertyQuery::query (StoredPropertyQuery::Area::filterSection, name, value);
    }

    // The row behind a name, as the query shows it: a name it keeps, its
    // limits (the clean values of numbers far outside), its start (the
    // record's), what a damaged value gives (the clean value of NaN), and whether it is a knob (its digit 1 names a
    // slot's source, which a row past the table empties, and digit 2 an amount).
    nqtest::rows::RecordSide rowOf (const juce::String& name)
    {
        nqtest::rows::RecordSide side;
        const auto answer = stored (name, 0.5);
        if (answer.kind == Answer::Kind::none)
            return side;

        side.found = true;
        if (answer.kind == Answer::Kind::text)
        {
            side.kind = RowKind::text;
            return side;
        }

        const auto stem = name.dropLastCharacters (1);
        const auto source = stored (stem + "1", 100.0), amount = stored (stem + "2", 5.0);
        const bool knob = source.kind == Answer::Kind::number && source.value == 0.0 &&
                          amount.kind == Answer::Kind::number && amount.value == 1.0;
        side.kind = knob ? RowKind::knob : RowKind::number;
        side.low = stored (name, -1.0e9).value;
        side.high = stored (name, 1.0e9).value;
        side.fallback = stored (name, "nan").value;
        const auto* row = FilterEngineData::findField (name);
        side.initial = row != nullptr ? row->initial : side.fallback;
        return side;
    }
} // namespace

TEST (PanelRecordRows, EveryFilterSectionControlEditsAFieldOfItsKindRangeAndStart)
{
    const std::set<std::string> deliberate = {
        // Host parameters: the processor hands every parameter's value to the
        // section when it starts, so a fresh section starts where the host
        // parameter's default says; the record's own start never reaches an
        // engine.
        "A7_b0: starts at 3 against 15",
        "A7_c0: starts at 8 against 11",
        // Tree-only values a fresh page writes where the record starts
        // elsewhere: the formant's Q.
        "A5_n0: starts at 0.8 against 0.7",
        // A page bound to a tree that lacks these fills in what a fresh
        // section's tree holds (also what a damaged value gives); the
        // record's own start differs, and no engine ever runs with it, as
        // every section tree the processor holds has these keys.
        "A2_j0: starts at 11 against 10",
        "A2_w0: starts at 0.1158 against 0.116784",
        "A2_x0: starts at 0.8843 against 0.8824",
        // The band-pass LFO's and the rotation's synced rates: the synced
        // knob shows the free rate's slots (one modulation for whichever rate
        // is in use).
        "A2_j0: number edits a knob",
        "A5_l0: number edits a knob",
        // The LFO's eight waveforms; the record keeps any small mode index
        // the engine limits to its own table.
        "A2_r0: range 0..7 against 0..31",
    };

    nqtest::FilterPageRig rig;
    juce::ValueTree fresh ("filtermain");
    Filter_MainPanel section (rig.parameters(), fresh, rig.binder(), rig.filterData());
    section.setSize (800, 400);

    nqtest::Panels pages{ &section };
    for (int i = 0; i < Filter_MainPanel::numModels; ++i)
        pages.push_back (&section.getModelPage (i));

    auto bound = nqtest::probeTreeProperties (pages, fresh);
    const auto attached = nqtest::probeParameters (
        pages, rig.parameters(), [] (const juce::String& id) { return stored (id, 0.0).kind != Answer::Kind::none; });
    bound.insert (bound.end(), attached.begin(), attached.end());

    std::set<std::string> found;
    for (const auto& property : bound)
    {
        const auto record = rowOf (property.name);
        nqtest::rows::compare (property.name.toStdString(), nqtest::rows::panelSideOf (property, record, bound), record,
                               found);
    }

    EXPECT_GT (bound.size(), 200u);
    nqtest::rows::expectOnlyListed (found, deliberate);
}
