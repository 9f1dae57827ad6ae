/*
 * Chooses the row that governs a field and limits the value by it. find scans a table for the row,
 * applyRow turns the row's kind and the digit into one of the FieldLimits rules, and apply chains
 * the two. The float applyRow goes through the double one, so both precisions follow the same
 * branches.
 */
#include "model/StoredValueLimits.h"

#include <cmath>

// The rules are the records' own (FieldLimits), at both precisions.

float StoredValueLimits::limit (float value, float low, float high, float fallback) noexcept
{
    return FieldLimits::limit (value, low, high, fallback);
}

float StoredValueLimits::limitSlotMember (int digit, float value) noexcept
{
    return FieldLimits::limitSlotMember (digit, value);
}

const StoredValueLimits::Row* StoredValueLimits::find (const Row* begin, const Row* end, int family,
                                                       juce::juce_wchar letter, int digit) noexcept
{
    const auto matches = [letter, digit] (const Row& row)
    { return row.letter == letter && (row.digit == anyDigit || row.digit == digit); };

    // The first match wins, so a row for one digit must stand before an anyDigit row of the same
    // family and letter, or it is never reached.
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
    // A text row has 0 for both limits, so letting it reach the clamp below would turn every
    // finite value into 0.
    if (row == nullptr || row->kind == Kind::text)
        return FieldLimits::unlisted (value);

    // Digit 0 and digits above 4 fall through to the row's own range: on a knob row, 1.7 at digit
    // 0 becomes 1, while -3 at digit 2 is an amount and becomes -1.
    if (row->kind == Kind::slot && digit != 0 && digit <= 4)
        return FieldLimits::limitSlotMember (digit, value);

    return FieldLimits::limit (value, (double) row->low, (double) row->high, (double) row->fallback);
}

float StoredValueLimits::applyRow (const Row* row, int digit, float value) noexcept
{
    // Exact: a float widens to double without loss and the limits are floats.
    return static_cast<float> (applyRow (row, digit, static_cast<double> (value)));
}
