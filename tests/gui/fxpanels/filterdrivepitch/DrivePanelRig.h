// One drive panel bound to a processor's effect tree, as the rack builds
// it, without an editor around it.
#pragma once

#include "gui/fxpanels/FxPanelFactory.h"
#include "gui/fxpanels/filterdrivepitch/DriveFxPanel.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/HeadlessJuce.h"

#include "../../OnScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace nqtest
{
    // Type values that createFxUnitPanel takes for the four drive units.
    enum DriveType
    {
        lofiType = 20,
        clipperType = 21,
        odDistType = 22,
        foldType = 23
    };

    struct DrivePanelRig
    {
        // Sizes the panel and then binds it, but leaves it off the desktop; a test that needs a
        // polling display calls show afterwards. A type whose panel is not a DriveFxPanel ends in
        // the exception.
        explicit DrivePanelRig (int type, int width = 325, int height = 200)
        {
            unit.reset (dynamic_cast<DriveFxPanel*> (createFxUnitPanel (type, p.fxData)));
            if (unit == nullptr)
                throw std::runtime_error ("no drive panel for type " + std::to_string (type));
            unit->setSize (width, height);
            unit->bindToModel (p.fxMainTree, p.propertyBinder);
        }

        ~DrivePanelRig()
        {
            // A test that called show needs no cleanup of its own: the panel leaves the desktop
            // here, then is deleted while the processor it is bound to still exists.
            if (unit != nullptr && unit->isOnDesktop())
                unit->removeFromDesktop();
            unit.reset();
            owner.reset();
        }

        // Puts the panel on screen, so that its display polls.
        void show()
        {
            // Called before the panel gets its native window.
            ignoreXErrors();
            unit->addToDesktop (0);
            unit->setVisible (true);
        }

        juce::String prefix() const { return unit->getPrefix(); }
        juce::ValueTree tree() const { return p.fxMainTree.getChildWithName (unit->getPrefix()); }
        // A property that does not exist reads as a void var, which converts to 0.
        juce::var property (const juce::String& suffix) const { return tree()[juce::Identifier (prefix() + suffix)]; }
        void setProperty (const juce::String& suffix, const juce::var& value, bool withUndo = false)
        {
            tree().setProperty (prefix() + suffix, value, withUndo ? &p.undoManager : nullptr);
        }

        juce::Slider& slider (const juce::String& suffix) const
        {
            auto* row = unit->findControl (suffix);
            if (row == nullptr || row->valueSlider() == nullptr)
                throw std::runtime_error ("no slider for " + suffix.toStdString());
            return *row->valueSlider();
        }

        // Formats the value as the slider would show it without moving the slider, so neither the
        // model nor the undo history changes and many values can be tried on one rig.
        juce::String textAt (const juce::String& suffix, double value) const
        {
            return slider (suffix).getTextFromValue (value);
        }

        template <typename Panel> Panel& as() { return dynamic_cast<Panel&> (*unit); }

        // Keep this order: p is initialised from owner, and unit, declared last, is destroyed
        // first even when the constructor throws.
        std::unique_ptr<NQVantorAudioProcessor> owner = std::make_unique<NQVantorAudioProcessor>();
        NQVantorAudioProcessor& p = *owner;
        std::unique_ptr<DriveFxPanel> unit;
    };
} // namespace nqtest
