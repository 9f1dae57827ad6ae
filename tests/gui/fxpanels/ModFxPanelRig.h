// One modulation-effect panel bound to a processor's effect tree, as the
// rack builds it, without an editor around it.
#pragma once

#include "gui/fxpanels/FxPanelFactory.h"
#include "gui/fxpanels/ModFxPanel.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/HeadlessJuce.h"

#include "KitPanelRig.h"

#include <gtest/gtest.h>

#include <memory>

namespace nqtest
{
    // The effect types of the eight panels.
    enum ModFxType
    {
        chorusType = 7,
        triChorusType = 8,
        vibratoType = 9,
        flangerType = 10,
        bbpFlangerType = 11,
        phaserType = 12,
        dualCombType = 13,
        trePanType = 14
    };

    inline const char* const modFxPrefixes[] = {
        "F_C0_", "F_C1_", "F_C2_", "F_C3_", "F_C4_", "F_C5_", "F_C6_", "F_C7_"
    };

    struct ModFxPanelRig : KitPanelRig<ModFxPanel>
    {
        explicit ModFxPanelRig (int type, int width = 270, int height = 260)
            : KitPanelRig (type, width, height)
        {
        }

        // Lets the panel's delayed power refresh run.
        void settle() { runMessageLoopFor (150); }

        juce::String text (const juce::String& suffix) const
        {
            auto& s = slider (suffix);
            return s.getTextFromValue (s.getValue());
        }

        juce::Component& widget (const juce::String& suffix) const
        {
            auto* row = unit->findControl (suffix);
            if (row == nullptr)
                throw std::runtime_error ("no row for " + suffix.toStdString());
            return *row->widget;
        }

        void setPower (bool on)
        {
            unit->getPowerButton().setToggleState (on, juce::dontSendNotification);
            unit->powerStateChanged();
        }
    };
} // namespace nqtest
