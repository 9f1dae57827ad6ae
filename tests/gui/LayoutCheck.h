#pragma once

#include "gui/lookandfeel/NqCLAF_Sliders.h"
#include "gui/lookandfeel/NqCLAF_FlatKnobs.h"
#include "gui/lookandfeel/NqCLAF_KnobLooks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <optional>
#include <typeinfo>

// A check any page or panel can run on itself: every visible child lies
// inside its parent, and everything that shows text (labels, buttons,
// sliders, combo boxes, text editors, and the captions the knob looks draw
// under their knobs) is at least minReadableHeight pixels high at scale 1.
namespace nqtest
{
    // The lowest height, in pixels at scale 1, in which a line of the
    // editor's text can still be read.
    constexpr int minReadableHeight = 7;

    inline juce::String typeNameOf (const juce::Component& c)
    {
        const char* mangled = typeid (c).name();
        int status = 0;
        std::unique_ptr<char, void (*) (void*)> demangled (abi::__cxa_demangle (mangled, nullptr, nullptr, &status),
                                                           std::free);
        return status == 0 && demangled != nullptr ? juce::String (demangled.get()) : juce::String (mangled);
    }

    inline juce::String describe (const juce::Component& c)
    {
        auto text = typeNameOf (c);
        if (c.getName().isNotEmpty())
            text << " \"" << c.getName() << "\"";
        if (auto* label = dynamic_cast<const juce::Label*> (&c))
            text << " '" << label->getText() << "'";
        if (auto* button = dynamic_cast<const juce::Button*> (&c);
            button != nullptr && button->getButtonText().isNotEmpty())
            text << " '" << button->getButtonText() << "'";
        return text;
    }

    // The height of the caption strip a knob look draws under the knob, or
    // nothing when the slider's look draws none.
    inline std::optional<float> knobCaptionHeight (juce::Slider& slider)
    {
        if (slider.getName().isEmpty() || slider.getName() == "----")
            return std::nullopt;

        auto& look = slider.getLookAndFeel();
        const auto w = slider.getWidth(), h = slider.getHeight();

        if (dynamic_cast<NqCLAF_NormKnobNoBg*> (&look) != nullptr || dynamic_cast<NqCLAF_FlatKnob*> (&look) != nullptr)
            return NqCLAF_NormKnobNoBg::geometryFor (w, h, w).nameStrip.getHeight();

        if (dynamic_cast<NqCLAF_MasterKnob*> (&look) != nullptr)
            return NqCLAF_MasterKnob::geometryFor (w, h, w).nameStrip.getHeight();

        if (dynamic_cast<NqCLAF_BpKnob*> (&look) != nullptr)
            return NqCLAF_BpKnob::geometryFor (w, h).nameStrip.getHeight();

        return std::nullopt;
    }

    inline bool showsText (const juce::Component& c)
    {
        // A level bar draws only its fill, no text: thin is its look.
        if (auto* slider = dynamic_cast<const juce::Slider*> (&c))
            if (dynamic_cast<NqCLAF_BarSlider*> (&slider->getLookAndFeel()) != nullptr)
                return false;

        return dynamic_cast<const juce::Label*> (&c) != nullptr || dynamic_cast<const juce::Button*> (&c) != nullptr ||
               dynamic_cast<const juce::Slider*> (&c) != nullptr ||
               dynamic_cast<const juce::ComboBox*> (&c) != nullptr ||
               dynamic_cast<const juce::TextEditor*> (&c) != nullptr;
    }

    // Walks every visible descendant of root and lists what breaks the rules,
    // one line each, with the path from root.
    inline void collectLayoutFaults (juce::Component& parent, const juce::String& path, juce::StringArray& faults)
    {
        const auto* viewport = dynamic_cast<juce::Viewport*> (parent.getParentComponent());

        for (auto* child : parent.getChildren())
        {
            if (! child->isVisible())
                continue;

            const auto childPath = path + " > " + describe (*child);
            const auto bounds = child->getBoundsInParent();

            // A viewport's viewed component is larger than its window on
            // purpose; JUCE pads a drawable composite's bounds around what it
            // draws (its children are checked themselves).
            const bool exempt = (viewport != nullptr && viewport->getViewedComponent() == child) ||
                                dynamic_cast<juce::DrawableComposite*> (child) != nullptr;

            // A stroked line along an edge may reach half its width over it,
            // which the parent clips: a drawable may overhang by a pixel.
            const auto room = dynamic_cast<juce::Drawable*> (child) != nullptr ? parent.getLocalBounds().expanded (1)
                                                                               : parent.getLocalBounds();

            if (! exempt && ! bounds.isEmpty() && ! room.contains (bounds))
                faults.add (childPath + ": " + bounds.toString() + " outside its parent's " +
                            parent.getLocalBounds().toString());

            if (! bounds.isEmpty() && showsText (*child) && child->getHeight() < minReadableHeight)
                faults.add (childPath + ": only " + juce::String (child->getHeight()) + " px high");

            if (auto* slider = dynamic_cast<juce::Slider*> (child); slider != nullptr && ! bounds.isEmpty())
                if (const auto caption = knobCaptionHeight (*slider); caption && *caption < (float) minReadableHeight)
                    faults.add (childPath + ": caption only " + juce::String (*caption) + " px high");

            collectLayoutFaults (*child, childPath, faults);
        }
    }

    inline juce::StringArray layoutFaults (juce::Component& root)
    {
        juce::StringArray faults;
        collectLayoutFaults (root, describe (root), faults);
        return faults;
    }
} // namespace nqtest
