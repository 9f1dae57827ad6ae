// The control sequencer's panel and editor window against the sequencer's
// rows (see PanelRecordRows.h): the tempo, size, pattern and power controls
// are attached to the host parameters whose values the record's settings
// hold, the probability bars to the stored track probabilities.
#include "gui/PanelRecordRows.h"
#include "gui/filterpanels/FilterPageRig.h"
#include "gui/modpanels/ctrlseq/TrigSeqAdvPanel.h"
#include "gui/modpanels/ctrlseq/TrigSeqPanel.h"
#include "model/GateCtrlSeqData.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace
{
    // The settings are host parameters ("S_d0"); the window's probability
    // bars edit the track probabilities ("A6_l0" .. "A6_m5"). The other
    // properties of the tree are the window's own (open, the track names).
    const FieldSpec* fieldOf (const juce::String& name)
    {
        if (name.startsWith ("S_"))
            return GateCtrlSeqData::findSetting (name);
        if (name.startsWith ("A6_l") || name.startsWith ("A6_m"))
            return &GateCtrlSeqData::probabilityField;
        return nullptr;
    }

    void compareAll (const std::vector<nqtest::BoundProperty>& bound, std::set<std::string>& found, int& checked)
    {
        for (const auto& property : bound)
        {
            if (! property.name.startsWith ("S_") && fieldOf (property.name) == nullptr)
                continue;
            const auto record = nqtest::rows::sideOf (fieldOf (property.name));
            nqtest::rows::compare (property.name.toStdString(), nqtest::rows::panelSideOf (property, record, bound),
                                   record, found);
            ++checked;
        }
    }

    bool isSetting (const juce::String& id)
    {
        return id.startsWith ("S_");
    }
} // namespace

TEST (PanelRecordRows, EveryControlSequencerControlEditsASettingOfItsKindRangeAndStart)
{
    nqtest::FilterPageRig rig;
    std::set<std::string> found;
    int checked = 0;

    juce::ValueTree panelTree ("trigseq");
    TrigSeqPanel panel (rig.parameters(), rig.binder(), panelTree, rig.processor->seqData);
    panel.setSize (800, 400);
    compareAll (nqtest::probeParameters ({ &panel }, rig.parameters(), isSetting), found, checked);

    juce::ValueTree windowTree ("trigseq");
    TrigSeqAdvPanel window (&rig.processor->seqData);
    window.setSize (800, 400);
    window.bindToModel (windowTree, rig.parameters(), rig.binder());
    compareAll (nqtest::probeTreeProperties ({ &window }, windowTree), found, checked);
    compareAll (nqtest::probeParameters ({ &window }, rig.parameters(), isSetting), found, checked);

    EXPECT_GT (checked, 30);
    nqtest::rows::expectOnlyListed (found, {});
}
