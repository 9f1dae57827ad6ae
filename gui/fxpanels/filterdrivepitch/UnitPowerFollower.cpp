/*
 * Listens to the button's toggle value for its own lifetime and passes changes on to the callback,
 * so the button must outlive it.
 */
#include "gui/fxpanels/filterdrivepitch/UnitPowerFollower.h"

UnitPowerFollower::UnitPowerFollower (juce::Button& powerButton, std::function<void()> callback)
    : button (powerButton)
    , onChange (std::move (callback))
{
    button.getToggleStateValue().addListener (this);
}

UnitPowerFollower::~UnitPowerFollower()
{
    button.getToggleStateValue().removeListener (this);
}

void UnitPowerFollower::valueChanged (juce::Value&)
{
    if (onChange)
        onChange();
}
