#include "gui/widgets/HostFocusKeeper.h"

HostFocusKeeper::HostFocusKeeper (juce::Component& ownerToWatch)
    : owner (ownerToWatch)
{
    auto& desktop = juce::Desktop::getInstance();
    desktop.addFocusChangeListener (this);
    desktop.addGlobalMouseListener (this);
}

HostFocusKeeper::~HostFocusKeeper()
{
    disarm();
    auto& desktop = juce::Desktop::getInstance();
    desktop.removeGlobalMouseListener (this);
    desktop.removeFocusChangeListener (this);
}

void HostFocusKeeper::armFromFocus()
{
    auto* text = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
    if (text == nullptr || text == field.getComponent() || text->isReadOnly() || ! text->isShowing() ||
        ! owner.isParentOf (text))
        return;

    disarm();
    field = text;
    armedAt = juce::Time::getMillisecondCounter();
    takenBack = 0;
    text->addKeyListener (this);
}

void HostFocusKeeper::disarm()
{
    if (auto* text = field.getComponent())
        text->removeKeyListener (this);
    field = nullptr;
}

void HostFocusKeeper::mouseDown (const juce::MouseEvent&)
{
    // Global listeners hear a click after its component did: a field that
    // focuses itself on the press already holds the focus here.
    disarm();
    armFromFocus();
}

void HostFocusKeeper::mouseUp (const juce::MouseEvent&)
{
    // An editable label opens its field on the release.
    armFromFocus();
}

bool HostFocusKeeper::keyPressed (const juce::KeyPress&, juce::Component*)
{
    // The user types: from here on, where the focus goes is the user's doing.
    disarm();
    return false;
}

void HostFocusKeeper::globalFocusChanged (juce::Component* focused)
{
    auto* text = field.getComponent();

    if (text == nullptr || focused == text)
        return;

    const auto keep = focused != nullptr && juce::Time::getMillisecondCounter() - armedAt <= keepMs &&
                      text->isShowing() && focused->getPeer() == text->getPeer() &&
                      ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() && ++takenBack <= maxTakeBacks;
    if (! keep)
    {
        disarm();
        return;
    }

    // The window system may report the focus arriving more than once (an
    // embedding host's own notice and the server's), so the field stays
    // watched for the rest of the time.
    text->grabKeyboardFocus();
}
