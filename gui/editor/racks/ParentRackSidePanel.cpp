/*
 * Builds the strip beside a rack and passes its power switch and menu choices to the rack around
 * it. The panel keeps no pointer to that rack: rack actions search the parents for an
 * FX_MainPanel, then for a Mod_MainPanel, and do nothing if neither is found. Clicks, toggle value
 * changes and a delayed call all meet in rackPowerChanged(). Menu choices run from showRackMenu()
 * to handleRackMenuResult(), and deleting also passes through confirmDeleteAll. The menu and the
 * question answer asynchronously, so the panel may be gone by then.
 */
#include "gui/editor/racks/ParentRackSidePanel.h"

#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/editor/racks/FX_MainPanel.h"
#include "gui/editor/racks/Mod_MainPanel.h"
#include "model/PropertyBinder.h"

namespace
{
    void styleIconButton (juce::TextButton& button, const char* svgName, double scale, const juce::String& tooltip,
                          juce::LookAndFeel& look)
    {
        button.getProperties().set ("svgname", svgName);
        button.getProperties().set ("scale", scale);
        button.setLookAndFeel (&look);
        button.setTooltip (tooltip);
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff4e4e4e));
        button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff191b1c));
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff505050));
        button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffdddddd));
    }
}

ParentRackSidePanel::ParentRackSidePanel()
{
    divider.setFill (juce::Colour (0xff808080));
    divider.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (divider);

    titleLabel.setText ("MOD", juce::dontSendNotification);
    titleLabel.setLookAndFeel (&labelLook.get());
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setEditable (false);
    titleLabel.getProperties().set ("bgcolor", "ff191b1c");
    titleLabel.getProperties().set ("fontsize", 0.95);
    titleLabel.getProperties().set ("fontface", "SemiBold");
    titleLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0xff191b1c));
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (0xffdddddd));
    addAndMakeVisible (titleLabel);

    styleIconButton (powerButton, "power", 0.85, "Modulation rack on/off", *buttonLook);
    powerButton.setClickingTogglesState (true);
    addAndMakeVisible (powerButton);

    styleIconButton (menuButton, "menu", 0.88, "Opens the modulation rack menu", *buttonLook);
    menuButton.onClick = [this] { showRackMenu(); };
    addAndMakeVisible (menuButton);

    // Catches toggle changes made without a click. JUCE delivers them later, so once the power is
    // bound a click reaches rackPowerChanged() twice, through onClick and then through this
    // listener; the rack's response must bear repeating.
    powerButton.getToggleStateValue().addListener (this);

    confirmDeleteAll = [this] (std::function<void (bool)> answer) { askBeforeDeletingAll (std::move (answer)); };
}

ParentRackSidePanel::~ParentRackSidePanel()
{
    powerButton.getToggleStateValue().removeListener (this);

    // The looks are shared objects that the components only point to, so each one lets go of its
    // look before the members are destroyed.
    for (auto* child : std::initializer_list<juce::Component*> { &titleLabel, &powerButton, &menuButton })
        child->setLookAndFeel (nullptr);
}

void ParentRackSidePanel::bindPowerButton (juce::ValueTree rackTree, PropertyBinder& binder,
                                           const juce::String& propertyName)
{
    binder.bindButton (rackTree, propertyName, true, powerButton, true);
    powerButton.onClick = [this] { rackPowerChanged(); };

    // A call made before the panel has a rack above it finds no target; this later one applies the
    // power without waiting for a click.
    powerRecheck.start (800, [this] { rackPowerChanged(); });
}

void ParentRackSidePanel::valueChanged (juce::Value&)
{
    // An undo or a state load switches the power without a click.
    rackPowerChanged();
}

void ParentRackSidePanel::rackPowerChanged()
{
    if (auto* fxRack = findParentComponentOfClass<FX_MainPanel>())
        fxRack->applyRackPower();
    else if (auto* modRack = findParentComponentOfClass<Mod_MainPanel>())
        modRack->getContent().setRackEnabled();
}

//==============================================================================
juce::PopupMenu ParentRackSidePanel::buildRackMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&menuLook.get());
    menu.addItem (minimiseAllItem, "Minimize All");
    menu.addItem (unminimiseAllItem, "Unminimize All");
    menu.addSeparator();
    menu.addItem (deleteAllItem, "Delete All");
    return menu;
}

void ParentRackSidePanel::showRackMenu()
{
    auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>();

    // The menu sizes are fractions of the editor's, so an editor without area gives no usable
    // menu. At 1000 by 600 the menu is at least 60 wide with items 19 high, 19.8 being truncated.
    if (editor == nullptr || editor->getWidth() <= 0 || editor->getHeight() <= 0)
        return;

    // Clears the hover or pressed state now, because the open menu takes over the mouse.
    menuButton.setState (juce::Button::buttonNormal);

    const auto options = juce::PopupMenu::Options()
                             .withParentComponent (editor)
                             .withTargetComponent (&menuButton)
                             .withMinimumWidth ((int) (editor->getWidth() * 0.06))
                             .withStandardItemHeight ((int) (editor->getHeight() * 0.033))
                             .withMaximumNumColumns (16);

    buildRackMenu().showMenuAsync (options, [safeThis = juce::Component::SafePointer<ParentRackSidePanel> (this)] (int id) {
        if (safeThis != nullptr)
            safeThis->handleRackMenuResult (id);
    });
}

void ParentRackSidePanel::handleRackMenuResult (int id)
{
    // JUCE reports a dismissed menu as 0, which matches no item and changes nothing.
    if (id == minimiseAllItem || id == unminimiseAllItem)
    {
        setOwningRackMinimised (id == minimiseAllItem);
    }
    else if (id == deleteAllItem && confirmDeleteAll != nullptr)
    {
        confirmDeleteAll ([safeThis = juce::Component::SafePointer<ParentRackSidePanel> (this)] (bool confirmed) {
            if (confirmed && safeThis != nullptr)
                safeThis->clearOwningRack();
        });
    }
}

void ParentRackSidePanel::askBeforeDeletingAll (std::function<void (bool)> answer)
{
    auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>();

    // Without an editor the answer is never called, which leaves the rack as it is.
    if (editor == nullptr)
        return;

    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::QuestionIcon)
                             .withTitle ("Delete All")
                             .withMessage (deleteAllQuestion())
                             .withButton ("Delete All")
                             .withButton ("Cancel")
                             .withAssociatedComponent (editor);

    // Result 1 is the first button added, so the order of the withButton() calls decides which one
    // deletes; other results count as no.
    juce::AlertWindow::showAsync (options, [answer = std::move (answer)] (int result) { answer (result == 1); });
}

juce::String ParentRackSidePanel::deleteAllQuestion() const
{
    // The modulation rack's clear is one undo step; the effect rack's is not
    // recorded.
    if (findParentComponentOfClass<Mod_MainPanel>() != nullptr)
        return "Remove every modulator from the rack? Undo brings them back.";

    // Also the wording for a panel that sits in neither rack.
    return "Remove every unit from the rack? This cannot be undone.";
}

void ParentRackSidePanel::clearOwningRack()
{
    if (auto* fxRack = findParentComponentOfClass<FX_MainPanel>())
        fxRack->getContent().clearRack();
    else if (auto* modRack = findParentComponentOfClass<Mod_MainPanel>())
        modRack->clearRack();
}

void ParentRackSidePanel::setOwningRackMinimised (bool minimise)
{
    if (auto* fxRack = findParentComponentOfClass<FX_MainPanel>())
        fxRack->setAllMinimised (minimise);
    else if (auto* modRack = findParentComponentOfClass<Mod_MainPanel>())
        modRack->setAllMinimised (minimise);
}

//==============================================================================
void ParentRackSidePanel::resized()
{
    // A 40 by 300 panel gives a margin d of 2 and an inner area of 36 by 296.
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto d = juce::jlimit (1.0f, 10.0f, w * 0.05f);
    const auto iw = juce::jmax (0.0f, w - 2.0f * d), ih = juce::jmax (0.0f, h - 2.0f * d);

    juce::Path line;
    // The bar ends at the inner area's right edge, here x 37 to 38. The stroke adds half a pixel
    // on each side, so the filled shape is about 2 pixels wide.
    line.addRectangle (d + iw - 1.0f, d, 1.0f, ih);
    juce::Path outline;
    juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (outline, line);
    divider.setPath (outline);

    // Here o, the gap towards the divider, is 5.4, the vertical padding v is 8, the control width
    // u is 29, and the controls start at x 3, y 11.
    const auto o = juce::jlimit (1.0f, 8.0f, iw * 0.15f);
    const auto r = juce::jmax (0, juce::roundToInt (ih) - 2);
    const auto v = r > 0 ? juce::jlimit (1, 12, (int) ((float) r * 0.03f)) : 1;
    const auto u = juce::jmax (0, juce::roundToInt (iw - juce::jmin (iw, o)) - 2);
    const auto x = juce::roundToInt (d) + 1;
    const auto y0 = x + v;

    // B is the height still to hand out, 278 in the example. The power button takes a square at
    // the top, the menu button an equal one at the bottom (y 11 and 260, 29 high), and the title
    // gets the space between, 41 to 259. In a low panel the title vanishes first, then the menu
    // button shrinks; no height falls below zero.
    auto B = juce::jmax (0, r - 2 * v);
    const auto p = juce::jmin (B, u);
    powerButton.setBounds (x, y0, u, p);
    B -= p;

    const auto q = juce::jmin (B, p);
    B -= q;
    menuButton.setBounds (x, y0 + p + B, u, q);
    titleLabel.setBounds (x, y0 + p + 1, u, juce::jmax (0, B - 2));
}

void ParentRackSidePanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundArgb));
}
