/*
 * Stores the track (suffix 0) or the power switch (suffix a), and returns false for other letters,
 * having stored nothing.
 */
#include "model/FxRecordHeader.h"

#include "model/UnitPropertyScheme.h"

bool FxRecordHeader::applyHeaderProperty (juce::juce_wchar suffixLetter, float value) noexcept
{
    if (suffixLetter == '0')
    {
        track = UnitPropertyScheme::toInt (value);
        return true;
    }

    if (suffixLetter == 'a')
    {
        power = UnitPropertyScheme::toBool (value);
        return true;
    }

    return false;
}
