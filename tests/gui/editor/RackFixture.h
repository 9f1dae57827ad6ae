// A processor with its editor open and one of its racks built, for the effect
// and modulation rack tests alike.
#pragma once

#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/editor/Plugin_MainPanel.h"
#include "gui/editor/racks/FX_MainPanel.h"
#include "gui/editor/racks/Mod_MainPanel.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/HeadlessJuce.h"

#include "../widgets/EditorRig.h"

#include <gtest/gtest.h>

#include <vector>

namespace nqtest
{
    // What tells the two racks apart: where the rack sits and where its order is kept.
    struct EffectRackSide
    {
        static FX_MainPanel& rackOf (Plugin_MainPanel& panel) { return panel.getFxRack(); }
        static juce::ValueTree& treeOf (NQVantorAudioProcessor& p) { return p.fxMainTree; }
        static constexpr const char* orderId = "F_Z0_b0";
    };

    struct ModulationRackSide
    {
        static Mod_MainPanel& rackOf (Plugin_MainPanel& panel) { return panel.getModRack(); }
        static juce::ValueTree& treeOf (NQVantorAudioProcessor& p) { return p.modMainTree; }
        static constexpr const char* orderId = "M_Z0_b0";
    };

    template <typename Side>
    struct RackFixture : public ::testing::Test
    {
        EditorRig rig;
        NQVantorAudioProcessor& p = *rig.processor;
        decltype (Side::rackOf (std::declval<Plugin_MainPanel&>()))& rack = Side::rackOf (*rig.editor->getMainPanel());
        decltype (rack.getContent())& content = rack.getContent();

        void SetUp() override
        {
            // The rack builds itself half a second after it was made.
            ASSERT_TRUE (runMessageLoopUntil ([this] { return content.getNumInsertButtons() > 0; }, 3000));
        }

        juce::String order() const { return Side::treeOf (p).getProperty (Side::orderId).toString(); }

        void loadOrder (const juce::String& text)
        {
            Side::treeOf (p).setProperty (Side::orderId, text, nullptr);
            rack.rebuildFromOrder();
        }

        std::vector<int> types() const
        {
            std::vector<int> result;
            for (int i = 0; i < content.getNumUnits(); ++i)
                result.push_back (content.getUnit (i)->getTypeId());
            return result;
        }

        std::vector<bool> minimised() const
        {
            std::vector<bool> result;
            for (int i = 0; i < content.getNumUnits(); ++i)
                result.push_back (content.getUnit (i)->isMinimised());
            return result;
        }

        // Waits until the content's order timer has written the order.
        bool orderBecomes (const juce::String& text)
        {
            return runMessageLoopUntil ([&] { return order() == text; }, 2000);
        }
    };
} // namespace nqtest
