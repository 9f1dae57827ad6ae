// The heaviest editor: every effect type, one modulator of every kind and the
// control sequencer running three tracks, so every display the editor has
// polls a hand-over the audio thread writes.
#pragma once

#include "processor/NQVantorAudioProcessor.h"

#include <memory>

namespace nqtest
{
    inline std::unique_ptr<juce::XmlElement> fullRacksState()
    {
        juce::String order ("FX:");
        for (int type = 0; type < FxDataHandler::numUnitTypes; ++type)
            order << (type == 0 ? "" : " ") << (type + 1) * 10;

        return juce::parseXML ("<NQVANTOR pluginVersion=\"1.1.5\" S_g0=\"1.0\">"
                               "<fxmain F_Z0_b0=\"" + order + "\" F_Z0_a0=\"1.0\"/>"
                               "<modmain M_Z0_b0=\"MOD:10 90 130 170 250 290 330 410 490 530\"/>"
                               "<trigseq><gridptrn1 G_1=\"0_0_4\" G_2=\"1_4_4\" G_3=\"2_8_8\"/><probptrn/></trigseq>"
                               "</NQVANTOR>");
    }
}
