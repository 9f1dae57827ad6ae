// What a stored property is to the unit that holds it: one of its numbers
// (and the clean value of that number), one of its texts, or none of its
// properties.
#pragma once

#include "model/StoredName.h"

#include <juce_data_structures/juce_data_structures.h>

// The one place where the cleaning of loaded trees reads the field tables.
// A unit's properties are the rows its family table lists (plus the header
// every rack unit carries); the clean value of a number follows the same row
// that the data handlers use to limit what reaches the engines, read at full
// precision, so a finite "1e300" is limited to the range rather than
// overflowing a float.
namespace StoredPropertyQuery
{
    // The trees whose properties are named by the tables.
    using Area = StoredName::Area;

    struct Answer
    {
        enum class Kind
        {
            none,  // not one of the unit's properties
            text,  // kept as stored
            number // value is its clean value
        };

        Kind kind = Kind::none;
        double value = 0.0;
    };

    // The clean value of the stored property of the area's unit, or that the
    // name is none of that unit's properties. Texts (order strings, names) and
    // the stored value of a number are read as the handlers read them.
    Answer query (const StoredName& name, const juce::var& stored);
    Answer query (Area area, const juce::String& propertyName, const juce::var& stored);
} // namespace StoredPropertyQuery
