// The preset bars of the modulation rack's editor windows, opened as the user
// opens them, for the tests of their preset files.
#pragma once

#include "gui/editor/Plugin_MainPanel.h"
#include "gui/modpanels/shaper/Mod_ShaperPanel.h"
#include "gui/modpanels/shaper/Shaper_AdvancedPanel.h"
#include "gui/modpanels/stepseq/Mod_StepSeqPanel.h"
#include "gui/modpanels/stepseq/StepSeq_AdvancedPanel.h"

#include "ModUnitFixture.h"

namespace nqtest
{
    // Clicks the unit's open button; the step window's preset bar, or
    // nullptr when the window did not open.
    inline ShaperEditCtrlPanel* openPresetBar (ModUnitFixture& fixture, Mod_StepSeqPanel& unit)
    {
        auto& panel = *fixture.rig.editor->getMainPanel();
        ModUnitFixture::click (unit.getOpenButton());
        if (! runMessageLoopUntil ([&panel] { return panel.getStepSeqEditor() != nullptr; }, 2000))
            return nullptr;
        return &panel.getStepSeqEditor()->getPresetBar();
    }

    // The same for a shaper's shape window.
    inline ShaperEditCtrlPanel* openPresetBar (ModUnitFixture& fixture, Mod_ShaperPanel& unit)
    {
        auto& panel = *fixture.rig.editor->getMainPanel();
        ModUnitFixture::click (unit.openButton);
        if (! runMessageLoopUntil ([&panel] { return panel.getShaperEditor() != nullptr; }, 2000))
            return nullptr;
        return &panel.getShaperEditor()->presetBar;
    }
}
