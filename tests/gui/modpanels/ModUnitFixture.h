// The modulation rack of an open editor with one unit of a kind inserted as
// the user inserts it (fresh, reset), for the unit body tests.
#pragma once

#include "gui/editor/racks/AddComp.h"

#include "../editor/RackFixture.h"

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

        juce::UndoManager& undoManager() { return *p.propertyBinder.undoManager; }

        // One undo step from here on.
        void newStep() { undoManager().beginNewTransaction(); }
    };
} // namespace nqtest
