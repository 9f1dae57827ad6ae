/*
 * Stores one property in a modulation slot and refreshes the slot's enabled flag, so a reader can
 * test one flag instead of both rows and amounts.
 */
#include "model/FxModSlot.h"

#include "model/UnitPropertyScheme.h"

void FxModSlot::updateEnabled() noexcept
{
    // A NaN amount compares unequal to 0 and so counts as set.
    enabled = (rowA > 0 && amountA != 0.0f) || (rowB > 0 && amountB != 0.0f);
}

void FxModSlot::applyProperty (FxModSlot& slot, int nameDigit, float newValue) noexcept
{
    switch (nameDigit)
    {
    // The knob value plays no part in enabled, so this case skips the refresh.
    case 0:
        slot.value = newValue;
        return;
    case 1:
        slot.rowA = UnitPropertyScheme::toInt (newValue);
        break;
    case 2:
        slot.amountA = newValue;
        break;
    case 3:
        slot.rowB = UnitPropertyScheme::toInt (newValue);
        break;
    case 4:
        slot.amountB = newValue;
        break;
    default:
        return;
    }

    // Row 3 with amount 0 leaves the slot off; storing 0.25 under digit 2 then turns it on.
    slot.updateEnabled();
}
