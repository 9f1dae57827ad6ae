/*
 * Drives a component with made-up mouse events and reads back the stored pattern, so that a test
 * can draw as a user would and then check the tree. One call to gesture sends a complete press,
 * drag and release, with the modifier override in force from the first event to the last.
 * storedSlot sees only what has been written to the tree, so an edit still waiting for its write
 * is not in its result.
 */
#pragma once

#include "gui/widgets/RealtimeModifiers.h"
#include "model/TrigSeqPatternEntry.h"
#include "support/HeadlessJuce.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <string>

// Mouse gestures and pattern reads shared by the CTRL SEQ panel tests.
namespace nqtest
{
    inline juce::MouseEvent gridEvent (juce::Component& c, juce::Point<float> at, juce::Point<float> downAt,
                                       bool dragged, bool rightButton = false)
    {
        const auto mods = rightButton ? juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)
                                      : juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        const auto now = juce::Time::getCurrentTime();
        // The component is both the event's and the originator's, so both points are in its own
        // coordinates.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &c, &c, now, downAt, now, 1, dragged);
    }

    // A press at from, a drag to each of the points, a release at the last.
    inline void gesture (juce::Component& c, juce::Point<float> from, std::initializer_list<juce::Point<float>> path,
                         bool rightButton = false)
    {
        RealtimeModifiers::setForTesting (rightButton ? juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)
                                                      : juce::ModifierKeys());
        c.mouseMove (gridEvent (c, from, from, false));
        c.mouseDown (gridEvent (c, from, from, false, rightButton));
        auto last = from;

        for (auto p : path)
        {
            c.mouseDrag (gridEvent (c, p, from, true, rightButton));
            last = p;
        }

        // With an empty path the release falls on the press point and is not marked as dragged,
        // which makes the gesture a plain click.
        c.mouseUp (gridEvent (c, last, from, path.size() > 0, rightButton));
        RealtimeModifiers::setForTesting (std::nullopt);
    }

    // The stored blocks of a pattern slot by property name.
    inline std::map<std::string, std::string> storedSlot (const juce::ValueTree& trigSeq, int patternIndex)
    {
        std::map<std::string, std::string> result;
        // A missing slot gives an invalid tree without properties, so the result is the same empty
        // map as for a slot that holds no blocks.
        const auto slot = trigSeq.getChildWithName (TrigSeqPatternEntry::slotType (patternIndex));

        for (int i = 0; i < slot.getNumProperties(); ++i)
            result[slot.getPropertyName (i).toString().toStdString()] =
                slot.getProperty (slot.getPropertyName (i)).toString().toStdString();

        return result;
    }
} // namespace nqtest
