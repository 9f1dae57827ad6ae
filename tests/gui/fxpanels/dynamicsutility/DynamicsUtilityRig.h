// One dynamics or utility panel bound to a processor's effect tree, as the
// rack builds it, without an editor around it.
#pragma once

#include "gui/fxpanels/FxPanelFactory.h"
#include "gui/fxpanels/FxPanelKit.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace nqtest
{
    // The numbers are the type values handed to createFxUnitPanel; they are not contiguous, as 31
    // to 33 are left out.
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

    // Leaves out the compressor, the gate and the scope.
    inline constexpr int simpleFxTypes[] = { envShaperType, limiterType, utilityType, haasType, bassMonoType };

    struct DynamicsUtilityRig
    {
        // The members are already built when this body runs, so p is usable. The rig owns the
        // created panel. If the constructor throws, the destructor body is skipped and the members
        // go in reverse order, unit before owner.
        explicit DynamicsUtilityRig (int type, int width = 270, int height = 260)
        {
            unit.reset (dynamic_cast<FxKitPanel*> (createFxUnitPanel (type, p.fxData)));
            if (unit == nullptr)
                throw std::runtime_error ("no kit panel for type " + std::to_string (type));
            unit->setSize (width, height);
            unit->bindToModel (p.fxMainTree, p.propertyBinder);
        }

        ~DynamicsUtilityRig()
        {
            // The panel is bound to the processor's tree and data, so it must go first.
            unit.reset();
            owner.reset();
        }

        // Lets the panel's delayed power refresh run.
        void settle (int ms = 150) { runMessageLoopFor (ms); }

        juce::String prefix() const { return unit->getPrefix(); }
        juce::ValueTree tree() const { return p.fxMainTree.getChildWithName (unit->getPrefix()); }
        juce::var property (const juce::String& suffix) const { return tree()[juce::Identifier (prefix() + suffix)]; }
        void setProperty (const juce::String& suffix, const juce::var& value, bool withUndo = false)
        {
            // A null undo manager makes the write permanent as far as undo is concerned; pass
            // withUndo to record it.
            tree().setProperty (prefix() + suffix, value, withUndo ? &p.undoManager : nullptr);
        }

        // Throws on an unknown suffix or a control without a slider, so a mistyped suffix fails
        // with its name in the message.
        juce::Slider& slider (const juce::String& suffix) const
        {
            auto* row = unit->findControl (suffix);
            if (row == nullptr || row->valueSlider() == nullptr)
                throw std::runtime_error ("no slider for " + suffix.toStdString());
            return *row->valueSlider();
        }

        // A wrong Panel type throws std::bad_cast.
        template <typename Panel> Panel& as() { return dynamic_cast<Panel&> (*unit); }

        // Declaration order matters: p refers into owner, and unit uses both.
        std::unique_ptr<NQVantorAudioProcessor> owner = std::make_unique<NQVantorAudioProcessor>();
        NQVantorAudioProcessor& p = *owner;
        std::unique_ptr<FxKitPanel> unit;
    };
} // namespace nqtest
