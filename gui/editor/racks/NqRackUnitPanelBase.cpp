/*
 * Draws and runs the shared frame of a rack unit: a header strip with its buttons, title and drag
 * handle, a tinted background, header dragging, and a menu for presets, reset and removal.
 * layoutFrame turns the size and the minimise state into areas and paths, and the background panel
 * paints those paths and sends its presses back to the unit. Menu results, chooser results and
 * overwrite answers arrive later, through callbacks that work on shared state: the last preset
 * listing, the current preset path and the pending overwrite target. Building the menu refreshes
 * the listing, so its ids fit that listing alone.
 */
#include "gui/editor/racks/NqRackUnitPanelBase.h"
#include "gui/widgets/EditorEdit.h"
#include "gui/widgets/TiledCachedImage.h"

#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/editor/NqOverWritePresetWndw.h"
#include "gui/editor/PresetFiles.h"
#include "model/PropertyBinder.h"

#include <utility>

namespace
{
    // Converts a stroke into a closed shape that can be filled like the other frame paths. The
    // stroke is centred on the path, so half of the thickness lies on either side of it.
    juce::Path strokeOutline (const juce::Path& path, float thickness)
    {
        juce::Path outline;
        juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createStrokedPath (outline, path);
        return outline;
    }

    constexpr juce::uint32 separatorArgb = 0xff101010;
    constexpr juce::uint32 dropFrameArgb = 0xffffffff;
    // Used for the drag handle at construction and again on dark headers in headerIconColours, so
    // both places must keep the same grey.
    constexpr juce::uint32 dragItemArgb = 0xffb0b0b0;
}

//==============================================================================
NqUnitBgPanel::NqUnitBgPanel()
{
    // Neither the composite nor its shapes take clicks, so presses land on this panel, whose mouse
    // handlers forward them to the unit.
    frameComposite.setInterceptsMouseClicks (false, false);
    TiledCachedImage::attachTo (frameComposite);
    addAndMakeVisible (frameComposite);

    dropFrame.setInterceptsMouseClicks (false, false);
    dropFrame.setFill (juce::Colour (dropFrameArgb));
    // Added without being made visible, and after the composite, so that it lies above the shapes
    // once showDropFrame turns it on.
    addChildComponent (dropFrame);
}

NqUnitBgPanel::~NqUnitBgPanel()
{
    // The shapes are members, but a DrawableComposite deletes the children it still has when it is
    // destroyed. They must be detached here, or the composite would try to delete objects it does
    // not own.
    for (auto& shape : frameShapes)
        frameComposite.removeChildComponent (&shape);
}

// Index 0 is the header fill, 1 the body, 2 the header outline and 3 the separator line. The
// caller must set headerColour and bodyColour first, because they are read here and not followed
// afterwards. On a minimised unit, path 1 holds the thin outline, which therefore takes the body
// colour, and paths 2 and 3 are empty.
void NqUnitBgPanel::setFramePaths (const std::array<juce::Path, 4>& paths)
{

    for (auto& shape : frameShapes)
        frameComposite.removeChildComponent (&shape);

    for (size_t i = 0; i < frameShapes.size(); ++i)
        frameShapes[i].setPath (paths[i]);

    frameShapes[0].setFill (headerColour);
    frameShapes[1].setFill (bodyColour);
    frameShapes[3].setFill (juce::Colour (separatorArgb));

    // Adding the shapes in index order sets the paint order: the header outline comes after both
    // fills and the separator is on top.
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

    // The frame is built from the current size each time it is shown. The half-pixel inset keeps a
    // one-pixel stroke inside the panel: at width 200 the rectangle runs from 0.5 to 199.5 and the
    // stroke covers 0 to 200. The lower limit of 0 prevents a negative size before the first
    // layout.
    juce::Path frame;
    frame.addRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, getWidth() - 1), (float) juce::jmax (0, getHeight() - 1),
                               2.0f);
    dropFrame.setPath (strokeOutline (frame, 1.0f));
}

// The event is converted to the unit's coordinates, because the unit compares positions with its
// own header and label bounds. Without a unit above this panel the press is dropped.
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
    // The look is a shared resource, so these colours apply to whatever else uses the same
    // instance.
    menuLook->setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff252525));
    menuLook->setColour (juce::PopupMenu::textColourId, juce::Colour (0xffc5c5c5));
    menuLook->setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xff101010));
    menuLook->setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xffa5a5a5));

    addAndMakeVisible (background);
    // The background spans the whole unit, so it must stay behind the controls or it would cover
    // them and take their clicks.
    background.toBack();
    addAndMakeVisible (ctrlSeqTarget);
    addAndMakeVisible (modDragItem);
    titleLabel.setInterceptsMouseClicks (false, false);
    // The follower must know the button's present source before it starts listening. Otherwise it
    // would take the first real change for a rebinding and swallow it.
    powerFollower.boundSource.referTo (powerButton.getToggleStateValue());
    powerButton.getToggleStateValue().addListener (&powerFollower);
}

void NqRackUnitPanelBase::PowerFollower::valueChanged (juce::Value& value)
{
    // When the button's value is pointed at another source, JUCE calls the listeners as well. That
    // call carries a source that differs from the remembered one, so it is only recorded. A later
    // change arrives with the same source and is passed on to the panel.
    if (! value.refersToSameSourceAs (boundSource))
    {
        boundSource.referTo (value);
        return;
    }

    panel.powerStateChanged();
}

NqRackUnitPanelBase::~NqRackUnitPanelBase()
{
    // The follower is declared after the button and is destroyed before it, so it has to leave the
    // listener list here. The looks are detached while the shared instances are still held.
    powerButton.getToggleStateValue().removeListener (&powerFollower);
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
    // The destination decides which names exist. For example, a source with a=1 and b=2 copied to
    // a destination with b=0 and c=3 gives b=2 and c=3, and a is not added. Child trees are not
    // copied.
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
    // Reads the minimise state, accentColour, bodyColour and the width factor, so it has to run
    // again after one of them changes. The background shapes pick up new colours nowhere else.
    const auto W = getWidth(), H = getHeight();
    background.setBounds (0, 0, W, H);

    // The minimised branch fills only paths 0 and 1, so an outline or separator from an earlier
    // expanded layout would remain without this.
    for (auto& path : framePaths)
        path.clear();

    if (! minimiseButton.getToggleState())
    {
        // The header width follows the height, not the width. With the default factor a unit of
        // 600 by 350 gets 0.1285 * 350 = 44.975, cut to 44, and the body takes the remaining 556.
        // The unit's width is the upper limit, so the body width cannot become negative.
        const auto hw = juce::jmin (W, (int) ((float) H * headerWidthFactor));
        headerArea = { 0.0f, 0.0f, (float) hw, (float) H };

        // The four flags round the left corners only. The body path below rounds the right ones,
        // so the two meet in a straight edge.
        framePaths[0].addRoundedRectangle (headerArea.getX(), headerArea.getY(), headerArea.getWidth(),
                                           headerArea.getHeight(), 4.0f, 4.0f, true, false, true, false);
        framePaths[3].addRectangle ((float) hw, 0.0f, 0.5f, (float) H);
        // The outline is 11 percent of the header width, held between 1 and 4 pixels: a header of
        // 20 gives 2.2, one of 44 would give 4.84 and gets 4.
        framePaths[2] = strokeOutline (framePaths[0], juce::jlimit (1.0f, 4.0f, 0.11f * (float) hw));
        framePaths[1].addRoundedRectangle ((float) hw, 0.0f, (float) (W - hw), (float) H, 4.0f, 4.0f, false, true,
                                           false, true);
        bodyArea = { hw, 0, W - hw, H };
    }
    else
    {
        // The header takes the whole unit when minimised. bodyArea is not updated here and keeps
        // the value of the last expanded layout, or stays empty if there was none.
        headerArea = { 0.0f, 0.0f, (float) W, (float) H };
        framePaths[0].addRoundedRectangle (headerArea, 4.0f);
        framePaths[1] = strokeOutline (framePaths[0], 1.0f);
    }

    const auto x0 = juce::roundToInt (headerArea.getX());
    const auto hwRounded = juce::roundToInt (headerArea.getWidth());
    // The margin is one pixel, or none for a header narrower than 10. The squares for the buttons,
    // the CTRL SEQ box and the drag item fill the rest: a header of 44 gives a side of 42.
    const auto m = juce::jmin (1, (int) (0.1f * (float) hwRounded));
    const auto s = juce::jmax (0, hwRounded - 2 * m);
    const auto x = x0 + m;
    const auto g = (int) (0.023f * (float) H);

    // The power and minimise buttons stack down from the top, the CTRL SEQ box and the drag item
    // up from the bottom. At height 350 and side 42 the gap is 8, so the tops are 8 for power, 62
    // for minimise, 300 for the box and 248 for the drag item.
    powerButton.setBounds (x, g, s, s);
    minimiseButton.setBounds (x, g + s + juce::jmax (2, (int) (0.035f * (float) H)), s, s);
    ctrlSeqTarget.setBounds (x, H - s - g, s, s);
    modDragItem.setBounds (x, ctrlSeqTarget.getY() - juce::jmax (2, (int) (0.03f * (float) H)) - s, s, s);

    // The title fills the space between the two stacks, less a fifth of a square at both ends. In
    // the same example it runs from 112 to 240, or down to 292 when labelReachesCtrlSeqBox lets it
    // cover the drag item's place. In a unit too low for this, the ends cross and the label gets
    // height 0.
    const auto top = minimiseButton.getBottom() + (int) (0.2f * (float) s);
    const auto bottom = (labelReachesCtrlSeqBox ? ctrlSeqTarget.getY() : modDragItem.getY()) - (int) (0.2f * (float) s);
    titleLabel.setBounds (x, juce::jmin (top, bottom), s, juce::jmax (0, bottom - top));

    // The colours have to be handed over before the paths, since setFramePaths fills the shapes
    // with them.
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
    // The look-and-feel is shared between buttons, so the icon name and scale travel as properties
    // of the button itself.
    button.getProperties().set ("svgname", svgName);
    button.getProperties().set ("scale", scale);
    button.setLookAndFeel (&svgButtonLook.get());
    // A click flips the toggle state. For the power button this changes the value that the
    // follower listens to, and for the minimise button it is the state layoutFrame reads.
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
    // Presses on the title fall through to the background, which forwards them to the unit. This
    // is how the title can be dragged and right-clicked.
    label.setInterceptsMouseClicks (false, false);
}

NqRackUnitPanelBase::HeaderIconColours NqRackUnitPanelBase::headerIconColours (juce::Colour header,
                                                                               const GuiColourTheme& palette)
{
    // The light grey icons read on the dark and saturated headers, not on the
    // light ones (yellow, pink, light blue, beige, yellow-green): those show
    // the theme's dark icon colour, faded where the icon is off.
    if (header.getPerceivedBrightness() > lightHeaderBrightness)
        return { palette.headerIconOff, palette.headerIconOff.withAlpha (0.45f), palette.headerIconOff };

    return { palette.headerIconOn, palette.headerIconOff, juce::Colour (dragItemArgb) };
}

// Recolours the title, buttons and drag handle after accentColour has changed. The background
// shapes are not touched, so the frame also needs layoutFrame.
void NqRackUnitPanelBase::applyUnitColour()
{
    titleLabel.setColour (juce::Label::backgroundColourId, accentColour);

    const auto icons = headerIconColours (accentColour, *theme);

    for (auto* button : { &powerButton, &minimiseButton })
    {
        // The button background is the accent colour in both states, so only the icon colour tells
        // on from off.
        button->setColour (juce::TextButton::buttonOnColourId, accentColour);
        button->setColour (juce::TextButton::buttonColourId, accentColour);
        button->setColour (juce::TextButton::textColourOnId, icons.on);
        button->setColour (juce::TextButton::textColourOffId, icons.off);
    }

    modDragItem.setIconColour (icons.dragItem);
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
    // A coarse test on height alone; startUnitDrag does the exact one. Drag events keep coming
    // while the button is held, so a drag refused for being too early can still start on a later
    // event.
    if (e.position.y < (float) titleLabel.getBottom())
        startUnitDrag (e);
}

bool NqRackUnitPanelBase::canStartUnitDragAt (const juce::MouseEvent& e) const
{
    // The press must be older than the delay: 40 ms is refused and 41 ms passes. An event without
    // a press time skips this test.
    if (e.mouseDownTime != juce::Time() && juce::jmax (0, e.getLengthOfMousePress()) <= dragDelayMs)
        return false;

    const auto h = headerArea;
    const auto x = e.position.x, y = e.position.y;

    // The current pointer position counts, not the place of the press. The bottom square, as high
    // as the header is wide, is left out: a header of 44 by 350 can be grabbed for y from 0 up to
    // but not including 306. A header wider than it is high has no grab area.
    return h.getX() <= x && x < h.getRight() && h.getY() <= y
           && y < h.getY() + juce::jmax (0.0f, h.getHeight() - h.getWidth());
}

void NqRackUnitPanelBase::startUnitDrag (const juce::MouseEvent& e)
{
    if (! canStartUnitDragAt (e))
        return;

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);

    // Further drag events arrive while the drag is running, and this stops them from starting a
    // second one.
    if (container == nullptr || container->isDragAndDropActive())
        return;

    const auto W = getWidth(), H = getHeight();
    auto image = createComponentSnapshot (getLocalBounds(), true, 1.0f)
                     .rescaled (juce::jmax (1, (int) (0.8f * (float) W)), juce::jmax (1, (int) (0.8f * (float) H)));
    image.multiplyAllAlphas (0.68f);
    // The offset leads from the pointer to the image's top left corner. A unit of 600 by 350 gives
    // an image of 480 by 280 and an offset of -120, -175, so the pointer sits 120 pixels in and
    // 175 pixels down.
    const juce::Point<int> offset (-(int) (0.2f * (float) W), -(int) (0.5f * (float) H));

    container->startDragging (getDragDescription(), this, juce::ScaledImage (image, 1.0), false, &offset);
    // Drag events are repeated about every 2 ms, even while the pointer rests.
    juce::Desktop::getInstance().beginDragAutoRepeat (2);
}

//==============================================================================
bool NqRackUnitPanelBase::isInterestedInDragSource (const SourceDetails& details)
{
    // JUCE sends the enter, exit and drop calls only to a target that answers true here. The base
    // refuses by default, so a unit that accepts drops overrides isInterestedInUnitDrag.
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
    // JUCE sends no exit call after a drop, so the hover state is cleared here. It comes before
    // unitDropped so that nothing in this method touches the unit after that call.
    dragHovering = false;
    background.showDropFrame (false);
    unitDropped (details);
}

//==============================================================================
juce::PopupMenu NqRackUnitPanelBase::buildUnitMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&menuLook.get());

    if (presetsEnabled)
    {
        juce::PopupMenu presets;
        presets.setLookAndFeel (&menuLook.get());
        // This also rebuilds presetFiles, which handleUnitMenuResult uses to turn an id back into
        // a path. Building another menu therefore changes what the preset ids of an earlier one
        // mean.
        scanUnitPresets (presets);
        menu.addSubMenu ("Preset", presets);
        menu.addSeparator();
        menu.addItem (saveItem, "Save");
        menu.addItem (saveAsItem, "Save as");
        menu.addSeparator();
        menu.addItem (openFolderItem, "Open Preset Folder");
        menu.addItem (setFolderItem, "Set Preset Folder");
    }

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

    // The menu is placed inside the editor and sized from it, so an editor without a size cannot
    // show one. An item in an editor 700 pixels high is 23 pixels high (0.033 * 700, cut).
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
    // A dismissed menu reports 0, which matches no branch.
    if (result == saveItem)
    {
        // An empty target tells dialogResult that the question is about the loaded preset. A path
        // left from an earlier question would send the save to the wrong file.
        overwriteTarget.clear();

        // Overwriting is offered only if the loaded preset is in the last listing; otherwise the
        // user is asked for a name.
        if (presetFiles.contains (currentPresetPath))
            confirmOverwrite (&titleLabel);
        else
            saveUnitPreset (saveAsNew);
    }
    else if (result == saveAsItem)
    {
        saveUnitPreset (saveAsNew);
    }
    else if (result == openFolderItem)
    {
        openPresetFolder();
    }
    else if (result == setFolderItem)
    {
        choosePresetFolder();
    }
    else if (result >= firstPresetItem && result - firstPresetItem < presetFiles.size())
    {
        // The file is read before the guard is taken; the apply holds it.
        loadPresetAt (result - firstPresetItem);
        presetLoaded();
    }
    else if (result == initializeItem)
    {
        // The guard lives until the end of this branch, so the whole reset runs under it.
        const EditorEdit edit (*this);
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

//==============================================================================
std::function<void (const NqRackUnitPanelBase::ChooserRequest&)> NqRackUnitPanelBase::chooserLaunchHookForTesting;

juce::String NqRackUnitPanelBase::getPresetRootFolder() const
{
    if (auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>())
        return editor->getModulePresetFolder();

    return {};
}

juce::File NqRackUnitPanelBase::presetRootDirectory() const
{
    const auto path = getPresetRootFolder();

    // A folder from the settings file that is no absolute path names nothing.
    if (! juce::File::isAbsolutePath (path))
        return {};

    const juce::File folder (path);
    // An empty File stands for "no usable folder", and callers test for it before they scan,
    // reveal or save. The folder is checked anew on each call, because it can vanish while the
    // editor is open.
    return folder.isDirectory() ? folder : juce::File();
}

void NqRackUnitPanelBase::openPresetFolder()
{
    const auto folder = presetRootDirectory();

    if (folder != juce::File())
        PresetFiles::revealFolder (folder);
}

void NqRackUnitPanelBase::launchChooser (std::unique_ptr<juce::FileChooser>& holder, const ChooserRequest& request,
                                         void (NqRackUnitPanelBase::*onChosen) (const juce::File&))
{
    // Kept alive by the unit until the next chooser of its kind or the unit's end.
    holder = std::make_unique<juce::FileChooser> (request.title, request.initialLocation, request.filter, true);

    if (chooserLaunchHookForTesting)
    {
        // With the hook set, no dialog opens and onChosen is not called. Whoever set the hook
        // passes the result on by calling saveAsFileChosen or presetFolderChosen.
        chooserLaunchHookForTesting (request);
        return;
    }

    // The rack may be rebuilt while the chooser is open.
    holder->launchAsync (request.flags, [safeThis = juce::Component::SafePointer<NqRackUnitPanelBase> (this),
                                         onChosen] (const juce::FileChooser& chooser) {
        // A cancelled chooser gives an empty File, so both handlers check for that first.
        if (safeThis != nullptr)
            (safeThis.getComponent()->*onChosen) (chooser.getResult());
    });
}

void NqRackUnitPanelBase::choosePresetFolder()
{
    const auto path = getPresetRootFolder();
    // Starting in the parent shows the present folder as an entry that can be selected. A path
    // that is empty or not absolute gives no starting place.
    const auto start = juce::File::isAbsolutePath (path) ? juce::File (path).getParentDirectory() : juce::File();

    launchChooser (folderChooser,
                   { "Select Preset Folder", start, "",
                     juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories },
                   &NqRackUnitPanelBase::presetFolderChosen);
}

void NqRackUnitPanelBase::presetFolderChosen (const juce::File& folder)
{
    // A cancelled chooser keeps the folder the user had.
    if (folder == juce::File())
        return;

    // This member is only the unit's copy. The editor holds the setting, and scanning and saving
    // read it from there again.
    presetFolder = folder.getFullPathName();

    if (auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>())
        editor->setModulePresetFolder (presetFolder);
}

//==============================================================================
void NqRackUnitPanelBase::scanUnitPresets (juce::PopupMenu& target)
{
    // The old listing is dropped before the folder is checked, so an unusable folder leaves no
    // entries that could still be loaded.
    presetFolder = getPresetRootFolder();
    presetFiles.clear();

    const auto root = presetRootDirectory();

    if (root == juce::File())
        return;

    const auto addItems = [this] (juce::PopupMenu& menu, const juce::Array<juce::File>& files) {
        for (const auto& file : files)
        {
            const auto path = file.getFullPathName();
            // The id is taken before the path is added, which keeps id minus firstPresetItem equal
            // to the index. Files in subfolders come first: two in a subfolder and one in the root
            // get 1009, 1010 and 1011.
            const auto id = firstPresetItem + presetFiles.size();
            presetFiles.add (path);
            menu.addItem (id, file.getFileNameWithoutExtension(), true, path.equalsIgnoreCase (currentPresetPath));
        }
    };

    for (const auto& folder : PresetFiles::findSubFolders (root, false))
    {
        juce::PopupMenu subMenu;
        subMenu.setLookAndFeel (&menuLook.get());
        addItems (subMenu, PresetFiles::findFiles (folder, presetExtension, true));
        target.addSubMenu (folder.getFileName(), subMenu, true);
    }

    addItems (target, PresetFiles::findFiles (root, presetExtension, false));
}

void NqRackUnitPanelBase::loadPresetAt (int index)
{
    if (! juce::isPositiveAndBelow (index, presetFiles.size()))
        return;

    const auto path = presetFiles[index];

    // The file may have been moved or deleted since the listing was made. In that case nothing is
    // loaded and the current preset stays.
    if (! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
        return;

    // A unit preset is outside input: it goes through the guarded reader.
    // Only a file that loaded becomes the current preset, so "Overwrite"
    // never replaces one that could not be read.
    const auto read = PresetFiles::readXmlFile (juce::File (path));

    if (read.xml == nullptr)
    {
        showLoadRefusal (read.refusal);
        return;
    }

    const auto preset = juce::ValueTree::fromXml (*read.xml);

    // XML that gives no valid tree leaves both the unit and the current preset path unchanged.
    if (preset.isValid())
    {
        const EditorEdit edit (*this);
        currentPresetPath = path;
        applyPresetTree (preset);
    }
}

void NqRackUnitPanelBase::showLoadRefusal (const juce::String& reason)
{
    if (auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>())
        editor->showMessageWindow ("Preset could not be loaded.", reason);
}

void NqRackUnitPanelBase::saveUnitPreset (int mode)
{
    presetFolder = getPresetRootFolder();

    // saveOver without a loaded preset falls through to the chooser, as if saveAsNew had been
    // asked for.
    if (mode == saveOver && currentPresetPath.isNotEmpty())
    {
        const auto current = juce::File::isAbsolutePath (currentPresetPath) ? juce::File (currentPresetPath) : juce::File();

        // A loaded preset that was deleted or moved since cannot be saved over.
        if (current.existsAsFile())
            writePresetFile (current);
        else if (auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>())
            editor->showMessageWindow ("Preset could not be saved.",
                                       "The preset " + currentPresetPath + " is no longer there: it was moved or "
                                       "deleted since it was loaded. Use \"Save as\" to save it again.");

        return;
    }

    const auto folder = presetRootDirectory();

    // Without a usable preset folder no chooser is opened.
    if (folder == juce::File())
        return;

    launchChooser (presetChooser,
                   { "save preset as...", folder, presetExtension.isEmpty() ? "*" : "*" + presetExtension,
                     juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                         | juce::FileBrowserComponent::warnAboutOverwriting },
                   &NqRackUnitPanelBase::saveAsFileChosen);
}

void NqRackUnitPanelBase::saveAsFileChosen (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    const auto target = PresetFiles::withExtension (chosen, presetExtension);

    // The chooser warned about the name it was given, not about the one
    // with the extension added.
    if (target != chosen && target.exists())
    {
        // The answer comes after this method has returned, so the path is kept in a member until
        // dialogResult takes it.
        overwriteTarget = target.getFullPathName();
        confirmOverwrite (&titleLabel);
        return;
    }

    writePresetFile (target);
}

void NqRackUnitPanelBase::dialogResult (int choice)
{
    // The pending path is taken and cleared whatever the answer, so that it cannot be used by a
    // later question. Choices other than 0 and 1 write nothing.
    const auto target = std::exchange (overwriteTarget, {});

    if (choice == 0)
    {
        if (target.isEmpty())
            saveUnitPreset (saveOver);
        else
            writePresetFile (juce::File (target));
    }
    else if (choice == 1)
    {
        saveUnitPreset (saveAsNew);
    }
}

void NqRackUnitPanelBase::writePresetFile (const juce::File& target)
{
    // The unit's tree is read under the guard, the file written after it.
    const auto xml = [this, &target]
    {
        const EditorEdit edit (*this);
        return createPresetTree (target.getFileNameWithoutExtension());
    }();

    // A unit without a preset format returns no element, and then no file is touched.
    if (xml == nullptr)
        return;

    // The old file stays as it was unless the new one was written whole;
    // the writer says why it was not.
    const auto written = PresetFiles::replaceWithXml (target, *xml);
    if (! written)
        if (auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>())
            editor->showMessageWindow ("Preset could not be saved.", written.message);
}

void NqRackUnitPanelBase::confirmOverwrite (juce::Component* anchor)
{
    auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>();

    if (editor == nullptr || anchor == nullptr)
        return;

    auto window = std::make_unique<NqOverWritePresetWndw> (
        this, "Overwrite existing file?", juce::Colour (0xff303030), juce::Colour (0xffdddddd), juce::Colour (0xff303030),
        juce::Colour (0xffdddddd), juce::Colour (0xffdddddd), juce::Colour (0xff303030));
    // The call-out box arranges itself around the size of its content, so the size must be set
    // before the launch.
    window->setSize ((int) (0.19f * (float) editor->getWidth()), (int) (0.16f * (float) editor->getHeight()));

    // The box takes ownership of the window and deletes itself when it is dismissed. The anchor's
    // area is converted to the editor's coordinates because the editor is the box's parent.
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (window),
                                                        editor->getLocalArea (anchor, anchor->getLocalBounds()), editor);
    box.setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xff303030));
    box.setColour (juce::BubbleComponent::outlineColourId, juce::Colour (0xffaaaaaa));
}
