#include "model/FxDataHandler.h"
#include "model/DefaultFill.h"

#include "model/FxFieldLimits.h"

#include <algorithm>

bool FxDataHandler::WantedTypes::contains (int type) const noexcept
{
    return std::find (begin(), end(), type) != end();
}

bool FxDataHandler::WantedTypes::operator== (const WantedTypes& other) const noexcept
{
    return std::equal (begin(), end(), other.begin(), other.end());
}

//==============================================================================
FxDataHandler::FxDataHandler (juce::UndoManager* undoManagerToUse)
    : NqDataModelBase (undoManagerToUse)
{
}

FxDataHandler::~FxDataHandler()
{
    fxTree.removeListener (this);
}

void FxDataHandler::bindToTree (juce::ValueTree fxMainTree)
{
    fxTree.removeListener (this);
    fxTree = fxMainTree;
    fxTree.addListener (this);

    // The default rack order was written before the handler listened, so it
    // is read here, on the message thread, rather than by the first block.
    parseRackOrder();
}

void FxDataHandler::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (! DefaultFill::isRaised())
        markChanged();

    const auto name = property.toString();

    if (kindLetter (name) == 'Z')
    {
        applyRackProperty (name, unitControlValue (tree, property));
        return;
    }

    // The filter section's unit keeps only its CTRL SEQ track here, under
    // exactly this name; its other settings live in the filter section's own
    // tree, and other names with "_" third ("A0_z0") are not the track.
    if (name == filterSectionTrackId)
    {
        filterSectionTrack = toInt (unitControlValue (tree, property));
        return;
    }

    const auto type = effectTypeOfProperty (name);

    if (type > filterSectionType)
        applyUnitProperty (type, name, unitControlValue (tree, property));
}

void FxDataHandler::applyAllProperties (const juce::ValueTree& tree)
{
    auto reportingTree = tree;

    for (int i = 0; i < tree.getNumProperties(); ++i)
        valueTreePropertyChanged (reportingTree, tree.getPropertyName (i));

    for (const auto& child : tree)
        applyAllProperties (child);
}

void FxDataHandler::applyRackProperty (const juce::String& propertyName, float value)
{
    switch (suffixLetter (propertyName))
    {
        case 'a': rackOn = toBool (value); break;
        case 'b': parseRackOrder(); break;
        default: break;
    }
}

int FxDataHandler::effectTypeOfProperty (const juce::String& propertyName) noexcept
{
    struct Family
    {
        juce::juce_wchar letter;
        int firstType;
        int numUnits;
    };

    // Family letter and unit digit name the effect type; the ring modulator
    // joined the drive family later and took the next free digit.
    static constexpr Family families[] = {
        { 'B', 1, 6 },  { 'C', 7, 8 },  { 'D', 15, 5 }, { 'E', 20, 5 }, { 'F', 25, 2 },
        { 'G', 27, 4 }, { 'H', 31, 3 }, { 'I', 34, 4 }, { 'J', 38, 4 },
    };
    constexpr int ringModType = 42;

    const auto letter = kindLetter (propertyName);
    const auto digit = unitIndex (propertyName);

    if (letter == 'E' && digit == 5)
        return ringModType;

    for (const auto& family : families)
        if (family.letter == letter)
            return checkedIndex (digit, family.numUnits).has_value() ? family.firstType + digit : -1;

    return -1;
}

void FxDataHandler::applyUnitProperty (int effectType, const juce::String& propertyName, float rawValue)
{
    const auto& name = propertyName;

    // Whatever the tree holds, the record only ever sees a finite value in
    // its field's range.
    const auto value = FxFieldLimits::apply (effectType, name, rawValue);

    switch (effectType)
    {
        case 1:  smpDlParams.applyProperty (name, value); break;
        case 2:  grnDlParams.applyProperty (name, value); break;
        case 3:  resoDlParams.applyProperty (name, value); break;
        case 4:  modDlParams.applyProperty (name, value); break;
        case 5:  mTapDlParams.applyProperty (name, value); break;
        case 6:  filterDlParams.applyProperty (name, value); break;
        case 7:  chorusParams.applyProperty (name, value); break;
        case 8:  triChorusParams.applyProperty (name, value); break;
        case 9:  vibratoParams.applyProperty (name, value); break;
        case 10: flangerParams.applyProperty (name, value); break;
        case 11: bbpFlangerParams.applyProperty (name, value); break;
        case 12: phaserParams.applyProperty (name, value); break;
        case 13: dualCombParams.applyProperty (name, value); break;
        case 14: trePanParams.applyProperty (name, value); break;
        case 15: biquadParams.applyProperty (name, value); break;
        case 16: ladderParams.applyProperty (name, value); break;
        case 17: threeBandEqParams.applyProperty (name, value); break;
        case 18: vowelParams.applyProperty (name, value); break;
        case 19: tiltEqParams.applyProperty (name, value); break;
        case 20: lofiParams.applyProperty (name, value); break;
        case 21: clipperParams.applyProperty (name, value); break;
        case 22: odDistParams.applyProperty (name, value); break;
        case 23: wavefolderParams.applyProperty (name, value); break;
        case 24: pulseModParams.applyProperty (name, value); break;
        case 25: pchShifterParams.applyProperty (name, value); break;
        case 26: freqShifterParams.applyProperty (name, value); break;
        case 27: compParams.applyProperty (name, value); break;
        case 28: gateParams.applyProperty (name, value); break;
        case 29: envShaperParams.applyProperty (name, value); break;
        case 30: limiterParams.applyProperty (name, value); break;
        case 31: reverbParams.applyProperty (name, value); break;
        case 32: modVerbParams.applyProperty (name, value); break;
        case 33: tremVerbParams.applyProperty (name, value); break;
        case 34: utilParams.applyProperty (name, value); break;
        case 35: haasParams.applyProperty (name, value); break;
        case 36: bassMonoParams.applyProperty (name, value); break;
        case 37: scopeParams.applyProperty (name, value); break;
        case 38: tapeStopParams.applyProperty (name, value); break;
        case 39: reverseParams.applyProperty (name, value); break;
        case 40: repeatParams.applyProperty (name, value); break;
        case 41: envTrigParams.applyProperty (name, value); break;
        case 42: ringModParams.applyProperty (name, value); break;
        default: break;
    }
}

//==============================================================================
juce::String FxDataHandler::readOrderText() const
{
    return fxTree.getProperty (juce::Identifier (orderPropertyId), juce::String()).toString();
}

void FxDataHandler::parseRackOrder()
{
    // Only the tree-changing threads get here; the lock keeps a state restore
    // on the host's thread from interleaving with an edit. The audio thread
    // never takes it.
    const juce::ScopedLock sl (parseLock);

    rackOrderCache = readOrderText();
    wantedTypes = parseRackOrderText (rackOrderCache);

    handOver.writeSlot() = wantedTypes;
    handOver.publish();
    publishHook.published();
}

FxDataHandler::WantedTypes FxDataHandler::parseRackOrderText (const juce::String& text)
{
    WantedTypes result;

    // Characters, not bytes: the three-character header ("FX:") is dropped
    // unread, whatever it holds.
    auto p = text.getCharPointer();

    for (int i = 0; i < 3 && ! p.isEmpty(); ++i)
        ++p;

    const auto isSeparator = [] (juce::juce_wchar c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };

    // Anything beyond this cannot name a type, and capping keeps absurd
    // digit runs from overflowing.
    constexpr int tokenCap = 100000;

    while (! p.isEmpty() && result.count < numUnitTypes)
    {
        // Token: optional sign, leading digits; the rest of it is ignored.
        // Each token is (type + 1) x 10 + minimised flag; the flag belongs
        // to the panels.
        bool negative = false;
        int number = 0;

        if (*p == '-' || *p == '+')
            negative = (p.getAndAdvance() == '-');

        while (! p.isEmpty() && *p >= '0' && *p <= '9')
            number = std::min (number * 10 + static_cast<int> (p.getAndAdvance() - '0'), tokenCap);

        while (! p.isEmpty() && ! isSeparator (*p))
            ++p;

        if (! p.isEmpty())
            ++p;

        // Empty, negative, malformed or unknown tokens and repeated types name
        // no unit: the rack keeps only valid types, each once.
        const auto type = (negative ? 0 : number / 10) - 1;

        if (isValidUnitType (type) && ! result.contains (type))
            result.types[static_cast<size_t> (result.count++)] = type;
    }

    return result;
}

bool FxDataHandler::takeRebuild (WantedTypes& out) noexcept
{
    if (! handOver.takeLatest())
        return false;

    out = handOver.read();
    return true;
}

bool FxDataHandler::isRebuildPending() const noexcept
{
    return handOver.hasNewValue();
}

void FxDataHandler::setTempo (float bpm) noexcept
{
    tempo = bpm;

    // Written so that a NaN tempo also falls back to the 10 bpm floor.
    tempoReciprocal = 1.0f / (bpm > 10.0f ? bpm : 10.0f);
}
