// The modulation rack of an open editor with one unit of a kind inserted as
// the user inserts it (fresh, reset), for the unit body tests.
#pragma once

#include "engine/MainEngine.h"
#include "gui/editor/racks/AddComp.h"
#include "gui/widgets/FxModKnob.h"

#include "../OnScreen.h"
#include "../editor/RackFixture.h"
#include "../widgets/EditorRig.h"

#include <functional>

namespace nqtest
{
    struct ModUnitFixture : public RackFixture<ModulationRackSide>
    {
        // Replaces the rack's units by a fresh unit of the type.
        template <typename Panel> Panel& insert (int type)
        {
            loadOrder ("");
            content.getInsertButton (0)->insertModule (type);
            auto* panel = dynamic_cast<Panel*> (content.findUnit (type));
            EXPECT_NE (panel, nullptr) << "type " << type;
            runMessageLoopFor (150); // the deferred power refresh
            return *panel;
        }

        // Waits until every bound modulation slot of the panel has connected
        // to the editor's shared values (about a second after binding; later
        // on a slow machine). From then on a slot clears an amount that has
        // no source, so a test that writes slot values waits for it first.
        static bool waitForSlotsToConnect (juce::Component& panel)
        {
            const std::function<bool (juce::Component&)> connected = [&connected] (juce::Component& c)
            {
                if (auto* slot = dynamic_cast<FxModKnob*> (&c);
                    slot != nullptr && slot->isBound() && ! slot->isConnected())
                    return false;
                for (auto* child : c.getChildren())
                    if (! connected (*child))
                        return false;
                return true;
            };
            return runMessageLoopUntil ([&] { return connected (panel); }, 10000);
        }

        void undo()
        {
            rig.editor->performUndoRedo (false);
            runMessageLoopFor (150);
        }

        // A click as the user makes it (the button handles it on the next
        // message-loop turn).
        static void click (juce::Button& button)
        {
            button.triggerClick();
            runMessageLoopFor (30);
        }

        // A click with the right button, which the dice buttons tell apart.
        static void rightClick (juce::Button& button)
        {
            const auto centre = button.getLocalBounds().getCentre().toFloat();
            const auto event = mouseEventOn (button, juce::ModifierKeys::rightButtonModifier, centre, centre);
            auto& component = static_cast<juce::Component&> (button); // Button's own handlers are protected
            component.mouseDown (event);
            component.mouseUp (event);
            runMessageLoopFor (30);
        }

        juce::UndoManager& undoManager() { return *p.propertyBinder.undoManager; }

        // Puts the editor on screen, so the displays may poll.
        void showEditor()
        {
            ignoreXErrors();
            rig.editor->setVisible (true);
            rig.editor->addToDesktop (0);
            runMessageLoopFor (50);
        }

        // Prepares the processor and waits until it may process.
        bool prepareProcessor()
        {
            p.setRateAndBufferSizeDetails (48000.0, 256);
            p.prepareToPlay (48000.0, 256);
            return runMessageLoopUntil ([this] { return p.isReadyToProcess(); }, 2000);
        }

        void processBlocks (int count)
        {
            juce::AudioBuffer<float> buffer (3, 256);
            juce::MidiBuffer midi;
            for (int b = 0; b < count; ++b)
            {
                buffer.clear();
                p.processBlock (buffer, midi);
            }
        }

        // The last sample of the last block on the modulation channel of the
        // engine of a type (its channel is its type id); -99 without one.
        float lastModulationSample (int typeId)
        {
            auto& engines = p.getMainEngine().getModEngineHandler();
            for (int i = 0; i < engines.getNumEngines(); ++i)
                if (auto* engine = engines.getEngine (i); engine != nullptr && engine->getTypeId() == typeId)
                    return engine->getModulationBlock().getSample (typeId, 255);
            return -99.0f;
        }

        Plugin_MainPanel& mainPanel() { return *rig.editor->getMainPanel(); }

        // One undo step from here on.
        void newStep() { undoManager().beginNewTransaction(); }
    };
} // namespace nqtest
