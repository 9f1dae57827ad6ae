// One delay or reverb unit alone in the effect rack of an open editor, with
// helpers to read and write its unit properties and the texts its controls show.
#pragma once

#include "../editor/RackFixture.h"

#include "gui/widgets/NqModulatableKnob.h"

#include <stdexcept>

namespace nqtest
{
    struct DelayReverbRig : public RackFixture<EffectRackSide>
    {
        // Puts the unit of the type alone in the rack and returns its panel.
        template <typename Panel> Panel& show (int type)
        {
            // The rack's own first build must not replace the unit later.
            if (! runMessageLoopUntil ([this] { return content.getNumInsertButtons() > 0; }, 3000))
                throw std::runtime_error ("the rack was never built");

            loadOrder ("FX:" + juce::String ((type + 1) * 10));
            auto* panel = dynamic_cast<Panel*> (content.findUnit (type));
            if (panel == nullptr)
                throw std::runtime_error ("the rack shows no panel of the expected class");
            unit = panel;
            // The delayed power refresh and the selector rows' mirrors.
            runMessageLoopFor (250);
            return *panel;
        }

        juce::ValueTree tree() const { return unit->getUnitTree(); }
        juce::var prop (const juce::String& suffix) const { return tree().getProperty (unit->getPrefix() + suffix); }
        bool has (const juce::String& suffix) const { return tree().hasProperty (unit->getPrefix() + suffix); }

        // Writes a property as a click would (recorded for undo), then lets
        // the asynchronous followers run.
        void set (const juce::String& suffix, const juce::var& value)
        {
            p.undoManager.beginNewTransaction();
            tree().setProperty (unit->getPrefix() + suffix, value, &p.undoManager);
            settle();
        }

        // A click as its own undo step.
        void click (juce::Button& button)
        {
            p.undoManager.beginNewTransaction();
            button.triggerClick();
            settle();
        }

        void undo()
        {
            p.undoManager.undo();
            settle();
        }

        // Applies a unit preset holding the given suffixes, as the unit menu does.
        void loadPreset (std::initializer_list<std::pair<const char*, juce::var>> values)
        {
            juce::ValueTree preset ("Preset");
            for (const auto& v : values)
                preset.setProperty (v.first, v.second.toString(), nullptr);
            unit->applyPresetTree (preset);
            settle();
        }

        static void settle() { runMessageLoopFor (150); }

        static juce::String textOf (juce::Slider& s) { return s.getTextFromValue (s.getValue()); }
        static juce::String textOf (NqModulatableKnob& k) { return textOf (k.knob); }
        static juce::String textAt (juce::Slider& s, double v) { return s.getTextFromValue (v); }
        static juce::String textAt (NqModulatableKnob& k, double v) { return textAt (k.knob, v); }

        FX_UnitPanelBase* unit = nullptr;
    };
} // namespace nqtest
