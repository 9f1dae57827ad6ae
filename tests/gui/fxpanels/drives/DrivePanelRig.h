// One drive panel bound to a processor's effect tree, as the rack builds
// it, without an editor around it.
#pragma once

#include "gui/fxpanels/FxPanelFactory.h"
#include "gui/fxpanels/drives/DriveFxPanel.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/HeadlessJuce.h"

#include "../KitPanelRig.h"

#include "../../OnScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace nqtest
{
    enum DriveType
    {
        lofiType = 20,
        clipperType = 21,
        odDistType = 22,
        foldType = 23
    };

    struct DrivePanelRig : KitPanelRig<DriveFxPanel>
    {
        explicit DrivePanelRig (int type, int width = 325, int height = 200)
            : KitPanelRig (type, width, height)
        {
            if (unit == nullptr)
                throw std::runtime_error ("no drive panel for type " + std::to_string (type));
        }

        // Puts the panel on screen, so that its display polls.
        void show()
        {
            ignoreXErrors();
            unit->addToDesktop (0);
            unit->setVisible (true);
        }

        juce::String textAt (const juce::String& suffix, double value) const
        {
            return slider (suffix).getTextFromValue (value);
        }
    };
} // namespace nqtest
