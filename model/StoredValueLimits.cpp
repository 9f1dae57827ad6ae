#include "model/StoredValueLimits.h"

#include <cmath>

namespace
{
    // The rules in one place for both precisions.
    template <typename Number> Number limitTo (Number value, Number low, Number high, Number fallback) noexcept
    {
        if (! std::isfinite (value))
            return fallback;

        return value < low ? low : (value > high ? high : value);
    }

    template <typename Number> Number limitSlotMemberTo (int digit, Number value) noexcept
    {
        switch (digit)
        {
        case 1:
        case 3:
            // Truncated like the slot stores it; a row past the table names nothing.
            return (std::isfinite (value) && value >= Number (0) &&
                    value < static_cast<Number> (StoredValueLimits::maxSourceRow + 1))
                       ? value
                       : Number (0);
        case 2:
        case 4:
            return limitTo (value, Number (-1), Number (1), Number (0));
        default:
            return value;
        }
    }
} // namespace

float StoredValueLimits::limit (float value, float low, float high, float fallback) noexcept
{
    return limitTo (value, low, high, fallback);
}

float StoredValueLimits::limitSlotMember (int digit, float value) noexcept
{
    return limitSlotMemberTo (digit, value);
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

double StoredValueLimits::applyRow (const Row* row, int digit, double value) noexcept
{
    if (row == nullptr || row->kind == Kind::text)
        return std::isfinite (value) ? value : 0.0;

    if (row->kind == Kind::slot && digit != 0 && digit <= 4)
        return limitSlotMemberTo (digit, value);

    return limitTo (value, (double) row->low, (double) row->high, (double) row->fallback);
}

float StoredValueLimits::applyRow (const Row* row, int digit, float value) noexcept
{
    // Exact: a float widens to double without loss and the limits are floats.
    return static_cast<float> (applyRow (row, digit, static_cast<double> (value)));
}
