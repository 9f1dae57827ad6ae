// What a bound panel edits, read from the panel itself: each property its
// binding wrote into a fresh tree (with the value written), and the widget
// that refers to it with that widget's range. A property is matched to its
// widget by changing it and seeing which widget's value follows, so the probe
// needs no list of the panel's members and sees every way a panel binds (the
// binder, a knob's own binding, a selector row's hidden slider, a host
// parameter's attachment).
#pragma once

#include "gui/modpanels/CtrlSeqTarget.h"
#include "gui/widgets/SelectorButtonRows.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace nqtest
{
    struct BoundProperty
    {
        enum class Widget
        {
            none,   // written on binding, no widget refers to it
            slider, // a slider (a knob, a number box, a selector row's value)
            button, // a toggle
            list    // a combo box: its item indexes are the range
        };

        juce::String name;
        juce::var written; // what binding wrote into the fresh tree
        Widget widget = Widget::none;
        double low = 0.0, high = 0.0; // a slider's range
    };

    namespace probe
    {
        struct Widgets
        {
            std::vector<juce::Slider*> sliders;
            std::vector<juce::Button*> buttons;
            std::vector<juce::ComboBox*> lists;
        };

        inline void collect (juce::Component& component, Widgets& widgets)
        {
            if (auto* slider = dynamic_cast<juce::Slider*> (&component))
                widgets.sliders.push_back (slider);
            // Widgets whose value lives in a slider they do not show.
            if (auto* row = dynamic_cast<SelectorRow*> (&component))
                widgets.sliders.push_back (&row->getValueSlider());
            if (auto* target = dynamic_cast<CtrlSeqTarget*> (&component))
                widgets.sliders.push_back (const_cast<juce::Slider*> (&target->getTrackSlider()));
            if (auto* button = dynamic_cast<juce::Button*> (&component))
                widgets.buttons.push_back (button);
            if (auto* list = dynamic_cast<juce::ComboBox*> (&component))
                widgets.lists.push_back (list);
            for (auto* child : component.getChildren())
                collect (*child, widgets);
        }

        // Every widget's value as it reads now (a widget bound to a tree
        // property reads the tree at once, before any notice arrives).
        inline std::vector<juce::var> readAll (const Widgets& widgets)
        {
            std::vector<juce::var> values;
            for (auto* slider : widgets.sliders)
                values.push_back (slider->getValueObject().getValue());
            for (auto* button : widgets.buttons)
                values.push_back (button->getToggleStateValue().getValue());
            for (auto* list : widgets.lists)
                values.push_back (list->getSelectedItemIndex());
            return values;
        }

        // The widget whose value followed a change, if one did.
        inline void findFollower (const Widgets& widgets, const std::vector<juce::var>& before, BoundProperty& property)
        {
            const auto after = readAll (widgets);
            for (size_t i = 0; i < widgets.sliders.size(); ++i)
                if (! (after[i] == before[i]))
                {
                    const auto* slider = widgets.sliders[i];
                    property.widget = BoundProperty::Widget::slider;
                    property.low = slider->getMinimum();
                    property.high = slider->getMaximum();
                    return;
                }
            auto next = widgets.sliders.size();
            for (size_t i = 0; i < widgets.buttons.size(); ++i, ++next)
                if (! (after[next] == before[next]))
                {
                    property.widget = BoundProperty::Widget::button;
                    return;
                }
            for (size_t i = 0; i < widgets.lists.size(); ++i, ++next)
                if (! (after[next] == before[next]))
                {
                    property.widget = BoundProperty::Widget::list;
                    property.high = widgets.lists[i]->getNumItems() - 1;
                    return;
                }
        }
    } // namespace probe

    // The properties of a tree that a panel's binding filled (call on a tree
    // that was empty before the panel was bound), each with its widget.
    // Every property is changed and put back without undo.
    // The panel may be several components (pages a tabbed panel holds but
    // does not show are none of its children).
    using Panels = std::vector<juce::Component*>;

    inline std::vector<BoundProperty> probeTreeProperties (const Panels& panels, juce::ValueTree tree)
    {
        probe::Widgets widgets;
        for (auto* panel : panels)
            probe::collect (*panel, widgets);

        std::vector<BoundProperty> found;
        for (int i = 0; i < tree.getNumProperties(); ++i)
        {
            const auto id = tree.getPropertyName (i);
            BoundProperty property{ id.toString(), tree[id] };

            if (! property.written.isString())
            {
                const auto before = probe::readAll (widgets);
                // A value no binding writes, so the widget that shows it is
                // the one bound; on the other side of 0.5, so a switch (on
                // above 0.5) follows it too.
                const auto written = (double) property.written;
                tree.setProperty (id, written > 0.5 ? written - 0.6875 : written + 0.6875, nullptr);
                probe::findFollower (widgets, before, property);
                tree.setProperty (id, property.written, nullptr);
            }

            found.push_back (property);
        }
        return found;
    }

    // The host parameters of the ids a filter accepts, each with the widget
    // its attachment moves ("written" is the parameter's default). A change
    // made on the message thread reaches an attachment at once.
    inline std::vector<BoundProperty> probeParameters (const Panels& panels,
                                                       juce::AudioProcessorValueTreeState& parameters,
                                                       const std::function<bool (const juce::String&)>& accepts)
    {
        probe::Widgets widgets;
        for (auto* panel : panels)
            probe::collect (*panel, widgets);

        std::vector<BoundProperty> found;
        for (auto* p : parameters.processor.getParameters())
        {
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
            if (parameter == nullptr || ! accepts (parameter->getParameterID()))
                continue;

            BoundProperty property{ parameter->getParameterID(),
                                    parameter->convertFrom0to1 (parameter->getDefaultValue()) };
            const auto old = parameter->getValue();
            const auto before = probe::readAll (widgets);
            parameter->setValueNotifyingHost (old > 0.5f ? 0.0f : 1.0f);
            probe::findFollower (widgets, before, property);
            parameter->setValueNotifyingHost (old);
            found.push_back (property);
        }
        return found;
    }
} // namespace nqtest
