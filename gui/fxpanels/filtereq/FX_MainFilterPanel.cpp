/*
 * Joins two stores in one rack unit: power and filter model follow host parameters, while the
 * track and the minimised state live in the unit's own tree. bindToModel() finds or creates that
 * tree, moves over values kept under the other prefix, and only then binds the controls. Power
 * changes pass through powerStateChanged(), which greys the model column and the track box.
 */
#include "gui/fxpanels/filtereq/FX_MainFilterPanel.h"

#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/editor/racks/FilterSectionUnitPresets.h"
#include "gui/editor/racks/FxUnitTypeTable.h"
#include "model/PropertyBinder.h"
#include "processor/NQVantorAudioProcessor.h"
#include "gui/widgets/FollowingAttachment.h"

FX_MainFilterPanel::FX_MainFilterPanel (int type, FxDataHandler& data)
    : FX_UnitPanelBase (type, data)
{
    const auto& entry = FxUnitTypeTable::entry (type);
    presetExtension = entry.presetExtension;

    // The unit's own tree takes the first modulator prefix ("M_A0_"): the
    // effect prefix "A0_" belongs to the filter section's parameters.
    jassert (type < UnitPrefixTable::numModPrefixes);
    // The tree's type is the prefix itself, which is how bindToModel() finds the unit again among
    // the children of the main tree.
    prefix = prefixTable->getModPrefix (type);
    unitTree = juce::ValueTree (prefix);

    panelHeightFactor = entry.widthFactor;
    accentColour = juce::Colour (unitArgb);

    addAndMakeVisible (modelSelector);
    setUpTitleLabel (titleLabel, entry.title, accentColour, theme->getColour (8), 0.85f);
    hideDeleteItem = true;
    applyUnitColour();
}

FX_MainFilterPanel::~FX_MainFilterPanel()
{
    // Ends the link to the host parameter while the button and all members still exist.
    powerAttachment.reset();
}

void FX_MainFilterPanel::adoptEarlierUnitTree (juce::ValueTree fxMainTree)
{
    const auto earlierPrefix = prefixTable->getFxPrefix (typeId);
    auto earlier = fxMainTree.getChildWithName (earlierPrefix);
    // Equal prefixes would mean the unit's own tree, which must not be removed below.
    if (! earlier.isValid() || earlierPrefix == prefix)
        return;

    // The track keeps its name, but the minimised state is renamed, from "A0_z0" to "M_A0_z0". A
    // property that is absent is not copied, so binding can still supply its default.
    if (earlier.hasProperty (trackProperty))
        unitTree.setProperty (trackProperty, earlier[trackProperty], nullptr);
    if (earlier.hasProperty (earlierPrefix + "z0"))
        unitTree.setProperty (prefix + "z0", earlier[earlierPrefix + "z0"], nullptr);

    fxMainTree.removeChild (earlier, nullptr);
}

void FX_MainFilterPanel::bindToModel (juce::ValueTree fxMainTree, PropertyBinder& binder)
{
    const auto existing = fxMainTree.getChildWithName (prefix);
    if (existing.isValid())
        unitTree = existing;
    else
        adoptEarlierUnitTree (fxMainTree);

    if (auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>())
    {
        auto& parameters = editor->getProcessor().valueTreeState;
        // The old attachment goes first: plain assignment would build the new one while the old
        // still held the same button.
        powerAttachment.reset();
        powerAttachment = std::make_unique<FollowingButtonAttachment> (parameters, "A0_a0", powerButton);
        modelSelector.attachToParameter (parameters, "A0_e0");
    }

    ctrlSeqTarget.bindToTree (unitTree, binder, trackProperty);
    binder.bindButton (unitTree, prefix + "z0", false, minimiseButton, true);

    // A tree that was found already has its parent; only a new one is appended.
    if (! existing.isValid())
        fxMainTree.appendChild (unitTree, nullptr);

    // The button is read again when the delay ends, so a state that arrives after this call still
    // reaches the greyed controls.
    powerRecheck.start (100, [this] { powerStateChanged(); });
}

void FX_MainFilterPanel::resetToDefaults()
{
    unitTree.setProperty (prefix + "a0", 1.0, nullptr);
    unitTree.setProperty (prefix + "z0", 0.0, nullptr);
    unitTree.setProperty (prefix + "b0", 0.0, nullptr);
}

void FX_MainFilterPanel::powerStateChanged()
{
    const auto on = powerButton.getToggleState();
    modelSelector.setEnabled (on);
    ctrlSeqTarget.setEnabled (on);
}

void FX_MainFilterPanel::resized()
{
    layoutFrame();
    if (isMinimised())
        return;

    const auto body = getBodyArea();
    // A body of 164 by 250 gives m = 7, W = 150, H = 236 and i = 13, so the selector becomes 124
    // wide and 210 high.
    const auto m = juce::jlimit (1, 12, (int) ((float) body.getHeight() * 0.03f));
    const auto W = juce::jmax (0, body.getWidth() - 2 * m), H = juce::jmax (0, body.getHeight() - 2 * m);
    const auto i = (int) ((float) W * 0.09f);
    modelSelector.setBounds (body.getX() + m + i, body.getY() + m + i, juce::jmax (0, W - 2 * i),
                             juce::jmax (0, H - 2 * i));
}

std::unique_ptr<juce::XmlElement> FX_MainFilterPanel::createPresetTree (const juce::String& presetName)
{
    return FilterSectionUnitPresets::create (*this, presetName);
}

void FX_MainFilterPanel::applyPresetTree (const juce::ValueTree& preset)
{
    FilterSectionUnitPresets::apply (*this, preset);
}
