/*
 * Gives every effect unit panel its header buttons, its drop rule and its preset access. The panel
 * changes nothing in the rack by itself: it looks up its parents for the surrounding
 * FX_CenterContent or FX_MainPanel and hands over its type id, so closing, moving or minimising
 * does nothing to the rack while the panel sits outside one. A drag arrives as text, is turned
 * into a type id, and is then checked against the panel it came from.
 */
#include "gui/editor/racks/FX_UnitPanelBase.h"

#include "gui/editor/racks/FX_MainPanel.h"
#include "model/UnitPresetTree.h"

// prefixTable is declared before prefix in the class, so it already exists when prefix is read
// from it; that member order must stay.
FX_UnitPanelBase::FX_UnitPanelBase (int type, FxDataHandler& data)
    : typeId (type), prefix (prefixTable->getFxPrefix (type)), fxData (data)
{
    // The list includes the panel's own type; isInterestedInUnitDrag refuses that one separately.
    for (int t = 0; t <= 42; ++t)
        acceptedDropTypes.add (t);

    labelReachesCtrlSeqBox = true;
    bodyColour = theme->getColour (37);
    excludedPresetSuffixes = { "a0", "b0", "z0", "z1" };

    modDragItem.setVisible (false);
    modDragItem.setEnabled (false);

    const auto on = theme->getColour (9), off = theme->getColour (10), textOn = theme->getColour (11),
               textOff = theme->getColour (12);
    setUpPowerButton (powerButton, "Power", on, off, textOn, textOff);
    setUpMinimizeButton (minimiseButton, "Minimize", on, off, textOn, textOff);

    powerButton.onClick = [this] { powerStateChanged(); };
    minimiseButton.onClick = [this] { minimiseClicked(); };
}

FX_UnitPanelBase::~FX_UnitPanelBase() = default;

std::unique_ptr<juce::XmlElement> FX_UnitPanelBase::createPresetTree (const juce::String& presetName)
{
    return createUnitPresetTree (unitTree, presetName);
}

void FX_UnitPanelBase::applyPresetTree (const juce::ValueTree& preset)
{
    applyUnitPresetTree (unitTree, prefix, preset, excludedPresetSuffixes);
}

int FX_UnitPanelBase::typeOfUnitDrag (const juce::String& description)
{
    // Requiring a leading digit keeps text without a number from being read as type 0.
    if (! description.endsWith ("_panel") || ! juce::CharacterFunctions::isDigit (description[0]))
        return -1;

    return description.getIntValue();
}

FX_CenterContent* FX_UnitPanelBase::findContent() const
{
    return findParentComponentOfClass<FX_CenterContent>();
}

bool FX_UnitPanelBase::isInterestedInUnitDrag (const SourceDetails& details)
{
    const auto type = typeOfUnitDrag (details.description.toString());

    if (type < 0 || type == typeId || ! acceptedDropTypes.contains (type))
        return false;

    // A description alone is not enough: a modulator header carries the same
    // form, and its number would name an unrelated effect unit.
    auto* source = dynamic_cast<FX_UnitPanelBase*> (details.sourceComponent.get());
    auto* content = findContent();

    return source != nullptr && content != nullptr && source->getTypeId() == type && source->findContent() == content;
}

void FX_UnitPanelBase::unitDropped (const SourceDetails& details)
{
    // The full test runs again here, so moveUnit only gets a type whose panel sits in the same
    // content.
    if (! isInterestedInUnitDrag (details))
        return;

    if (auto* content = findContent())
        content->moveUnit (typeOfUnitDrag (details.description.toString()), typeId);
}

void FX_UnitPanelBase::closeUnit()
{
    if (auto* content = findContent())
        content->removeUnit (typeId);
}

void FX_UnitPanelBase::minimiseClicked()
{
    if (auto* frame = findParentComponentOfClass<FX_MainPanel>())
    {
        // The layout comes before the scroll, since the unit's width and place change with its
        // minimised state.
        frame->resized();
        frame->scrollToUnit (typeId);
    }

    if (auto* content = findContent())
        content->startTimer (FX_CenterContent::writeOrderTimer, 50);
}
