/*
 * Frames the filter section: a header with power, type row and mix box over a tabbed area of six
 * model pages, with pan and level to its right. The type row's index picks the page:
 * showFilterType() turns to its tab, then lets that page connect its slots and refresh. The power
 * button's state is passed on by applyPowerState(). Settings are attached to host parameters,
 * while a preset tree enters through bindFilterPanels(), which selects the type and hands each
 * model's child to its page.
 */
#include "gui/filterpanels/Filter_MainPanel.h"
#include "gui/widgets/TiledCachedImage.h"

#include "gui/filterpanels/FilterPageStyle.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/widgets/FollowingAttachment.h"

#include <cmath>

namespace
{
    // The drag feel every knob of the section shares: velocity mode with the
    // usual keys to switch it.
    void setSectionDragFeel (juce::Slider& slider, double offset)
    {
        // In velocity mode the offset raises the response to slow drags, so that small movements
        // still change the value. Holding any one of ctrl, alt or command swaps between velocity
        // and absolute dragging.
        slider.setVelocityModeParameters (1.0, 1, offset, true, juce::ModifierKeys::ctrlAltCommandModifiers);
    }

    // Returns the drawable it was given, so resized() can set up a piece and take its address in
    // one expression. The transform is cleared because the path is already in the panel's
    // coordinates.
    juce::DrawablePath& fillPath (juce::DrawablePath& drawable, const juce::Path& path, juce::Colour colour)
    {
        drawable.setPath (path);
        drawable.setFill (juce::FillType (colour));
        drawable.setTransform ({});
        return drawable;
    }
} // namespace

//==============================================================================
Filter_MainBgPanel::Filter_MainBgPanel (juce::Colour background)
    : backgroundColour (background)
{
    addAndMakeVisible (composite);
    TiledCachedImage::attachTo (composite);
    composite.setInterceptsMouseClicks (false, false);
    TiledCachedImage::attachTo (*this);
    // Opaque tells JUCE to skip painting what lies behind, so paint() has to keep filling the
    // whole area and the background colour must have no transparency.
    setOpaque (true);
}

// The composite deletes whatever children it still has; the paths are ours.
Filter_MainBgPanel::~Filter_MainBgPanel()
{
    composite.removeAllChildren();
}

void Filter_MainBgPanel::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

//==============================================================================
Filter_PanLevPanel::Filter_PanLevPanel (juce::ValueTree filterMainTree)
    : tree (std::move (filterMainTree))
{
    for (auto [knob, name] : { std::pair<NqModulatableKnob*, const char*>{ &panKnob, "Pan" }, { &levelKnob, "Level" } })
    {
        addAndMakeVisible (*knob);
        auto& slider = knob->knob;
        slider.setName (name);
        FilterPageStyle::colourSectionKnob (*knob, *theme);
        knob->slotSizeFraction = 0.25f;
        // The slot size is set as a field, so the layout is run again by hand to take it in.
        knob->resized();
        slider.setLookAndFeel (&knobLook.get());
        slider.setColour (juce::Slider::rotarySliderOutlineColourId, theme->getColour (3));
        slider.setColour (juce::Slider::textBoxBackgroundColourId, theme->getColour (22));
        slider.getProperties().set ("fontface", "Medium");
        slider.getProperties().set ("fontsize", 1.4);
        setSectionDragFeel (slider, theme->knobVelocityOffset);
    }

    // Pan rests at the centre of its 0..1 range.
    panKnob.setCentreSnap (0.5, 0.01);
    panKnob.setKnobTooltip ("Controls the pan position");
    levelKnob.setKnobTooltip ("Controls the amp level");
}

Filter_PanLevPanel::~Filter_PanLevPanel()
{
    // JUCE requires that no component still uses a LookAndFeel when that is deleted, so the knobs
    // let go of it before the members are destroyed.
    panKnob.knob.setLookAndFeel (nullptr);
    levelKnob.knob.setLookAndFeel (nullptr);
}

void Filter_PanLevPanel::resized()
{
    const auto w = getWidth();
    const auto m = juce::jlimit (1, 10, (int) ((float) w * 0.055f));
    const auto h = juce::jmax (0, getHeight() - 2);
    // Two knobs of 32% of the height with a 12% gap are centred as one block. A panel 312 high
    // gives h = 310, k = 99, g = 37 and y = 38, so the level knob starts at 174.
    const auto k = (int) ((float) h * 0.32f);
    const auto g = (int) ((float) h * 0.12f);
    const auto y = 1 + (int) ((float) (h - 2 * k - g) * 0.5f);
    const auto width = juce::jmax (0, w - 2 * m);
    panKnob.setBounds (m, y, width, k);
    levelKnob.setBounds (m, y + k + g, width, k);
}

//==============================================================================
Filter_MainPanel::Filter_MainPanel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree filterMainTree,
                                    PropertyBinder& binder, FilterEngineData& filterData)
    : background (theme->getColour (1))
    , svfPage (parameters, filterMainTree, binder, filterData)
    , resoPage (parameters, filterMainTree, binder, filterData)
    , dualPage (parameters, filterMainTree, binder, filterData)
    , xoverPage (parameters, filterMainTree, binder)
    , formantPage (parameters, filterMainTree, binder, filterData)
    , resonatorPage (parameters, filterMainTree, binder, filterData)
    , panLevel (filterMainTree)
{
    addAndMakeVisible (background);
    addAndMakeVisible (typeRow);
    typeRow.attachToParameter (parameters, "A0_e0");

    addAndMakeVisible (panLevel);
    panLevel.panKnob.attachToParameter (parameters, panLevel.tree, binder, "A0_c");
    panLevel.levelKnob.attachToParameter (parameters, panLevel.tree, binder, "A0_d");

    setUpPowerButton();
    powerAttachment = std::make_unique<FollowingButtonAttachment> (parameters, "A0_a0", powerButton);
    // The button toggles itself on a click and JUCE flips the state before calling onClick, so
    // applyPowerState() already reads the new state.
    powerButton.onClick = [this] { applyPowerState(); };

    setUpMixLabel();
    setUpMixBox();
    mixBox.knob.setTooltip ("Adjusts the mix balance");
    mixBox.knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff777777));
    // Replaces the text box background chosen in setUpMixBox(), so it has to come after that call.
    mixBox.knob.setColour (juce::Slider::textBoxBackgroundColourId, theme->getColour (5));
    mixBox.knob.getProperties().set ("outline", true);
    mixBox.attachToParameter (parameters, filterMainTree, binder, "A0_f");
    // Set after attachToParameter(), so that this function stands over any text function installed
    // there; updateText() then rewrites the text already in the box.
    mixBox.knob.textFromValueFunction = [] (double value) { return mixText (value); };
    mixBox.knob.updateText();

    // The pages belong to the frame, not to the tabbed area.
    tabs.setOutline (0);
    // The names must follow the order of modelPages(), because both are read with the same index
    // below.
    const std::array<const char*, numModels> names{ "SVF", "Reso", "Dual", "Xover", "Formant", "Resonator" };
    const auto pages = modelPages();
    for (size_t i = 0; i < pages.size(); ++i)
        tabs.addTab (names[i], juce::Colours::transparentBlack, pages[i], false);
    addAndMakeVisible (tabs);

    // The attachments deliver the stored model and power on the message
    // thread; show them once they have.
    storedModelShow.start (200,
                           [this]
                           {
                               showFilterType();
                               applyPowerState();
                           });

    background.toBack();
}

Filter_MainPanel::~Filter_MainPanel()
{
    // The attachment refers to the button, so it goes while the button still exists. clearTabs()
    // at the end lets go of the pages without deleting them: they are members, and were added with
    // the tab's delete flag off.
    powerAttachment.reset();
    powerButton.setLookAndFeel (nullptr);
    mixLabel.setLookAndFeel (nullptr);
    tabs.clearTabs();
}

void Filter_MainPanel::setUpPowerButton()
{
    addAndMakeVisible (powerButton);
    powerButton.setButtonText ("power");
    powerButton.setLookAndFeel (&powerLook.get());
    powerButton.setClickingTogglesState (true);
    powerButton.setTooltip ("Toggle the filter fx on/off");
    powerButton.setColour (juce::TextButton::buttonOnColourId, theme->getColour (1));
    powerButton.setColour (juce::TextButton::buttonColourId, theme->getColour (5));
    powerButton.setColour (juce::TextButton::textColourOffId, theme->getColour (5).darker (2.0f));
    powerButton.setColour (juce::TextButton::textColourOnId, theme->getColour (3).brighter (0.5f));
    powerButton.getProperties().set ("svgname", "power");
    powerButton.getProperties().set ("scale", 0.85);
}

void Filter_MainPanel::setUpMixLabel()
{
    addAndMakeVisible (mixLabel);
    mixLabel.setLookAndFeel (&labelLook.get());
    mixLabel.setText ("Mix", juce::dontSendNotification);
    mixLabel.setJustificationType (juce::Justification::centredLeft);
    mixLabel.setEditable (false, false, false);
    mixLabel.setColour (juce::Label::backgroundColourId, theme->getColour (37));
    mixLabel.setColour (juce::Label::textColourId, juce::Colour (0xffa0a0a0));
    ComponentStyleProperties::setColour (mixLabel, "bgcolor", theme->getColour (37));
    mixLabel.getProperties().set ("fontsize", 0.75);
    mixLabel.getProperties().set ("fontface", "Medium");
}

void Filter_MainPanel::setUpMixBox()
{
    addAndMakeVisible (mixBox);
    auto& slider = mixBox.knob;
    slider.setName ("Mix");
    mixBox.setBackgroundColour (theme->getColour (5));
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffc0c0c0));
    mixBox.label.setColour (juce::Label::textColourId, juce::Colour (0xffc0c0c0));
    slider.setColour (juce::Slider::thumbColourId, theme->getColour (35).brighter (0.5f));
    mixBox.setSubKnobColour (theme->getColour (13));
    mixBox.setFontSize (1.6f);

    // A number box with its two slots to its right.
    mixBox.numberBoxLayout = true;
    mixBox.slotCount = 2;
    mixBox.slotsBeside = 1;
    mixBox.slotSizeFraction = 0.9f;
    mixBox.resized();

    slider.setLookAndFeel (&mixBox.numboxLook.get());
    slider.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    slider.setColour (juce::Slider::textBoxBackgroundColourId, theme->getColour (14).darker (0.2f));
    slider.getProperties().set ("fontface", "Medium");
    slider.getProperties().set ("fontsize", 0.75);
    setSectionDragFeel (slider, theme->knobVelocityOffset);
}

// A page's position here is its model number: xoverPage at 3 is tab 3 and case 3 in
// showFilterType(). Adding or moving a model means changing this array, the tab names, that switch
// and numModels together.
std::array<juce::Component*, Filter_MainPanel::numModels> Filter_MainPanel::modelPages() noexcept
{
    return { &svfPage, &resoPage, &dualPage, &xoverPage, &formantPage, &resonatorPage };
}

juce::String Filter_MainPanel::mixText (double value)
{
    // Rounds instead of truncating, since 0.29 * 100 comes out just below 29 in floating point and
    // a plain cast would show 28 %.
    return juce::String ((int) std::lround (value * 100.0)) + " %";
}

// Turns a stored type into a valid page index: 2.7 gives 2, 9 gives 5, -1 gives 0, and text such
// as "3" is converted by juce::var. NaN and infinity give 0. The clamp comes before the cast
// because casting a double outside the range of int is undefined.
int Filter_MainPanel::modelIndexFor (const juce::var& storedType)
{
    const auto value = (double) storedType;
    if (! std::isfinite (value))
        return 0;
    return (int) juce::jlimit (0.0, (double) (numModels - 1), value);
}

void Filter_MainPanel::resized()
{
    const auto W = juce::jmax (0, getWidth() - 2);
    const auto H = juce::jmax (0, getHeight() - 2);
    const auto T = juce::jlimit (1.0f, 8.0f, (float) H * 0.007f);

    // The frame: a rounded box with a thin lighter outline.
    const juce::Rectangle<float> frame (1.0f + T, 1.0f + T + 0.5f, juce::jmax (0.0f, (float) W - 2.0f * T),
                                        juce::jmax (0.0f, juce::jmax (0.0f, (float) H - 2.0f * T) - 1.0f));
    juce::Path box;
    box.addRoundedRectangle (frame, 2.0f);
    juce::Path outline;
    juce::PathStrokeType (0.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (outline, box);

    const auto round = [] (float v) { return juce::roundToInt (v); };
    const auto fx = round (frame.getX()), fy = round (frame.getY());
    const auto fw = round (frame.getWidth()), fh = round (frame.getHeight());
    // Whole pixels from here on, for child bounds. A panel of 1002 by 602 has T = 4.2 and a
    // rounded frame of 992 by 591 at (5, 6); the border B is 9, which leaves 974 by 573 at (14,
    // 15) inside it.
    const auto B = juce::jlimit (1, 10, (int) ((float) fh * 0.016f));
    const auto ix = fx + B, iy = fy + B;
    const auto iw = juce::jmax (0, fw - 2 * B), ih = juce::jmax (0, fh - 2 * B);

    // Header over body, with a dark line between them.
    const auto hh = (int) ((float) ih * 0.12f);
    const auto F = ih - hh;
    const auto P = juce::jlimit (1.0f, 5.0f, (float) hh * 0.06f);
    juce::Path headerLine;
    headerLine.addRectangle ((float) ix, (float) (iy + hh - 1), (float) iw, 0.75f * P);

    const auto S = (int) ((float) iw * 0.012f);
    const auto R = juce::jlimit (1, 8, (int) ((float) hh * 0.1f));
    juce::Rectangle<int> header (ix + S, iy + R, juce::jmax (0, iw - 2 * S), juce::jmax (0, hh - 2 * R));
    // Takes a strip off the bottom of the header, 12 pixels for any panel at least 86 high. With
    // the sizes above, the header shrinks from 56 to h1 = 44; the outer jmin stops the strip from
    // exceeding the header.
    header.removeFromBottom (
        juce::jmin (header.getHeight(), juce::jlimit (1, 12, (int) ((float) getHeight() * 0.14f))));
    const auto h1 = header.getHeight();

    // Each cut works on what the earlier ones left, so the order matters. Of a header 952 wide,
    // power takes 48 and the gap 22; the type row gets half of the remaining 882, and the mix
    // block 41% of the 441 after that.
    powerButton.setBounds (header.removeFromLeft (juce::jmin (header.getWidth(), (int) ((float) h1 * 1.1f))));
    header.removeFromLeft (juce::jmin (header.getWidth(), (int) ((float) h1 * 0.5f)));
    const auto r = header.getWidth();
    typeRow.setBounds (header.removeFromLeft (juce::jmin (r, (int) ((float) r * 0.5f))));

    const auto r2 = header.getWidth();
    auto mixBlock = header.removeFromRight (juce::jmin (r2, (int) ((float) r2 * 0.41f)));
    const auto b = mixBlock.getWidth();
    mixLabel.setBounds (mixBlock.removeFromLeft (juce::jmin (b, (int) ((float) b * 0.19f))));
    const auto c = mixBlock.getWidth();
    mixBox.setBounds (mixBlock.reduced ((int) ((float) c * 0.1f), (int) ((float) h1 * 0.06f)));

    // Body: the model page and, right of a dark divider, pan and level.
    const auto G = juce::jmin (F, juce::jlimit (1, 10, (int) ((float) F * 0.02f)));
    const auto by = iy + hh + G, bh = F - G;
    // The pan and level strip takes 10.5% of the inner width: 102 of 974, so it starts at x = 886
    // and the pages get the 872 to its left.
    const auto sw = juce::jmin (iw, (int) ((float) iw * 0.105f));
    const auto sx = ix + iw - sw;
    juce::Path divider;
    divider.addRectangle ((float) sx - 0.5f * P, (float) by, P, (float) bh);

    // A depth of 0 hides the tab bar, so the pages are switched through the type row alone.
    tabs.setTabBarDepth (0);
    tabs.setBounds (ix, by, iw - sw, bh);
    const auto g3 = juce::jmin (sw, (int) ((float) sw * 0.07f));
    panLevel.setBounds (sx + g3, by, sw - g3, bh);

    const auto lineColour = theme->getColour (5).darker (0.6f);
    auto& composite = background.composite;
    composite.removeAllChildren();
    // The list order is the paint order: the box has to come first, or it would cover the outline
    // and the two lines. The pieces are members, so taking them out and adding them again on each
    // resize allocates no new drawables.
    for (auto* piece : { &fillPath (background.paths[0], box, theme->getColour (5)),
                         &fillPath (background.paths[1], outline, theme->getColour (5).brighter (0.9f)),
                         &fillPath (background.paths[2], headerLine, lineColour),
                         &fillPath (background.paths[3], divider, lineColour) })
        composite.addAndMakeVisible (piece);
    background.setBounds (getLocalBounds());
    composite.setBounds (getLocalBounds());
    background.repaint();
}

// Turns to the selected page before connecting its slots and refreshing it; the other pages are
// left alone until they are selected. The tab index is clamped, while the switch takes the index
// as it is, so an index outside 0..5 shows the nearest page and connects nothing.
void Filter_MainPanel::showFilterType()
{
    const auto index = typeRow.getSelectedIndex();
    tabs.setCurrentTabIndex (juce::jlimit (0, numModels - 1, index));

    switch (index)
    {
    case 0:
        svfPage.connectModSlots();
        svfPage.refreshDisplay();
        break;
    case 1:
        resoPage.connectModulationSlots();
        resoPage.requestDisplayRefresh();
        break;
    case 2:
        dualPage.connectModulationSlots();
        dualPage.requestCurveUpdate();
        // The dual page has two filters with a power switch each, so both are brought up to date,
        // by filter index 0 and 1.
        dualPage.updatePowerDependentControls (0);
        dualPage.updatePowerDependentControls (1);
        break;
    case 3:
        xoverPage.connectModSlots();
        xoverPage.updateConnector();
        break;
    case 4:
        formantPage.connectModSlots();
        formantPage.refreshXyDisplay();
        break;
    case 5:
        resonatorPage.connectModSlots();
        break;
    default:
        break;
    }
}

// Covers all six pages and not just the visible one, so choosing another type while the power is
// off shows a page that is disabled too. The power button is left out, because a disabled button
// could not be clicked to turn the section on again.
void Filter_MainPanel::applyPowerState()
{
    const auto on = powerButton.getToggleState();
    for (auto* page : modelPages())
        page->setEnabled (on);
    for (auto* control : std::initializer_list<juce::Component*>{ &typeRow, &mixBox, &mixLabel, &panLevel })
        control->setEnabled (on);
}

void Filter_MainPanel::bindFilterPanels (const juce::ValueTree& tree)
{
    // Without this return an invalid tree would yield the default type 0 below and switch the
    // section to the first model.
    if (! tree.isValid())
        return;

    // The notification lets the button's listeners follow the new type. JUCE sends none if the
    // button is already on, so a preset of the same type causes no change here.
    typeRow.getButton (modelIndexFor (tree.getProperty ("A0_e0", 0))).setToggleState (true, juce::sendNotification);

    // A preset without a model's child leaves that page as it is.
    const auto load = [&tree] (const char* childName, auto&& apply)
    {
        const auto child = tree.getChildWithName (childName);
        if (child.isValid())
            apply (child);
    };
    load ("svf", [this] (const juce::ValueTree& child) { svfPage.applyTreeValues (child); });
    // The child names don't match the page names: "bp3" belongs to resoPage, while "reso" further
    // down belongs to resonatorPage. Exchanging them would hand each page the other model's
    // settings.
    load ("bp3", [this] (const juce::ValueTree& child) { resoPage.loadFromTree (child); });
    load ("dual", [this] (const juce::ValueTree& child) { dualPage.loadFromTree (child); });
    load ("xover", [this] (const juce::ValueTree& child) { xoverPage.applyTreeValues (child); });
    load ("formant", [this] (const juce::ValueTree& child) { formantPage.applyTreeValues (child); });
    load ("reso", [this] (const juce::ValueTree& child) { resonatorPage.loadFromTree (child); });
}

// Selects the first model, centres pan, sets level to 1 and clears the modulation of both, then
// resets all six pages, so hidden ones keep no old settings. Power and mix are not touched here.
void Filter_MainPanel::resetToDefaults()
{
    typeRow.getButton (0).setToggleState (true, juce::sendNotification);
    panLevel.panKnob.setValueAndClearModulation (0.5f);
    panLevel.levelKnob.setValueAndClearModulation (1.0f);

    svfPage.resetToDefaults();
    resoPage.resetToDefaults();
    dualPage.resetToDefaults();
    dualPage.requestCurveUpdate();
    xoverPage.resetToDefaults();
    formantPage.resetToDefaults();
    resonatorPage.resetToDefaults();
}
