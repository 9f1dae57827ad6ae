// The dual filter page on a real processor's parameters, trees and filter data.
#pragma once

#include "gui/filterpanels/Filter_DualPanel.h"
#include "processor/NQVantorAudioProcessor.h"
#include "gui/widgets/EditorRig.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <memory>

namespace nqtest
{
    struct DualPageRig
    {
        DualPageRig()
        {
            page = std::make_unique<Filter_DualPanel> (processor.valueTreeState, processor.filterMainTree,
                                                       processor.propertyBinder, processor.filterData);
            page->setBounds (0, 0, 800, 300);
        }

        ~DualPageRig() { page.reset(); }

        float parameter (const char* id) const { return processor.valueTreeState.getRawParameterValue (id)->load(); }

        void setParameter (const char* id, float normalised)
        {
            processor.valueTreeState.getParameter (id)->setValueNotifyingHost (normalised);
        }

        // A press at the handle's centre, a drag to a point of the display
        // and the release, as the mouse would deliver them.
        void dragHandle (int index, juce::Point<float> targetInDisplay, bool rightButton = false)
        {
            auto& handle = *page->display.handles[(size_t) index];
            const auto centre = handle.getLocalBounds().getCentre().toFloat();
            const auto mods = rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
            handle.mouseDown (nqtest::mouseEventOn (handle, mods, centre, centre, false));

            const auto target = targetInDisplay - handle.getPosition().toFloat();
            handle.mouseDrag (nqtest::mouseEventOn (handle, mods, target, centre, true));
            handle.mouseUp (nqtest::mouseEventOn (handle, juce::ModifierKeys(), target, centre, true));
        }

        NQVantorAudioProcessor processor;
        std::unique_ptr<Filter_DualPanel> page;
    };
} // namespace nqtest
