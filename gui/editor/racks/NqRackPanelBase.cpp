#include "gui/editor/racks/NqRackPanelBase.h"

#include "gui/editor/NQVantorAudioProcessorEditor.h"

juce::PopupMenu NqRackPanelBase::buildModuleMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1000, "Save");
    menu.addItem (1001, "Save as");
    menu.addSeparator();
    menu.addItem (1002, "Open Preset Folder");
    menu.addItem (1003, "Set Preset Folder");
    menu.addSeparator();
    menu.addItem (1004, "Initialize");
    menu.addSeparator();
    menu.addItem (1005, "Delete This Module");
    return menu;
}

void NqRackPanelBase::showModuleMenu (juce::Component* target)
{
    auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>();

    if (editor == nullptr || editor->getWidth() <= 0 || editor->getHeight() <= 0 || target == nullptr)
        return;

    buildModuleMenu().showMenuAsync (juce::PopupMenu::Options()
                                         .withMinimumWidth ((int) (editor->getWidth() * 0.06))
                                         .withStandardItemHeight ((int) (editor->getHeight() * 0.033))
                                         .withMaximumNumColumns (16)
                                         .withParentComponent (editor)
                                         .withTargetComponent (target));
}

void MyViewport::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (wheelScrollsRack && e.eventComponent == this && ! useMouseWheelMoveIfNeeded (e, wheel))
        juce::Component::mouseWheelMove (e, wheel);
}
