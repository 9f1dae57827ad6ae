// One modulation-effect panel bound to a processor's effect tree, as the
// rack builds it, without an editor around it.
#pragma once

#include "gui/fxpanels/FxPanelFactory.h"
#include "gui/fxpanels/modulation/ModFxPanel.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <memory>

namespace nqtest
{
    // The effect types of the eight panels.
    enum ModFxType
    {
        // The ids run without a gap from 7 to 14, and tests loop from chorusType to trePanType;
        // keep them contiguous.
        chorusType = 7,
        triChorusType = 8,
        vibratoType = 9,
        flangerType = 10,
        bbpFlangerType = 11,
        phaserType = 12,
        dualCombType = 13,
        trePanType = 14
    };

    // In the order of the types: the index is the type less 7, so phaserType (12) finds entry 5,
    // "F_C5_".
    inline const char* const modFxPrefixes[] = {
        "F_C0_", "F_C1_", "F_C2_", "F_C3_", "F_C4_", "F_C5_", "F_C6_", "F_C7_"
    };

    struct ModFxPanelRig
    {
        explicit ModFxPanelRig (int type, int width = 270, int height = 260)
        {
            // A type outside the enum may give no ModFxPanel; unit then stays null and nothing is
            // bound. The other methods need a valid unit.
            unit.reset (dynamic_cast<ModFxPanel*> (createFxUnitPanel (type, p.fxData)));
            if (unit == nullptr)
                return;
            unit->setSize (width, height);
            unit->bindToModel (p.fxMainTree, p.propertyBinder);
        }

        ~ModFxPanelRig()
        {
            // The panel goes first, since it is bound to the tree and the binder that live in the
            // processor.
            unit.reset();
            owner.reset();
        }

        // Lets the panel's delayed power refresh run.
        void settle() { runMessageLoopFor (150); }

        juce::String prefix() const { return unit->getPrefix(); }
        juce::ValueTree tree() const { return p.fxMainTree.getChildWithName (unit->getPrefix()); }
        // The suffix follows the unit's prefix. A property that does not exist reads as a void
        // var.
        juce::var property (const juce::String& suffix) const { return tree()[juce::Identifier (prefix() + suffix)]; }
        // Without undo by default, so that a test's preparation adds no undo steps.
        void setProperty (const juce::String& suffix, const juce::var& value, bool withUndo = false)
        {
            tree().setProperty (prefix() + suffix, value, withUndo ? &p.undoManager : nullptr);
        }

        // The value slider of a table row ("c" for a knob, "j0" for a box).
        juce::Slider& slider (const juce::String& suffix) const
        {
            auto* row = unit->findControl (suffix);
            // The method returns a reference and cannot report a missing row with null; the
            // exception fails the running test.
            if (row == nullptr || row->valueSlider() == nullptr)
                throw std::runtime_error ("no slider for " + suffix.toStdString());
            return *row->valueSlider();
        }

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
            // Sets the button silently and then applies the state directly, so the panel has
            // changed when the call returns.
            unit->getPowerButton().setToggleState (on, juce::dontSendNotification);
            unit->powerStateChanged();
        }

        // Throws std::bad_cast when the panel is of another class.
        template <typename Panel> Panel& as() { return dynamic_cast<Panel&> (*unit); }

        // Members are built in this order: p needs the processor to exist already.
        std::unique_ptr<NQVantorAudioProcessor> owner = std::make_unique<NQVantorAudioProcessor>();
        NQVantorAudioProcessor& p = *owner;
        std::unique_ptr<ModFxPanel> unit;
    };
} // namespace nqtest
