#include "gui/editor/racks/NqRackUnitPanelBase.h"

#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "model/PropertyBinder.h"

namespace
{
    juce::Path strokeOutline (const juce::Path& path, float thickness)
    {
        juce::Path outline;
        juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createStrokedPath (outline, path);
        return outline;
    }

    constexpr juce::uint32 separatorArgb = 0xff101010;
    constexpr juce::uint32 dropFrameArgb = 0xffffffff;
    constexpr juce::uint32 dragItemArgb = 0xffb0b0b0;
}

//==============================================================================
NqUnitBgPanel::NqUnitBgPanel()
{
    frameComposite.setInterceptsMouseClicks (false, false);
    frameComposite.setBufferedToImage (true);
    addAndMakeVisible (frameComposite);

    dropFrame.setInterceptsMouseClicks (false, false);
    dropFrame.setFill (juce::Colour (dropFrameArgb));
    addChildComponent (dropFrame);
}

NqUnitBgPanel::~NqUnitBgPanel()
{
    for (auto& shape : frameShapes)
        frameComposite.removeChildComponent (&shape);
}

void NqUnitBgPanel::setFramePaths (const std::array<juce::Path, 4>& paths)
{

    for (auto& shape : frameShapes)
        frameComposite.removeChildComponent (&shape);

    for (size_t i = 0; i < frameShapes.size(); ++i)
        frameShapes[i].setPath (paths[i]);

    frameShapes[0].setFill (headerColour);
    frameShapes[1].setFill (bodyColour);
    frameShapes[3].setFill (juce::Colour (separatorArgb));

    for (auto& shape : frameShapes)
    {
        shape.setInterceptsMouseClicks (false, false);
        frameComposite.addAndMakeVisible (shape);
    }

    frameComposite.repaint();
}

void NqUnitBgPanel::showDropFrame (bool on)
{
    dropFrame.setVisible (on);

    if (! on)
        return;

    juce::Path frame;
    frame.addRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, getWidth() - 1), (float) juce::jmax (0, getHeight() - 1),
                               2.0f);
    dropFrame.setPath (strokeOutline (frame, 1.0f));
}

void NqUnitBgPanel::mouseDown (const juce::MouseEvent& e)
{
    if (auto* unit = findParentComponentOfClass<NqRackUnitPanelBase>())
        unit->mouseDown (e.getEventRelativeTo (unit));
}

void NqUnitBgPanel::mouseDrag (const juce::MouseEvent& e)
{
    if (auto* unit = findParentComponentOfClass<NqRackUnitPanelBase>())
        unit->mouseDrag (e.getEventRelativeTo (unit));
}

//==============================================================================
NqRackUnitPanelBase::NqRackUnitPanelBase()
    : accentColour (theme->getColour (6)),
      bodyColour (theme->getColour (5)),
      modDragItem ({}, juce::Colour (dragItemArgb))
{
    menuLook->setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff252525));
    menuLook->setColour (juce::PopupMenu::textColourId, juce::Colour (0xffc5c5c5));
    menuLook->setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xff101010));
    menuLook->setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xffa5a5a5));

    addAndMakeVisible (background);
    background.toBack();
    addAndMakeVisible (ctrlSeqTarget);
    addAndMakeVisible (modDragItem);
    titleLabel.setInterceptsMouseClicks (false, false);
}

NqRackUnitPanelBase::~NqRackUnitPanelBase()
{
    titleLabel.setLookAndFeel (nullptr);
    powerButton.setLookAndFeel (nullptr);
    minimiseButton.setLookAndFeel (nullptr);
}

std::unique_ptr<juce::XmlElement> NqRackUnitPanelBase::createPresetTree (const juce::String&)
{
    // A unit without a preset format has nothing to write.
    return {};
}

void NqRackUnitPanelBase::copyExistingProperties (const juce::ValueTree& source, juce::ValueTree& destination)
{
    for (int i = 0; i < source.getNumProperties(); ++i)
    {
        const auto name = source.getPropertyName (i);

        if (destination.hasProperty (name))
            destination.setProperty (name, source.getProperty (name), nullptr);
    }
}

//==============================================================================
void NqRackUnitPanelBase::layoutFrame()
{
    const auto W = getWidth(), H = getHeight();
    background.setBounds (0, 0, W, H);

    for (auto& path : framePaths)
        path.clear();

    if (! minimiseButton.getToggleState())
    {
        const auto hw = juce::jmin (W, (int) ((float) H * headerWidthFactor));
        headerArea = { 0.0f, 0.0f, (float) hw, (float) H };

        framePaths[0].addRoundedRectangle (headerArea.getX(), headerArea.getY(), headerArea.getWidth(),
                                           headerArea.getHeight(), 4.0f, 4.0f, true, false, true, false);
        framePaths[3].addRectangle ((float) hw, 0.0f, 0.5f, (float) H);
        framePaths[2] = strokeOutline (framePaths[0], juce::jlimit (1.0f, 4.0f, 0.11f * (float) hw));
        framePaths[1].addRoundedRectangle ((float) hw, 0.0f, (float) (W - hw), (float) H, 4.0f, 4.0f, false, true,
                                           false, true);
        bodyArea = { hw, 0, W - hw, H };
    }
    else
    {
        headerArea = { 0.0f, 0.0f, (float) W, (float) H };
        framePaths[0].addRoundedRectangle (headerArea, 4.0f);
        framePaths[1] = strokeOutline (framePaths[0], 1.0f);
    }

    const auto x0 = juce::roundToInt (headerArea.getX());
    const auto hwRounded = juce::roundToInt (headerArea.getWidth());
    const auto m = juce::jmin (1, (int) (0.1f * (float) hwRounded));
    const auto s = juce::jmax (0, hwRounded - 2 * m);
    const auto x = x0 + m;
    const auto g = (int) (0.023f * (float) H);

    powerButton.setBounds (x, g, s, s);
    minimiseButton.setBounds (x, g + s + juce::jmax (2, (int) (0.035f * (float) H)), s, s);
    ctrlSeqTarget.setBounds (x, H - s - g, s, s);
    modDragItem.setBounds (x, ctrlSeqTarget.getY() - juce::jmax (2, (int) (0.03f * (float) H)) - s, s, s);

    const auto top = minimiseButton.getBottom() + (int) (0.2f * (float) s);
    const auto bottom = (labelReachesCtrlSeqBox ? ctrlSeqTarget.getY() : modDragItem.getY()) - (int) (0.2f * (float) s);
    titleLabel.setBounds (x, juce::jmin (top, bottom), s, juce::jmax (0, bottom - top));

    background.headerColour = accentColour;
    background.bodyColour = bodyColour;
    background.setFramePaths (framePaths);
}

void NqRackUnitPanelBase::setUpHeaderButton (juce::TextButton& button, const juce::String& name, const char* svgName,
                                             double scale, const juce::String& tooltip, juce::Colour onColour,
                                             juce::Colour offColour, juce::Colour textOnColour,
                                             juce::Colour textOffColour)
{
    addAndMakeVisible (button);
    button.setButtonText (name);
    button.getProperties().set ("svgname", svgName);
    button.getProperties().set ("scale", scale);
    button.setLookAndFeel (&svgButtonLook.get());
    button.setClickingTogglesState (true);
    button.setTooltip (tooltip);
    button.setColour (juce::TextButton::buttonOnColourId, onColour);
    button.setColour (juce::TextButton::buttonColourId, offColour);
    button.setColour (juce::TextButton::textColourOffId, textOffColour);
    button.setColour (juce::TextButton::textColourOnId, textOnColour);
}

void NqRackUnitPanelBase::setUpPowerButton (juce::TextButton& button, const juce::String& name, juce::Colour onColour,
                                            juce::Colour offColour, juce::Colour textOnColour,
                                            juce::Colour textOffColour)
{
    setUpHeaderButton (button, name, "power", 0.85, "Unit on/off", onColour, offColour, textOnColour, textOffColour);
}

void NqRackUnitPanelBase::setUpMinimizeButton (juce::TextButton& button, const juce::String& name,
                                               juce::Colour onColour, juce::Colour offColour,
                                               juce::Colour textOnColour, juce::Colour textOffColour)
{
    setUpHeaderButton (button, name, "minimize", 0.9, "Minimize this panel", onColour, offColour, textOnColour,
                       textOffColour);
}

void NqRackUnitPanelBase::setUpTitleLabel (juce::Label& label, const juce::String& text, juce::Colour labelBackground,
                                           juce::Colour textColour, float fontSize)
{
    addAndMakeVisible (label);
    label.setLookAndFeel (&titleLook.get());
    label.setText (text, juce::dontSendNotification);
    label.getProperties().set ("fontsize", fontSize);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::backgroundColourId, labelBackground);
    label.setColour (juce::Label::textColourId, textColour);
    label.setInterceptsMouseClicks (false, false);
}

void NqRackUnitPanelBase::applyUnitColour()
{
    titleLabel.setColour (juce::Label::backgroundColourId, accentColour);

    for (auto* button : { &powerButton, &minimiseButton })
    {
        button->setColour (juce::TextButton::buttonOnColourId, accentColour);
        button->setColour (juce::TextButton::buttonColourId, accentColour);
    }

    modDragItem.repaint();
}

void NqRackUnitPanelBase::bindCtrlSeqTarget (juce::ValueTree unitTree, const juce::String& unitPrefix,
                                             PropertyBinder& binder)
{
    ctrlSeqTarget.bindToTree (std::move (unitTree), binder, unitPrefix + "0");
}

//==============================================================================
void NqRackUnitPanelBase::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        showUnitMenu (&titleLabel);
}

void NqRackUnitPanelBase::mouseDrag (const juce::MouseEvent& e)
{
    if (e.position.y < (float) titleLabel.getBottom())
        startUnitDrag (e);
}

bool NqRackUnitPanelBase::canStartUnitDragAt (const juce::MouseEvent& e) const
{
    if (e.mouseDownTime != juce::Time() && juce::jmax (0, e.getLengthOfMousePress()) <= dragDelayMs)
        return false;

    const auto h = headerArea;
    const auto x = e.position.x, y = e.position.y;

    return h.getX() <= x && x < h.getRight() && h.getY() <= y
           && y < h.getY() + juce::jmax (0.0f, h.getHeight() - h.getWidth());
}

void NqRackUnitPanelBase::startUnitDrag (const juce::MouseEvent& e)
{
    if (! canStartUnitDragAt (e))
        return;

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);

    if (container == nullptr || container->isDragAndDropActive())
        return;

    const auto W = getWidth(), H = getHeight();
    auto image = createComponentSnapshot (getLocalBounds(), true, 1.0f)
                     .rescaled (juce::jmax (1, (int) (0.8f * (float) W)), juce::jmax (1, (int) (0.8f * (float) H)));
    image.multiplyAllAlphas (0.68f);
    const juce::Point<int> offset (-(int) (0.2f * (float) W), -(int) (0.5f * (float) H));

    container->startDragging (getDragDescription(), this, juce::ScaledImage (image, 1.0), false, &offset);
    juce::Desktop::getInstance().beginDragAutoRepeat (2);
}

//==============================================================================
bool NqRackUnitPanelBase::isInterestedInDragSource (const SourceDetails& details)
{
    return isInterestedInUnitDrag (details);
}

void NqRackUnitPanelBase::itemDragEnter (const SourceDetails&)
{
    dragHovering = true;
    background.showDropFrame (true);
}

void NqRackUnitPanelBase::itemDragExit (const SourceDetails&)
{
    dragHovering = false;
    background.showDropFrame (false);
}

void NqRackUnitPanelBase::itemDropped (const SourceDetails& details)
{
    dragHovering = false;
    background.showDropFrame (false);
    unitDropped (details);
}

//==============================================================================
juce::PopupMenu NqRackUnitPanelBase::buildUnitMenu()
{
    // The unit-preset entries join the menu with the unit presets.
    juce::PopupMenu menu;
    menu.setLookAndFeel (&menuLook.get());
    menu.addSeparator();
    menu.addItem (initializeItem, "Initialize");

    if (! hideDeleteItem)
    {
        menu.addSeparator();
        menu.addItem (deleteItem, "Delete This Module");
    }

    return menu;
}

void NqRackUnitPanelBase::showUnitMenu (juce::Component* anchor)
{
    auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>();

    if (editor == nullptr || editor->getWidth() <= 0 || editor->getHeight() <= 0 || anchor == nullptr)
        return;

    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (anchor)
                             .withParentComponent (editor)
                             .withMinimumWidth ((int) (0.06f * (float) editor->getWidth()))
                             .withStandardItemHeight ((int) (0.033f * (float) editor->getHeight()))
                             .withMaximumNumColumns (16);

    buildUnitMenu().showMenuAsync (options, unitMenuCallback (*this));
}

std::function<void (int)> NqRackUnitPanelBase::unitMenuCallback (NqRackUnitPanelBase& unit)
{
    // A state load or an undo can rebuild the rack while the menu is open.
    return [safeUnit = juce::Component::SafePointer<NqRackUnitPanelBase> (&unit)] (int result) {
        if (safeUnit != nullptr)
            safeUnit->handleUnitMenuResult (result);
    };
}

void NqRackUnitPanelBase::handleUnitMenuResult (int result)
{
    if (result == initializeItem)
    {
        resetToDefaults();
    }
    else if (result == deleteItem && ! hideDeleteItem)
    {
        // Closing deletes this unit: never from inside one of its own calls.
        juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<NqRackUnitPanelBase> (this)] {
            if (safeThis != nullptr)
                safeThis->closeUnit();
        });
    }
}
