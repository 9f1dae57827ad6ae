#include "model/StoredValueLimits.h"

#include <cmath>

float StoredValueLimits::limit (float value, float low, float high, float fallback) noexcept
{
    if (! std::isfinite (value))
        return fallback;

    return value < low ? low : (value > high ? high : value);
}

float StoredValueLimits::limitSlotMember (int digit, float value) noexcept
{
    switch (digit)
    {
    case 1:
    case 3:
        // Truncated like the slot stores it; a row past the table names nothing.
        return (std::isfinite (value) && value >= 0.0f && value < static_cast<float> (maxSourceRow + 1)) ? value : 0.0f;
    case 2:
    case 4:
        return limit (value, -1.0f, 1.0f, 0.0f);
    default:
        return value;
    }
}

const StoredValueLimits::Row* StoredValueLimits::find (const Row* begin, const Row* end, int family,
                                                       juce::juce_wchar letter, int digit) noexcept
{
    const auto matches = [letter, digit] (const Row& row)
    { return row.letter == letter && (row.digit == anyDigit || row.digit == digit); };

    for (auto* row = begin; row != end; ++row)
        if (row->family == family && matches (*row))
            return row;

    for (auto* row = begin; row != end; ++row)
        if (row->family == anyFamily && matches (*row))
            return row;

    return nullptr;
}

float StoredValueLimits::apply (const Row* begin, const Row* end, int family, juce::juce_wchar letter, int digit,
                                float value) noexcept
{
    return applyRow (find (begin, end, family, letter, digit), digit, value);
}

float StoredValueLimits::applyRow (const Row* row, int digit, float value) noexcept
{
    if (row == nullptr)
        return std::isfinite (value) ? value : 0.0f;

    if (row->kind == Kind::slot && digit != 0 && digit <= 4)
        return limitSlotMember (digit, value);

    return limit (value, row->low, row->high, row->fallback);
}
