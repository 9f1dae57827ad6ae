/*
 * Gives the triggered effect panels their common trigger block, which holds either a trigger
 * button with modulation slots or a notice that a sequencer track is in control. The track
 * property of the unit's tree decides between them, and refreshDependentControls applies the
 * result after binding, track changes, power changes and enablement changes. On resize,
 * computeBands splits the body and the subclass places its controls in layOutBody, with
 * placeTriggerBlock supplying the two rectangles that setBlockPaths then draws. TrigTimeRow
 * separately adds the table rows of a time control that can run free or synced.
 */
#include "gui/fxpanels/buffertrigger/TrigFxPanel.h"

#include "gui/lookandfeel/FaceText.h"
#include "model/PropertyBinder.h"

namespace
{
    // Derived colours lighten each channel towards white, 255 - (255 - c) * k,
    // which is juce's brighter (a) with k = 1 / (1 + a).
    const juce::Colour blockColour (0xff1f1f1f);
} // namespace

const juce::String TrigFxPanel::noticeText = "Under the \ncontrol of \nCTRL SEQ";

// The subclass chooses the button's type and passes ownership in. The identity is moved from, so
// the body reads the member and not the parameter.
TrigFxPanel::TrigFxPanel (int type, FxDataHandler& data, TriggerIdentity s, std::unique_ptr<juce::TextButton> button)
    : FxKitPanel (type, data)
    , identity (std::move (s))
    , triggerButton (std::move (button))
{
    // Added first so every control lies above them.
    blockBackground.setFill (juce::FillType (blockColour));
    notice.setFill (juce::FillType (juce::Colour (0xff005bec).brighter (0.3f)));
    addAndMakeVisible (blockBackground);
    addAndMakeVisible (notice);
    notice.setInterceptsMouseClicks (false, false);
    blockBackground.setInterceptsMouseClicks (false, false);

    auto& b = *triggerButton;
    kit.setUpSyncButton (b, identity.text, {});
    b.getProperties().set ("svgname", identity.svgName);
    b.setLookAndFeel (&pauseLook.get());
    b.setColour (juce::TextButton::buttonColourId, blockColour);
    // With k = 1 / 1.3, a channel of 31 rises to about 83: 255 - 224 / 1.3.
    b.setColour (juce::TextButton::textColourOffId, blockColour.brighter (0.3f));
    b.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffd83473));
    b.setTooltip (identity.tooltip);

    addAndMakeVisible (triggerSlots);
    // The slots' icons in the lighter grey, on the block's own dark ground.
    triggerSlots.setColours (blockColour.brighter (0.2f), blockColour);
    triggerSlots.setFontSize (0.72f);

    // The listener stays attached when bindExtras later points this Value at the unit's property.
    trackValue.addListener (this);
}

TrigFxPanel::~TrigFxPanel()
{
    trackValue.removeListener (this);
}

void TrigFxPanel::styleNumberBox (juce::Slider& box)
{
    box.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::black);
    // The cast selects the byte overload of withAlpha: 26 of 255, about a tenth opaque.
    box.setColour (juce::Slider::thumbColourId, juce::Colour (0xffeae1cf).brighter (0.5f).withAlpha ((juce::uint8) 26));
    box.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffdddddd));
    box.setColour (juce::Slider::backgroundColourId, blockColour);
    box.setColour (juce::Slider::textBoxBackgroundColourId, blockColour);
    box.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff787878));
    box.getProperties().set ("outline", 1);
    box.getProperties().set ("fontsize", 0.7);
}

bool TrigFxPanel::isDrivenBySequencer() const
{
    // Tracks count from 1 here; zero or less means the unit runs free. The cast is needed because
    // the target is reached through a non-const call.
    return const_cast<TrigFxPanel*> (this)->getCtrlSeqTarget().getTrack() >= 1;
}

void TrigFxPanel::bindToModel (juce::ValueTree fxMainTree, PropertyBinder& binder)
{
    FxKitPanel::bindToModel (fxMainTree, binder);
    // Value listeners are called asynchronously, so the visibility is settled here at once instead
    // of waiting for the first callback.
    refreshDependentControls();
}

void TrigFxPanel::valueChanged (juce::Value& value)
{
    if (value.refersToSameSourceAs (trackValue))
        refreshDependentControls();
}

void TrigFxPanel::bindExtras (PropertyBinder& binder)
{
    binder.bindButton (unitTree, prefix + triggerSuffix(), false, *triggerButton, true);
    trackValue.referTo (unitTree.getPropertyAsValue (prefix + "0", nullptr));
    triggerSlots.bindToTree (unitTree, binder, prefix + identity.letter);

    // For the letter g this excludes g1 to g4. The subclass must have filled extraSlotSuffixes
    // before binding, or its slots are not excluded.
    for (int i = 1; i <= 4; ++i)
        addExcludedPresetSuffix (identity.letter + juce::String (i));
    for (const auto& suffix : extraSlotSuffixes)
        addExcludedPresetSuffix (suffix);
}

void TrigFxPanel::resetExtras()
{
    // Resets go to the tree and not to the widgets, without an undo manager. The loops cover the
    // same suffixes that bindExtras excludes, so both places must be kept in step.
    unitTree.setProperty (prefix + triggerSuffix(), false, nullptr);
    for (int i = 1; i <= 4; ++i)
        unitTree.setProperty (prefix + identity.letter + juce::String (i), 0.0, nullptr);
    for (const auto& suffix : extraSlotSuffixes)
        unitTree.setProperty (prefix + suffix, 0.0, nullptr);
}

void TrigFxPanel::powerExtras (bool on)
{
    triggerButton->setEnabled (on);
    triggerSlots.setEnabled (on);
    // Runs last because the notice also depends on the power state.
    refreshDependentControls();
}

void TrigFxPanel::refreshDependentControls()
{
    // Button and slots show exactly when no track drives the unit, even with the power off. The
    // notice needs a driving track, power and an enabled panel, so a driven unit that is switched
    // off shows neither.
    const auto free = ! isDrivenBySequencer();
    triggerButton->setVisible (free);
    triggerSlots.setVisible (free);
    notice.setVisible (! free && powerButton.getToggleState() && isEnabled());
}

void TrigFxPanel::enablementChanged()
{
    FxKitPanel::enablementChanged();
    refreshDependentControls();
}

void TrigFxPanel::resized()
{
    layoutFrame();
    if (! isMinimised())
        layOutBody (computeBands());
}

TrigFxPanel::Bands TrigFxPanel::computeBands() const
{
    auto part = [] (int length, float fraction) { return (int) ((float) length * fraction); };
    const auto body = getBodyArea();
    // For a body 220 high: margin 6, inner height 208 and an upper band l of 85. The block takes
    // 80 of that after a gap of 5, y1 lies 85 below y0 and 123 remain as rest.
    const auto c = juce::jlimit (1, 12, part (body.getHeight(), 0.03f));
    const auto g0 = juce::jmax (body.getHeight() - 2 * c, 0);
    const auto l = juce::jmin (g0, part (g0, 0.41f));

    Bands bands;
    bands.x0 = body.getX() + c;
    bands.y0 = body.getY() + c;
    bands.width = juce::jmax (body.getWidth() - 2 * c, 0);
    bands.blockHeight = l - juce::jmin (l, juce::jlimit (1, 8, part (l, 0.07f)));
    bands.y1 = bands.y0 + l;
    bands.rest = g0 - l;
    return bands;
}

std::pair<juce::Rectangle<int>, juce::Rectangle<int>> TrigFxPanel::placeTriggerBlock (juce::Rectangle<int> block,
                                                                                      float slotFraction)
{
    auto part = [] (int length, float fraction) { return (int) ((float) length * fraction); };
    const auto x = block.getX(), y = block.getY(), h = block.getHeight();
    // A block 200 wide with fraction 0.25 gives the trigger 150 and the slots 50. One pixel of the
    // slot share is left open as a seam, so slotPart starts at x + 151 and is 49 wide.
    const auto b = juce::jmin (block.getWidth(), part (block.getWidth(), slotFraction));
    const auto a = block.getWidth() - b;
    triggerButton->setBounds (x + part (a, 0.1f), y + part (h, 0.15f), juce::jmax (a - 2 * part (a, 0.1f), 0),
                              juce::jmax (h - 2 * part (h, 0.15f), 0));

    const juce::Rectangle<int> triggerPart (x, y, a, h);
    const juce::Rectangle<int> slotPart (x + a + juce::jmin (b, 1), y, b - juce::jmin (b, 1), h);
    const auto mx = juce::jmax (part (slotPart.getWidth(), 0.1f), 1), my = juce::jmax (part (h, 0.08f), 1);
    triggerSlots.setBounds (slotPart.getX() + mx, y + my, juce::jmax (slotPart.getWidth() - 2 * mx, 0),
                            juce::jmax (h - 2 * my, 0));
    return { triggerPart, slotPart };
}

void TrigFxPanel::setBlockPaths (juce::Rectangle<int> triggerPart, juce::Rectangle<int> slotPart,
                                 const juce::Array<juce::Rectangle<int>>& extras, float noticeHeight)
{
    juce::Path path;
    const auto t = triggerPart.toFloat(), s = slotPart.toFloat();
    // The trigger part is rounded only on its left corners and the slot part only on its right, so
    // the two read as one block split by the seam.
    path.addRoundedRectangle (t.getX(), t.getY(), t.getWidth(), t.getHeight(), 4.0f, 4.0f, true, false, true, false);
    path.addRoundedRectangle (s.getX(), s.getY(), s.getWidth(), s.getHeight(), 4.0f, 4.0f, false, true, false, true);
    for (const auto& r : extras)
        path.addRoundedRectangle (r.toFloat(), 2.0f);
    blockBackground.setPath (path);

    // The path is reused, so it has to be emptied first or the blocks would become part of the
    // notice.
    path.clear();
    juce::GlyphArrangement glyphs;
    // The text is turned into glyph outlines and kept as a path, centred over the trigger part
    // only; the font height comes from the caller, which scales it with the block.
    glyphs.addFittedText (makeFaceFont ("Medium", noticeHeight).boldened(), noticeText, t.getX(), t.getY(),
                          t.getWidth(), t.getHeight(), juce::Justification::centred, 1, 0.8f);
    glyphs.createPath (path);
    notice.setPath (path);
}

//==============================================================================
TrigTimeRow::TrigTimeRow (juce::StringArray names, double maxIndex)
    : divisionNames (std::move (names))
    , maxDivision (maxIndex)
{
}

void TrigTimeRow::addRows (std::vector<FxControl>& controls, const juce::String& tooltip, float freeDefault,
                           FxValueTexts::ValueText freeText, float divisionDefault)
{
    using namespace FxControls;
    controls.push_back (modKnob (freeKnob, "c", "Time", tooltip, freeDefault, freeDefault, std::move (freeText))
                            .withCaptionLabel (caption));
    // The synced knob has its own value under d but uses the modulation slots of c, so switching
    // between free and synced keeps the same modulation. Its range moves in whole steps, one per
    // division index.
    controls.push_back (sharedSlotKnob (syncedKnob, "d", "c", "Time", divisionDefault, divisionDefault,
                                        { 0.0, maxDivision, 1.0 },
                                        FxValueTexts::syncDivisionText (syncedKnob.knob, clockRow, divisionNames)));
    // Applies to the row just added, so it has to directly follow that push_back.
    controls.back().tooltip = tooltip;
    controls.push_back (FxControls::syncToggle (syncToggle, "f0", "BPM sync"));
    controls.push_back (FxControls::clockRow (clockRow, "g0"));
}
