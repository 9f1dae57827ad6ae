#include "model/FxDataHandler.h"
#include "model/DefaultFill.h"


#include <algorithm>
#include <type_traits>
#include <utility>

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

    const auto name = readName (property.toString());

    if (name.kind == 'Z')
    {
        applyRackProperty (name, unitControlValue (tree, property));
        return;
    }

    // The filter section's unit keeps only its CTRL SEQ track here ("A0_0");
    // its other settings live in the filter section's own tree.
    if (name.form == StoredName::Form::filterUnit)
    {
        if (name.isFilterUnitTrack())
            filterSectionTrack = toInt (unitControlValue (tree, property));
        return;
    }

    const auto type = effectType (name);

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

void FxDataHandler::applyRackProperty (const StoredName& name, float value)
{
    switch (name.letter)
    {
        case 'a': rackOn = toBool (value); break;
        case 'b': parseRackOrder(); break;
        default: break;
    }
}

StoredName FxDataHandler::readName (const juce::String& propertyName) noexcept
{
    return StoredName::read (StoredName::Area::effectRack, propertyName);
}

int FxDataHandler::effectTypeOfProperty (const juce::String& propertyName) noexcept
{
    return effectType (readName (propertyName));
}

int FxDataHandler::effectType (const StoredName& name) noexcept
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

    const auto letter = name.kind;
    const auto digit = name.unit;

    if (letter == 'E' && digit == 5)
        return ringModType;

    for (const auto& family : families)
        if (family.letter == letter)
            return checkedIndex (digit, family.numUnits).has_value() ? family.firstType + digit : -1;

    return -1;
}

void FxDataHandler::applyUnitProperty (int type, const StoredName& name, float rawValue)
{
    // Whatever the tree holds, the record only ever sees a finite value in
    // its field's range.
    visitRecord (type,
                 [this, &name, rawValue] (auto member)
                 {
                     auto& record = this->*member;
                     record.fields().apply (record, name, rawValue);
                 });
}

const FieldSpec* FxDataHandler::findUnitField (int type, const StoredName& name) noexcept
{
    if (type == filterSectionType)
    {
        static constexpr auto headerRows = FxRecordHeader::headerRows<FxRecordHeader>();
        return FieldTable<FxRecordHeader> (headerRows).find (name);
    }

    const FieldSpec* found = nullptr;
    visitRecord (type,
                 [&] (auto member)
                 {
                     using Record = std::remove_reference_t<decltype (std::declval<FxDataHandler&>().*member)>;
                     found = Record::fields().find (name);
                 });

    return found;
}

const FieldSpec* FxDataHandler::findUnitField (int type, const juce::String& propertyName) noexcept
{
    return findUnitField (type, readName (propertyName));
}

float FxDataHandler::limitUnitProperty (int type, const juce::String& propertyName, float value) noexcept
{
    const auto name = readName (propertyName);
    const auto* field = findUnitField (type, name);
    return field != nullptr ? field->limit (name.digit, value) : FieldLimits::unlisted (value);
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
