/*
 * Drives a button that either flips at each left press or stays on while held, with the mode
 * picked from a right-click menu and kept in a juce::Value. The fixture calls the mouse handlers
 * directly with handmade events and counts click notifications, so no real window or pointer is
 * needed. Tests for the menu read its items and options and apply a choice by id instead of
 * opening it.
 */
#include "gui/widgets/MomentaryButton.h"
#include "gui/widgets/RealtimeModifiers.h"

#include <gtest/gtest.h>

namespace
{
    struct Rig : juce::Button::Listener
    {
        MomentaryButton button;
        int notifications = 0;

        Rig()
        {
            button.setBounds (0, 0, 40, 20);
            button.addListener (this);
        }
        // The button is still alive here, because members are destroyed after the destructor body
        // has run.
        ~Rig() override { button.removeListener (this); }

        void buttonClicked (juce::Button*) override { ++notifications; }

        juce::MouseEvent event (juce::ModifierKeys mods)
        {
            auto source = juce::Desktop::getInstance().getMainMouseSource();
            // Lies inside the 40 by 20 button, so press and release both happen over it.
            const juce::Point<float> at (5.0f, 5.0f);
            return juce::MouseEvent (source, at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &button, &button,
                                     juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false);
        }

        // The press reads the buttons held right now, the release its event.
        void press (juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
        {
            // The override is global rather than part of this button, so it is put back before
            // returning and cannot colour a later press or test.
            RealtimeModifiers::setForTesting (mods);
            button.mouseDown (event (mods));
            RealtimeModifiers::setForTesting ({});
        }
        void release (juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier) { button.mouseUp (event (mods)); }
    };

    const juce::ModifierKeys right { juce::ModifierKeys::rightButtonModifier };
}

TEST (MomentaryButton, ToggleModeFlipsAtThePress)
{
    Rig rig;
    rig.press();
    EXPECT_TRUE (rig.button.getToggleState()) << "on press, not on release";
    EXPECT_EQ (rig.notifications, 1);
    rig.release();
    EXPECT_TRUE (rig.button.getToggleState());
    EXPECT_EQ (rig.notifications, 1);
    EXPECT_EQ (rig.button.getState(), juce::Button::buttonNormal);

    rig.press();
    rig.release();
    EXPECT_FALSE (rig.button.getToggleState());
    EXPECT_EQ (rig.notifications, 2);
}

// Two notifications come from one press and release, one for switching on and one for switching
// off; toggle mode sends just the first.
TEST (MomentaryButton, MomentaryModeIsOnWhileHeld)
{
    Rig rig;
    rig.button.setMomentary (true);
    rig.press();
    EXPECT_TRUE (rig.button.getToggleState());
    rig.release();
    EXPECT_FALSE (rig.button.getToggleState());
    EXPECT_EQ (rig.notifications, 2);
}

TEST (MomentaryButton, RightPressNeverTogglesAndOutsideAnEditorOpensNoMenu)
{
    // An opened menu would add a top-level component to the desktop, so an unchanged count shows
    // that none appeared.
    const auto windowsBefore = juce::Desktop::getInstance().getNumComponents();
    for (bool momentary : { false, true })
    {
        Rig rig;
        rig.button.setMomentary (momentary);
        // Starting switched on and drawn as down makes both effects visible: the toggle state has
        // to survive the right press, while the drawn state has to return to normal at the press
        // itself, before the release.
        rig.button.setToggleState (true, juce::dontSendNotification);
        rig.button.setState (juce::Button::buttonDown);
        rig.press (right);
        EXPECT_EQ (rig.button.getState(), juce::Button::buttonNormal);
        rig.release (right);
        EXPECT_TRUE (rig.button.getToggleState()) << momentary;
        EXPECT_EQ (rig.notifications, 0) << momentary;
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore) << "no menu window";
    }
}

TEST (MomentaryButton, ModeMenuChoices)
{
    Rig rig;
    juce::Value stored (juce::var (false));
    // After referTo both values share one source, so a mode stored by the button can be read from
    // this one.
    rig.button.getModeValue().referTo (stored);

    // The menu ticks the current mode.
    auto menu = rig.button.createModeMenu();
    juce::PopupMenu::MenuItemIterator it (menu);
    std::vector<std::pair<juce::String, bool>> items;
    while (it.next())
        items.push_back ({ it.getItem().text, it.getItem().isTicked });
    EXPECT_EQ (items, (std::vector<std::pair<juce::String, bool>> { { "Momentary", false }, { "Toggle", true } }));

    // "Momentary" while on switches off and stores true.
    rig.button.setToggleState (true, juce::dontSendNotification);
    rig.button.applyModeChoice (MomentaryButton::momentaryItem);
    EXPECT_TRUE (rig.button.isMomentary());
    EXPECT_FALSE (rig.button.getToggleState());
    // The single notification comes from the switch-off; the setup above used dontSendNotification
    // and does not count.
    EXPECT_EQ (rig.notifications, 1);
    EXPECT_TRUE ((bool) stored.getValue());

    // Dismissed: nothing changes.
    rig.button.applyModeChoice (0);
    EXPECT_TRUE (rig.button.isMomentary());

    // "Toggle" keeps the state and stores false.
    rig.button.setToggleState (true, juce::dontSendNotification);
    rig.button.applyModeChoice (MomentaryButton::toggleItem);
    EXPECT_FALSE (rig.button.isMomentary());
    EXPECT_TRUE (rig.button.getToggleState());
    EXPECT_FALSE ((bool) stored.getValue());
}

TEST (MomentaryButton, MenuIsSizedByTheEditorWidth)
{
    // Both sizes scale with the editor's width: 1160 gives a minimum width of 87 and items 30
    // high, and twice the width gives 174 and 60. The height stays at 700 throughout and plays no
    // part in the difference.
    for (auto [width, minWidth, itemHeight] : { std::tuple { 1160, 87, 30 }, std::tuple { 2320, 174, 60 } })
    {
        Rig rig;
        // Declared after the rig, so it is destroyed first and detaches the button while that
        // still exists.
        juce::Component editor;
        editor.setSize (width, 700);
        editor.addAndMakeVisible (rig.button);
        const auto options = rig.button.modeMenuOptions (editor);
        EXPECT_EQ (options.getMinimumWidth(), minWidth);
        EXPECT_EQ (options.getStandardItemHeight(), itemHeight);
        EXPECT_EQ (options.getParentComponent(), &editor);
        EXPECT_EQ (options.getTargetComponent(), &rig.button);
    }
}
