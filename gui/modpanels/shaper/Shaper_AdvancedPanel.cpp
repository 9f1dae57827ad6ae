/*
 * Builds the editor window for a shaper unit's curve and the two-way switch that picks how points
 * are added. Both are constructed first and tied to the unit tree later by bindToModel. The switch
 * keeps its choice in a hidden slider bound to a property: a click goes from button to slider to
 * point editor, while a change in the tree comes back through the slider and a short timer. The
 * preset bar reaches the curve through the Owner methods, which pass the work on to the point
 * editor. Closing goes through the main panel, in a later message.
 */
#include "gui/modpanels/shaper/Shaper_AdvancedPanel.h"
#include "gui/widgets/TiledCachedImage.h"

#include "gui/editor/Plugin_MainPanel.h"
#include "gui/editor/racks/ModUnitTypeTable.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "model/PropertyBinder.h"

addDelButtonOption::addDelButtonOption()
{
    valueSlider.setName ("ClockType");
    valueSlider.setSliderStyle (juce::Slider::LinearHorizontal);

    const char* texts[] = { "Double-click", "Right-click" };
    const char* tips[] = { "Adding a control with double click", "Adding a control with right click" };
    const int edges[] = { juce::Button::ConnectedOnRight, juce::Button::ConnectedOnLeft };

    for (int i = 0; i < 2; ++i)
    {
        auto& button = buttons[(size_t) i];
        addAndMakeVisible (button);
        button.setButtonText (texts[i]);
        button.getProperties().set ("index", i);
        // The shared group id makes one button switch the other off, and a click on the lit button
        // leaves it lit, so one choice stays on once bindToModel has set the first.
        button.setRadioGroupId (1000);
        button.setClickingTogglesState (true);
        button.setLookAndFeel (&look.get());
        button.getProperties().set ("fontsize", 0.8);
        ComponentStyleProperties::setColour (button, "outlinecolor",
                                             ShaperShape::darkened (theme->getColour (16), 0.6666667f));
        button.setColour (juce::TextButton::buttonOnColourId, theme->getColour (16));
        button.setColour (juce::TextButton::buttonColourId, theme->getColour (7));
        button.setColour (juce::TextButton::textColourOffId, theme->getColour (19));
        button.setColour (juce::TextButton::textColourOnId, ShaperShape::darkened (theme->getColour (18), 0.71428573f));
        button.setTooltip (tips[i]);
        button.setConnectedEdges (edges[i]);
        button.onClick = [this, i] { buttonClicked (i); };
    }
}

addDelButtonOption::~addDelButtonOption()
{
    valueSlider.removeListener (this);

    // The member look is declared after the buttons and so is released before them; detaching here
    // keeps them from pointing to a look that may be gone.
    for (auto& button : buttons)
        button.setLookAndFeel (nullptr);
}

void addDelButtonOption::bindToModel (juce::ValueTree unitTree, PropertyBinder& binder,
                                      const juce::String& propertyName)
{
    // The range reaches 2 although there are two options; the clamp below reads a stored 2 as
    // option 1.
    binder.bindSlider (unitTree, propertyName, 0.0f, { 0.0, 2.0, 1.0 }, valueSlider);
    valueSlider.addListener (this);
    index = juce::jlimit (0, 1, juce::roundToInt (valueSlider.getValue()));
    // Sets the button without a notification, so buttonClicked does not run. The point editor is
    // not told here either; the window copies the index after binding.
    buttons[(size_t) index].setToggleState (true, juce::dontSendNotification);
}

// Two equal columns, centred in what is left by a one-pixel border. A width of 122 gives w = 120
// and c = 58, so the buttons start at x = 3 and x = 61, and the four spare pixels are split
// between the two sides.
void addDelButtonOption::resized()
{
    const auto w = juce::jmax (0, getWidth() - 2);
    const auto c = (int) (0.49f * (float) w);
    const auto x0 = 1 + (w - 2 * c) / 2;
    const auto h = juce::jmax (0, getHeight() - 2);
    buttons[0].setBounds (x0, 1, c, h);
    buttons[1].setBounds (x0 + c, 1, c, h);
}

void addDelButtonOption::buttonClicked (int i)
{
    auto& button = buttons[(size_t) i];

    // The radio group also sends a click message for the button it switches off; that one ends
    // here.
    if (! button.getToggleState())
        return;

    const auto a = (int) button.getProperties()["index"];

    if (a == index || a < 0)
        return;

    // The index is updated before the slider, whose synchronous notification starts the timer.
    // When the timer fires it finds the value equal to the index and stops, so a click is not
    // handled twice.
    index = a;
    valueSlider.setValue (a, juce::sendNotificationSync);
    tellEditor();
}

void addDelButtonOption::sliderValueChanged (juce::Slider*)
{
    // Each change restarts the countdown, so a run of changes leads to one update, 100 ms after
    // the last.
    startTimer (100);
}

void addDelButtonOption::timerCallback()
{
    stopTimer();
    const auto a = juce::jlimit (0, 1, juce::roundToInt (valueSlider.getValue()));

    if (a == index)
        return;

    index = a;
    // Lighting this button still switches its partner off, though no click callback runs.
    buttons[(size_t) a].setToggleState (true, juce::dontSendNotification);
    tellEditor();
}

void addDelButtonOption::tellEditor()
{
    // The window is looked up on each call; outside a Shaper_AdvancedPanel the choice is kept but
    // nobody is told.
    if (auto* window = findParentComponentOfClass<Shaper_AdvancedPanel>())
        window->pointEditor.addMode = index;
}

//==============================================================================
Shaper_AdvancedPanel::Shaper_AdvancedPanel (int typeId, ModDataHandler* model)
    : background (theme->getColour (7))
    , pointEditor (model)
    , positionBar (model, juce::jlimit (0, 3, typeId - 28))
    , unitTypeId (typeId)
    , unitPrefix (prefixTable->getModPrefix (ModUnitTypeTable::prefixIndexOf (typeId)))
{
    background.setOpaque (true);
    TiledCachedImage::attachTo (background);
    addAndMakeVisible (background);
    addAndMakeVisible (positionBar);
    addAndMakeVisible (addDeleteOption);

    addAndMakeVisible (helpText);
    helpText.setText ("to add/delete a control point. You can't delete the first one.", juce::dontSendNotification);
    helpText.setLookAndFeel (&labelLook.get());
    helpText.setJustificationType (juce::Justification::centredLeft);
    helpText.setEditable (false, false);
    helpText.setColour (juce::Label::backgroundColourId, theme->getColour (7));
    helpText.setColour (juce::Label::textColourId, theme->getColour (15));
    ComponentStyleProperties::setColour (helpText, "bgcolor", theme->getColour (7));
    helpText.getProperties().set ("fontsize", 0.8);
    helpText.getProperties().set ("fontface", "Regular");

    addAndMakeVisible (closeButton);
    closeButton.setButtonText ("Close");
    closeButton.setTooltip ("Closes the editor");
    closeButton.setLookAndFeel (&buttonLook.get());
    closeButton.setClickingTogglesState (true);
    closeButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x00101010));
    closeButton.setColour (juce::TextButton::buttonColourId, theme->getColour (7));
    closeButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff606060));
    closeButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffdddddd));
    closeButton.getProperties().set ("outlinecolor", "505050");

    addAndMakeVisible (pointEditor);
    addAndMakeVisible (presetBar);
    presetBar.presetExtension = ".mshpr";
    // The background is opaque and must stay behind the other children, or it would cover them.
    background.toBack();
}

Shaper_AdvancedPanel::~Shaper_AdvancedPanel()
{
    helpText.setLookAndFeel (nullptr);
    closeButton.setLookAndFeel (nullptr);
}

void Shaper_AdvancedPanel::bindToModel (juce::ValueTree unitTree, PropertyBinder& binder)
{
    // Type ids from 28 upwards map to instances 0 to 3, so type 30 is instance 2. The constructor
    // gives the position bar the same number; the two must agree.
    pointEditor.bindToTree (unitTree, juce::jlimit (0, 3, unitTypeId - 28), unitPrefix);
    binder.bindButton (unitTree, unitPrefix + "w0", false, closeButton, true);

    closeButton.onClick = [this]
    {
        // The main panel deletes this window: not while its button is still
        // handling the click. Only this unit's window: the main panel also
        // switches the toggle off when another unit's window replaces it.
        juce::MessageManager::callAsync (
            [mainPanel =
                 juce::Component::SafePointer<Plugin_MainPanel> (findParentComponentOfClass<Plugin_MainPanel>()),
             type = unitTypeId]
            {
                // The main panel is looked up at the click and may be gone when the message
                // arrives, hence the safe pointer. The type id is a copy, so nothing here touches
                // this window.
                if (mainPanel != nullptr)
                    mainPanel->closeShaperEditor (type);
            });
    };

    addDeleteOption.bindToModel (unitTree, binder, unitPrefix + "v0");
    // Binding the switch sets its index without telling the point editor, so the stored choice is
    // handed over here. It must follow the binding.
    pointEditor.addMode = addDeleteOption.index;
}

void Shaper_AdvancedPanel::presetBarDice (bool rightClick)
{
    if (rightClick)
        pointEditor.initialise();
    else
        pointEditor.randomise();
}

std::unique_ptr<juce::XmlElement> Shaper_AdvancedPanel::createPresetElement (const juce::String& presetName)
{
    return pointEditor.createShapePresetXml (presetName);
}

bool Shaper_AdvancedPanel::applyPresetElement (const juce::ValueTree& preset)
{
    // A shaper unit preset carries its shape as a child.
    const auto shape = preset.getChildWithName (ShaperShape::treeType);
    // A preset without such a child is itself taken as the shape. The result of loadShape tells
    // the preset bar whether the shape was accepted.
    return pointEditor.loadShape (shape.isValid() ? shape : preset);
}

void Shaper_AdvancedPanel::resized()
{
    const auto W = getWidth(), H = getHeight();
    background.setBounds (0, 0, W, H);

    // The margin is 4% of the height, held to 1..18. A window of 1046 x 500 gives m = 18, aw =
    // 1010, y0 = 19 and h0 = 480.
    const auto m = juce::jlimit (1, 18, (int) (0.04f * (float) H));
    const auto aw = juce::jmax (0, W - 2 * m);
    const auto contentH = juce::jmax (0, H - 2);
    const auto top = juce::jmin (contentH, m);
    const auto y0 = 1 + top, h0 = contentH - top;

    // The right column takes 13% of the width, less a gap of half a margin: rw = 131, gap = 9, so
    // it starts at cx = 906 and is cw = 122 wide.
    const auto rw = juce::jmin (aw, (int) (0.13f * (float) aw));
    const auto gap = juce::jmin (rw, m / 2);
    const auto cx = m + aw - rw + gap, cw = rw - gap;

    const auto cb0 = juce::jmin (h0, (int) (0.28f * (float) cw));
    const auto cbh = cb0 - juce::jmin (cb0, m);
    const auto cbw = juce::jmin (cw, cbh);
    const auto inset = (int) (0.4f * (float) cbh);
    // Placed from the window's corner, not from the column: with cbh = 16 and inset = 6 the square
    // sits at (1024, 478).
    closeButton.setBounds (W - cbw - inset, H - cbh - inset, cbw, cbh);

    const auto h1 = h0 - cb0;
    const auto t = juce::jmin (h1, (int) (0.05f * (float) h1));
    const auto b = juce::jmin (h1 - t, (int) (0.18f * (float) cbh));
    presetBar.setBounds (cx, y0 + t, cw, h1 - t - b);

    const auto lw = aw - rw;
    const auto sh = juce::jmin (h0, (int) (0.06f * (float) h0));
    const auto ow = juce::jmin (lw, (int) (0.2f * (float) lw));
    const auto g = juce::jmin (lw - ow, (int) (0.4f * (float) sh));
    addDeleteOption.setBounds (m, y0 + h0 - sh, ow, sh);
    helpText.setBounds (m + ow + g, y0 + h0 - sh, lw - ow - g, sh);

    // The editor and the position bar share what the bottom row leaves. In the same example h2 =
    // 452, h3 = 442 and ph = 7, so the editor is 435 high and the bar 6, with one pixel between
    // them.
    const auto h2 = h0 - sh;
    const auto h3 = h2 - juce::jmin (h2, juce::jlimit (1, 12, (int) (0.02f * (float) H)));
    const auto ph = juce::jmin (h3, juce::jmax (5, (int) (0.015f * (float) h3)) + 1);
    const auto one = juce::jmin (1, ph);
    // The bar is inset by s on both sides, taken from the editor's height and not its width: 435
    // gives 13.
    const auto s = juce::jmax (2, (int) (0.031f * (float) (h3 - ph)));
    positionBar.setBounds (m + s, y0 + h3 - ph + one, juce::jmax (0, lw - 2 * s), juce::jmax (0, ph - one));
    pointEditor.setBounds (m, y0, lw, h3 - ph);
}
