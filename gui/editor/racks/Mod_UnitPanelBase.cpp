/*
 * Passes a modulator panel's header actions on to the rack: minimising, reordering by drag and
 * closing. The rack is looked up among the parent components at the moment of each action, so a
 * panel that sits in none does nothing. Presets are read from and applied to unitTree, which a
 * derived panel has to fill when it is bound.
 */
#include "gui/editor/racks/Mod_UnitPanelBase.h"

#include "gui/editor/racks/Mod_MainPanel.h"
#include "model/UnitPresetTree.h"

namespace
{
    // Every modulator type that has a panel.
    juce::Array<int> modulatorTypesWithPanels()
    {
        juce::Array<int> types;

        for (int i = 0; i < 8; ++i)
            types.add (i);

        // Together the loops give 0 to 19, 24 to 35, 40, 41 and 48 to 55, so a drag naming 20 to
        // 23, 36 to 39 or 42 to 47 is refused.
        for (int i = 0; i < 4; ++i)
            types.addArray (juce::Array<int> { 8 + i, 12 + i, 16 + i, 24 + i, 28 + i, 32 + i, 48 + i, 52 + i });

        for (int i = 0; i < 2; ++i)
            types.add (40 + i);

        return types;
    }
}

Mod_UnitPanelBase::Mod_UnitPanelBase (int type, ModDataHandler* modelToUse)
    : typeId (type), acceptedDropTypes (modulatorTypesWithPanels()), model (modelToUse)
{
    const auto on = theme->getColour (9), off = theme->getColour (10), textOn = theme->getColour (11),
               textOff = theme->getColour (12);
    setUpPowerButton (powerButton, "Power", on, off, textOn, textOff);
    setUpMinimizeButton (minimiseButton, "Minimize", on, off, textOn, textOff);

    powerButton.onClick = [this] { powerStateChanged(); };
    minimiseButton.onClick = [this] { minimiseClicked(); };

    excludedPresetSuffixes = { "a0", "b0", "z0", "z1" };
}

Mod_UnitPanelBase::~Mod_UnitPanelBase() = default;

int Mod_UnitPanelBase::typeOfAcceptedDrag (const juce::String& description, int ownType)
{
    if (description.getLastCharacters (6) != "_panel")
        return -1;

    // Reads the leading digits: "12_panel" gives 12, which a unit of type 12 itself refuses.
    const auto type = description.getIntValue();
    // Built on the first call and then shared. acceptedDropTypes is not consulted, so changing
    // that member does not change which drops are taken.
    static const auto accepted = modulatorTypesWithPanels();

    return accepted.contains (type) && type != ownType ? type : -1;
}

Mod_CenterContent* Mod_UnitPanelBase::findContent() const
{
    return findParentComponentOfClass<Mod_CenterContent>();
}

bool Mod_UnitPanelBase::isInterestedInUnitDrag (const SourceDetails& details)
{
    const auto type = typeOfAcceptedDrag (details.description.toString(), typeId);

    if (type < 0)
        return false;

    // The description alone is not enough: an effect unit's header carries
    // the same form, and its number would name an unrelated modulator.
    auto* source = dynamic_cast<Mod_UnitPanelBase*> (details.sourceComponent.get());
    auto* content = findContent();

    // Comparing the contents refuses a panel dragged from another rack instance, even when its
    // type fits.
    return source != nullptr && content != nullptr && source->getTypeId() == type && source->findContent() == content;
}

void Mod_UnitPanelBase::unitDropped (const SourceDetails& details)
{
    if (! isInterestedInUnitDrag (details))
        return;

    if (auto* content = findContent())
        content->moveUnit (details.description.toString().getIntValue(), typeId);
}

std::unique_ptr<juce::XmlElement> Mod_UnitPanelBase::createPresetTree (const juce::String& presetName)
{
    return createUnitPresetTree (unitTree, presetName);
}

void Mod_UnitPanelBase::applyPresetTree (const juce::ValueTree& preset)
{
    applyUnitPresetTree (unitTree, prefix, preset, excludedPresetSuffixes);
}

void Mod_UnitPanelBase::closeUnit()
{
    if (auto* content = findContent())
        content->removeUnit (typeId, true);
}

void Mod_UnitPanelBase::bindToModel (juce::ValueTree, PropertyBinder&) {}

void Mod_UnitPanelBase::minimiseClicked()
{
    // Called directly because the frame keeps its size, so no resize would trigger the new layout.
    if (auto* frame = findParentComponentOfClass<Mod_MainPanel>())
        frame->resized();

    // Another click within the 50 ms restarts the countdown, so the order waits for the last one.
    if (auto* content = findContent())
        content->startTimer (Mod_CenterContent::writeOrderTimer, 50);
}
