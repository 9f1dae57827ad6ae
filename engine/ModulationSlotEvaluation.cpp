#include "engine/ModulationSlotEvaluation.h"

#include "engine/CurveTables.h"
#include "shared/ModSourceId.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The only place a stored row addresses the buffer: anything but a row of
    // 1..56 that names an existing channel of the block reads as no source.
    float readSource (const juce::dsp::AudioBlock<float>& block, int row, float amount, size_t sampleIndex) noexcept
    {
        const auto channel = ModSourceRow::toSourceId (row);

        // A NaN amount (damaged state) would turn the parameter into NaN audio.
        if (channel < 0 || amount == 0.0f || std::isnan (amount) ||
            static_cast<size_t> (channel) >= block.getNumChannels())
            return 0.0f;

        return amount * block.getSample (channel, static_cast<int> (sampleIndex));
    }
} // namespace

float combineModulation (const juce::dsp::AudioBlock<float>& modulationBlock, int rowA, float amountA, int rowB,
                         float amountB, int numSamples, int sampleIndex) noexcept
{
    const auto available = std::min (numSamples, static_cast<int> (modulationBlock.getNumSamples()));
    const auto index = std::min (sampleIndex, available - 1);

    if (index < 0)
        return 0.0f;

    const auto i = static_cast<size_t> (index);
    const auto result = readSource (modulationBlock, rowA, amountA, i) + readSource (modulationBlock, rowB, amountB, i);

    // Just inside +-1 (1 - 2^-23 in single precision), so no consumer ever
    // sees a full-scale excursion from two summed sources.
    constexpr float limit = 0.9999999f;
    return juce::jlimit (-limit, limit, result);
}

namespace
{
    int shapingTableFor (int curveType) noexcept
    {
        switch (curveType)
        {
        case 0:
        case 1:
        case 2:
        case 3:
            return curveType;
        case 6:
            return 5;
        default:
            return 0;
        }
    }

    float shapeAmount (const SharedFxCurveTables::Table& table, float amount) noexcept
    {
        if (amount > 0.0f)
            return table.processSample (amount);

        if (amount < 0.0f)
            return -table.processSample (-amount);

        // 0 stays 0; NaN (from a damaged state) must not reach the table, whose
        // index would be undefined, and contributes nothing.
        return 0.0f;
    }
} // namespace

float evaluateModulationSlot (const SharedFxCurveTables& curveTables,
                              const juce::dsp::AudioBlock<float>& modulationBlock, const FxModSlot& slot,
                              int numSamples, int sampleIndex, int kind, int curveType) noexcept
{
    if (! slot.enabled || (kind != 1 && kind != 2))
        return 0.0f;

    const auto& table = curveTables.get (shapingTableFor (curveType));
    const auto amountA = shapeAmount (table, slot.amountA);

    if (kind == 1)
        return combineModulation (modulationBlock, slot.rowA, amountA, 0, 0.0f, numSamples, sampleIndex);

    return combineModulation (modulationBlock, slot.rowA, amountA, slot.rowB, shapeAmount (table, slot.amountB),
                              numSamples, sampleIndex);
}
