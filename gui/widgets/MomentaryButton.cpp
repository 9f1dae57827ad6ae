/*
 * Turns raw mouse presses and releases into toggle changes without calling the base class's mouse
 * handlers. A left press flips the state, and in momentary mode the release switches it off again.
 * A right press opens the mode menu, whose answer arrives later through applyModeChoice.
 */
#include "gui/widgets/MomentaryButton.h"
#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/widgets/RealtimeModifiers.h"

void MomentaryButton::mouseDown (const juce::MouseEvent&)
{
    if (RealtimeModifiers::get().isRightButtonDown())
    {
        // A right press only opens the menu; it never toggles.
        if (auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>())
        {
            // The menu is still open after this call returns, and the button may be destroyed in
            // the meantime, so the callback goes through a safe pointer.
            juce::Component::SafePointer<MomentaryButton> safeThis (this);
            createModeMenu().showMenuAsync (modeMenuOptions (*editor), [safeThis] (int result) {
                if (safeThis != nullptr)
                    safeThis->applyModeChoice (result);
            });
        }
        setState (juce::Button::buttonNormal);
        return;
    }

    setToggleState (! getToggleState(), juce::sendNotification);
}

void MomentaryButton::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        setState (juce::Button::buttonNormal);
        return;
    }

    if (momentary && getToggleState())
        setToggleState (false, juce::sendNotification);

    setState (juce::Button::buttonNormal);
    repaint();
}

juce::PopupMenu MomentaryButton::createModeMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (momentaryItem, "Momentary", true, momentary);
    menu.addItem (toggleItem, "Toggle", true, ! momentary);
    return menu;
}

juce::PopupMenu::Options MomentaryButton::modeMenuOptions (juce::Component& editor)
{
    const auto width = (float) editor.getWidth();
    return juce::PopupMenu::Options()
        .withTargetComponent (this)
        .withParentComponent (&editor)
        .withMinimumWidth ((int) (width * 0.075f))
        .withStandardItemHeight ((int) (width * 0.026f));
}

void MomentaryButton::applyModeChoice (int result)
{
    if (result != momentaryItem && result != toggleItem)
        return;

    momentary = result == momentaryItem;
    // A button that is on when momentary mode is picked has no held press to end it, so it is
    // switched off here, before modeValue changes.
    if (momentary && getToggleState())
        setToggleState (false, juce::sendNotification);
    modeValue = momentary;
}
