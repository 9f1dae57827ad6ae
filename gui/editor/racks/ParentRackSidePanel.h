#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/lookandfeel/NqCLAF_PopupMenu.h"
#include "gui/widgets/OwnedDelay.h"

#include <functional>

class PropertyBinder;

// The strip at the left end of a rack: the rack power, the rack's name
// written vertically and the rack menu ("Minimize All", "Unminimize All",
// "Delete All").
class ParentRackSidePanel : public NqGuiBase, private juce::Value::Listener
{
public:
    enum MenuId
    {
        minimiseAllItem = 1000,
        unminimiseAllItem = 1001,
        deleteAllItem = 1002
    };

    ParentRackSidePanel();
    ~ParentRackSidePanel() override;

    // Binds the power to the rack's power property (default on, with undo).
    // The rack follows the power from then on, also after an undo or a
    // state load.
    void bindPowerButton (juce::ValueTree rackTree, PropertyBinder& binder, const juce::String& propertyName);

    // Applies the power to the owning rack (and, for the effect rack, to the
    // filter section).
    void rackPowerChanged();

    void showRackMenu();
    juce::PopupMenu buildRackMenu();
    void handleRackMenuResult (int id);

    // Asks before "Delete All" empties the rack; the answer (true: go ahead)
    // arrives asynchronously. Replaceable so tests can answer.
    std::function<void (std::function<void (bool)>)> confirmDeleteAll;

    // The question "Delete All" asks, worded for the rack it clears.
    juce::String deleteAllQuestion() const;

    void resized() override;
    void paint (juce::Graphics& g) override;

    juce::TextButton& getPowerButton() noexcept { return powerButton; }
    juce::TextButton& getMenuButton() noexcept { return menuButton; }
    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    const juce::DrawablePath& getDivider() const noexcept { return divider; }

    static constexpr juce::uint32 backgroundArgb = 0xff191b1c;

private:
    void valueChanged (juce::Value& value) override;
    void askBeforeDeletingAll (std::function<void (bool)> answer);
    void clearOwningRack();
    void setOwningRackMinimised (bool minimise);

    juce::SharedResourcePointer<NqCLAF_VerticalLabel> labelLook;
    juce::SharedResourcePointer<NqCLAF_SvgButton> buttonLook;
    juce::SharedResourcePointer<NqCLAF_PopupMenu> menuLook;
    juce::DrawablePath divider;
    juce::TextButton powerButton;
    juce::TextButton menuButton;
    juce::Label titleLabel;

    OwnedDelay powerRecheck;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParentRackSidePanel)
};
