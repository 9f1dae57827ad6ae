// One effect panel of the kit bound to a processor's effect tree, as the
// rack builds it, without an editor around it. Panel is the family's frame;
// unit stays empty when the factory builds no panel of that frame for the
// type. The family rigs add their own waits and helpers.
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
    template <typename Panel>
    struct KitPanelRig
    {
        KitPanelRig (int type, int width, int height)
        {
            unit.reset (dynamic_cast<Panel*> (createFxUnitPanel (type, p.fxData)));
            if (unit == nullptr)
                return;
            unit->setSize (width, height);
            unit->bindToModel (p.fxMainTree, p.propertyBinder);
        }

        ~KitPanelRig()
        {
            if (unit != nullptr && unit->isOnDesktop())
                unit->removeFromDesktop();
            unit.reset();
            owner.reset();
        }

        juce::String prefix() const { return unit->getPrefix(); }
        juce::ValueTree tree() const { return p.fxMainTree.getChildWithName (unit->getPrefix()); }
        juce::var property (const juce::String& suffix) const { return tree()[juce::Identifier (prefix() + suffix)]; }
        void setProperty (const juce::String& suffix, const juce::var& value, bool withUndo = false)
        {
            tree().setProperty (prefix() + suffix, value, withUndo ? &p.undoManager : nullptr);
        }

        // The value slider of a table row ("c" for a knob, "j0" for a box).
        juce::Slider& slider (const juce::String& suffix) const
        {
            auto* row = unit->findControl (suffix);
            if (row == nullptr || row->valueSlider() == nullptr)
                throw std::runtime_error ("no slider for " + suffix.toStdString());
            return *row->valueSlider();
        }

        template <typename Derived> Derived& as() { return dynamic_cast<Derived&> (*unit); }

        std::unique_ptr<NQVantorAudioProcessor> owner = std::make_unique<NQVantorAudioProcessor>();
        NQVantorAudioProcessor& p = *owner;
        std::unique_ptr<Panel> unit;
    };

    // A row's value text at a sample point of its curve.
    struct TextAtPoint
    {
        int type;
        const char* suffix;
        double x;
        const char* text;
    };

    // Checks every case on a rig of its type, one rig for each run of cases
    // of one type.
    template <typename Rig, size_t N>
    void expectTextsAtPoints (const TextAtPoint (&cases)[N])
    {
        int type = -1;
        std::unique_ptr<Rig> rig;
        for (const auto& c : cases)
        {
            if (c.type != type)
                rig = std::make_unique<Rig> (type = c.type);
            EXPECT_EQ (rig->slider (c.suffix).getTextFromValue (c.x), juce::String (c.text))
                << "type " << c.type << " " << c.suffix << " at " << c.x;
        }
    }
} // namespace nqtest
