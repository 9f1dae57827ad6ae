// One dynamics or utility panel bound to a processor's effect tree, as the
// rack builds it, without an editor around it.
#pragma once

#include "gui/fxpanels/FxPanelFactory.h"
#include "gui/fxpanels/FxPanelKit.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/HeadlessJuce.h"

#include "KitPanelRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace nqtest
{
    enum DynamicsUtilityType
    {
        compType = 27,
        gateType = 28,
        envShaperType = 29,
        limiterType = 30,
        utilityType = 34,
        haasType = 35,
        bassMonoType = 36,
        scopeType = 37
    };

    inline constexpr int simpleFxTypes[] = { envShaperType, limiterType, utilityType, haasType, bassMonoType };

    struct DynamicsUtilityRig : KitPanelRig<FxKitPanel>
    {
        explicit DynamicsUtilityRig (int type, int width = 270, int height = 260)
            : KitPanelRig (type, width, height)
        {
            if (unit == nullptr)
                throw std::runtime_error ("no kit panel for type " + std::to_string (type));
        }

        // Lets the panel's delayed power refresh run.
        void settle (int ms = 150) { runMessageLoopFor (ms); }
    };
} // namespace nqtest
