// An EQ unit (three-band or tilt) whose response display is 200 x 100
// inside its frame, with the engine's side of its hand-over.
#pragma once

#include "gui/fxpanels/filtereq/FX_3BandEqPnl.h"
#include "gui/fxpanels/filtereq/FX_TiltEqPnl.h"

#include "../ModFxPanelRig.h"

namespace nqtest
{
    struct EqDisplayRig
    {
        static constexpr int threeBandType = 17, tiltType = 19;
        static constexpr float W = 200.0f, H = 100.0f; // inside the one-pixel edge

        explicit EqDisplayRig (int type)
            : rig (type, 700, 260)
        {
            if (auto* eq = dynamic_cast<FX_3BandEqPnl*> (rig.unit.get()))
                eqDisplay = &eq->display;
            if (auto* tilt = dynamic_cast<FX_TiltEqPnl*> (rig.unit.get()))
                eqDisplay = &tilt->display;
            if (eqDisplay == nullptr)
                throw std::runtime_error ("no EQ display in type " + std::to_string (type));
            eqDisplay->setBounds (1, 1, (int) W + 2, (int) H + 2);
        }

        // Hands the display one stage that multiplies every frequency by gain,
        // as the engine hands over its stages.
        void publishFlatGain (float gain)
        {
            auto& exchange = dynamic_cast<FX_3BandEqPnl*> (rig.unit.get()) != nullptr
                                 ? rig.p.fxData.threeBandEqParams.display
                                 : rig.p.fxData.tiltEqParams.display;
            auto& set = exchange.writeSlot();
            set.numStages = 1;
            set.sampleRate = 44100.0;
            set.stages[0] = { gain, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
            set.valid = true;
            exchange.publish();
        }

        void poll() { eqDisplay->timerCallback (EqResponseDisplay::pollTimer); }

        ModFxPanelRig rig;
        ModFxPanel& unit = *rig.unit;
        EqResponseDisplay* eqDisplay = nullptr;
    };
} // namespace nqtest
