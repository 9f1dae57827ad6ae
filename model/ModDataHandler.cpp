#include "model/ModDataHandler.h"
#include "model/DefaultFill.h"

#include "model/ShaperShapeTree.h"
#include "model/UnitHeaderRows.h"

#include "shared/ModSourceId.h"

#include <algorithm>
#include <limits>

namespace
{
    const juce::Identifier moduleListId ("M_Z0_b0");
    const juce::Identifier editorTreeType ("editorvt");

    // The leading decimal integer of a module-list token (0 when it does not
    // start with one), limited rather than overflowing for absurdly long digit
    // runs from a damaged state.
    juce::int64 leadingInteger (const juce::String& token) noexcept
    {
        auto text = token.getCharPointer();
        const bool negative = *text == '-';

        if (*text == '-' || *text == '+')
            ++text;

        constexpr juce::int64 limit = std::numeric_limits<int>::max();
        juce::int64 result = 0;

        for (; text.isDigit(); ++text)
            result = std::min (limit, result * 10 + (*text - '0'));

        return negative ? -result : result;
    }
} // namespace

ModDataHandler::ModDataHandler (juce::UndoManager* undoManagerToUse)
    : NqDataModelBase (undoManagerToUse)
{
    for (int i = 0; i < numShaperUnits; ++i)
    {
        auto& record = shaperUnits[static_cast<size_t> (i)];
        const auto& prefix = shaperPrefixes[static_cast<size_t> (i)];
        record.positionStem = prefix + "s_x";
        record.levelStem = prefix + "s_y";
        record.curvatureStem = prefix + "s_c";
    }
}

ModDataHandler::~ModDataHandler()
{
    // Nothing may call the listener while the members go away.
    modTree.getValueTree().removeListener (this);
}

void ModDataHandler::bindToTree (juce::ValueTree modMainTree)
{
    // Listeners belong to a ValueTree object, not to the shared tree behind
    // it, so the handler listens through the reference it keeps.
    modTree.getValueTree().removeListener (this);
    modTree.referTo (modMainTree, modMainTree.getType(), nullptr);
    modTree.getValueTree().addListener (this);
}

//==============================================================================
namespace
{
    // Limits the value by the row of the name's letter and stores it in the
    // record of the name's unit digit; returns that record, or nullptr when
    // nothing was stored (a digit beyond the records, or a name no row takes).
    template <typename Records> auto* applyToUnit (Records& records, const StoredName& name, float rawValue) noexcept
    {
        auto* record = UnitPropertyScheme::recordAt (records, name.unit);

        if (record != nullptr && ! record->fields().apply (*record, name, rawValue))
            record = nullptr;

        return record;
    }

    template <typename Record> const FieldSpec* rowOf (juce::juce_wchar letter, int digit) noexcept
    {
        return Record::fields().find (letter, digit);
    }

    // The rack's own switch (modulation on, "M_Z0_a0") is its only stored
    // number the handler reads; the module list ("M_Z0_b0") is a text it
    // parses. A track under the rack's prefix is named like every unit's.
    // Each kind letter's rows and the handler's applier for it.
    struct KindRows
    {
        juce::juce_wchar kind;
        const FieldSpec* (*find) (juce::juce_wchar letter, int digit) noexcept;
        void (ModDataHandler::*apply) (const StoredName& name, float value);
    };

    using H = ModDataHandler;

    const KindRows kindRows[] = {
        { 'A', rowOf<LfoUnitRecord>, &H::applyLfoProperty },
        { 'B', rowOf<RndUnitRecord>, &H::applyRndProperty },
        { 'C', rowOf<EnvfUnitRecord>, &H::applyEnvfProperty },
        { 'D', rowOf<XyUnitRecord>, &H::applyXyProperty },
        { 'E', rowOf<StepSeqUnitRecord>, &H::applyStepSeqProperty },
        { 'F', rowOf<ShaperUnitRecord>, &H::applyShaperProperty },
        { 'G', rowOf<TwodLfoUnitRecord>, &H::applyTwodLfoProperty },
        { 'H', rowOf<MacroRecord>, &H::applyMacroProperty },
        { 'I', rowOf<GateSeqUnitRecord>, &H::applyGateSeqProperty },
        { 'J', rowOf<MathUnitRecord>, &H::applyMathProperty },
        { 'Z', UnitHeaderRows::rackRow, &H::applyRackProperty },
    };

    const KindRows* kindRowsOf (juce::juce_wchar kind) noexcept
    {
        for (const auto& rows : kindRows)
            if (rows.kind == kind)
                return &rows;

        return nullptr;
    }
} // namespace

const FieldSpec* ModDataHandler::findField (const StoredName& name) noexcept
{
    const auto* rows = kindRowsOf (name.kind);
    return rows != nullptr ? rows->find (name.letter, name.digit) : nullptr;
}

const FieldSpec* ModDataHandler::findField (const juce::String& name) noexcept
{
    return findField (readName (name));
}

float ModDataHandler::limitProperty (const juce::String& propertyName, float value) noexcept
{
    const auto name = readName (propertyName);
    const auto* field = findField (name);
    return field != nullptr ? field->limit (name.digit, value) : FieldLimits::unlisted (value);
}

StoredName ModDataHandler::readName (const juce::String& name) noexcept
{
    return StoredName::read (StoredName::Area::modulationRack, name);
}

void ModDataHandler::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (! DefaultFill::isRaised())
        markChanged();

    const auto name = readName (property.toString());
    const auto value = unitControlValue (tree, property);

    // Each applier limits the value by its record's rows, so whatever the
    // tree holds, the records only ever see a finite value in its field's range.
    if (const auto* rows = kindRowsOf (name.kind))
        (this->*rows->apply) (name, value);
}

//==============================================================================
// Each applier finds the unit's record by the unit digit (ignoring an index
// beyond the records) and stores the value in the field of the suffix letter.

void ModDataHandler::noteBipolarSwitch (const StoredName& name, juce::juce_wchar bipolarLetter) noexcept
{
    if (name.letter == bipolarLetter)
        sourceStateChanged.store (true, std::memory_order_release);
}

void ModDataHandler::applyLfoProperty (const StoredName& name, float value) noexcept
{
    if (applyToUnit (lfoUnits, name, value) != nullptr)
        noteBipolarSwitch (name, 'c');
}

void ModDataHandler::applyRndProperty (const StoredName& name, float value) noexcept
{
    if (applyToUnit (rndUnits, name, value) != nullptr)
        noteBipolarSwitch (name, 'c');
}

void ModDataHandler::applyEnvfProperty (const StoredName& name, float value) noexcept
{
    applyToUnit (envfUnits, name, value);
}

void ModDataHandler::applyXyProperty (const StoredName& name, float value) noexcept
{
    applyToUnit (xyUnits, name, value);
}

void ModDataHandler::applyStepSeqProperty (const StoredName& name, float value) noexcept
{
    auto* r = applyToUnit (stepSeqUnits, name, value);
    if (r == nullptr)
        return;

    noteBipolarSwitch (name, 'c');

    const auto suffix = name.letter;

    // The play range never inverts: moving one end past the other drags it along.
    if (suffix == 'd' && r->endStep < r->startStep)
        r->endStep = r->startStep.get();
    else if (suffix == 'e' && r->startStep > r->endStep)
        r->startStep = r->endStep.get();
}

void ModDataHandler::applyShaperProperty (const StoredName& name, float value) noexcept
{
    if (applyToUnit (shaperUnits, name, value) != nullptr)
        noteBipolarSwitch (name, 'c');
}

void ModDataHandler::applyTwodLfoProperty (const StoredName& name, float value) noexcept
{
    applyToUnit (twodLfoUnits, name, value);
}

void ModDataHandler::applyMacroProperty (const juce::String& name, float value) noexcept
{
    applyMacroProperty (readName (name), value);
}

void ModDataHandler::applyMacroProperty (const StoredName& name, float value) noexcept
{
    // Host parameters reach this without the tree listener; the rows limit
    // the value on both roads.
    if (applyToUnit (macros, name, value) == nullptr)
        return;

    noteBipolarSwitch (name, 'd');

    if (name.letter == 'y')
        moduleListChanged.store (true, std::memory_order_release);
}

void ModDataHandler::applyGateSeqProperty (const StoredName& name, float value) noexcept
{
    applyToUnit (gateSeqUnits, name, value);
}

void ModDataHandler::applyMathProperty (const StoredName& name, float value) noexcept
{
    applyToUnit (mathUnits, name, value);
}

void ModDataHandler::applyRackProperty (const StoredName& name, float value)
{
    const auto letter = name.letter;

    if (letter == 'a')
    {
        modulationOn = toBool (UnitHeaderRows::power.limit (0, value));
    }
    else if (letter == 'b')
    {
        moduleListCache = modTree.getValueTree().getProperty (moduleListId).toString();
        parseModuleList();
    }
}

//==============================================================================
void ModDataHandler::parseModuleList()
{
    std::vector<int> listed;

    if (moduleListCache.isNotEmpty())
    {
        // The first four characters are the "MOD:" tag and are not looked at.
        const auto tokens = juce::StringArray::fromTokens (moduleListCache.substring (4), " \n\r\t", {});

        for (const auto& token : tokens)
        {
            if (token.isEmpty())
                continue;

            const auto n = leadingInteger (token);
            const auto type = static_cast<int> (n / 10 - 1);

            // The minimised flag (n mod 10) belongs to the rack panel. Types
            // beyond the last source come only from damaged states and name no
            // unit; -1 (a token below 10) is kept, it names no engine either.
            if (type < -1 || type >= ModSourceId::numSources)
                continue;

            if (std::find (listed.begin(), listed.end(), type) == listed.end())
                listed.push_back (type);
        }
    }

    wantedModules = listed;

    // The engine's copy is complete before the flag that tells it to look.
    auto& engineList = engineModules.writeSlot();
    engineList.size = 0;
    for (auto type : wantedModules)
        engineList.types[static_cast<size_t> (engineList.size++)] = type;
    engineModules.publish();

    rebuildPending.store (true, std::memory_order_release);
    moduleListChanged.store (true, std::memory_order_release);
    publishHook.published();
}

bool ModDataHandler::takeRebuildRequest() noexcept
{
    // Clearing before taking the list means a list published meanwhile raises
    // the flag again and is picked up at the next block, never lost. The
    // plain load first spares the audio thread a locked exchange in every
    // block where nothing was published.
    if (! rebuildPending.load (std::memory_order_relaxed) ||
        ! rebuildPending.exchange (false, std::memory_order_acq_rel))
        return false;

    engineModules.takeLatest();
    return true;
}

//==============================================================================
void ModDataHandler::applyAllProperties (const juce::ValueTree& tree)
{
    auto target = tree;

    for (int i = 0; i < target.getNumProperties(); ++i)
        valueTreePropertyChanged (target, target.getPropertyName (i));

    for (const auto& child : tree)
        applyAllProperties (child);
}

void ModDataHandler::loadShaperCurves (const juce::ValueTree& modMain)
{
    for (int i = 0; i < numShaperUnits; ++i)
    {
        const auto unitTree = modMain.getChildWithName (shaperPrefixes[static_cast<size_t> (i)]);
        if (! unitTree.isValid())
            continue;

        auto& record = shaperUnits[static_cast<size_t> (i)];
        const auto editorTree = unitTree.getChildWithName (editorTreeType);

        if (editorTree.isValid())
            loadShaperPoints (record, editorTree);
        else
            resetShaperPoints (record);
    }
}

void ModDataHandler::loadShaperPoints (ShaperUnitRecord& record, const juce::ValueTree& editorTree)
{
    const auto points = readShaperTree (editorTree, record.positionStem, record.levelStem, record.curvatureStem);

    if (points.empty())
        resetShaperPoints (record);
    else
        record.setPoints (points);
}

void ModDataHandler::resetShaperPoints (ShaperUnitRecord& record)
{
    record.resetPoints();
}
