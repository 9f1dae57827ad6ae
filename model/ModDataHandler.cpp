#include "model/ModDataHandler.h"
#include "model/DefaultFill.h"

#include "model/ModFieldLimits.h"
#include "model/ShaperShapeTree.h"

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
void ModDataHandler::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (! DefaultFill::isRaised())
        markChanged();

    const auto name = property.toString();
    const auto kind = kindLetter (name);

    if ((kind < 'A' || kind > 'J') && kind != 'Z')
        return;

    // Whatever the tree holds, the records only ever see a finite value in
    // its field's range.
    const auto value = ModFieldLimits::apply (name, unitControlValue (tree, property));

    switch (kind)
    {
    case 'A':
        applyLfoProperty (name, value);
        break;
    case 'B':
        applyRndProperty (name, value);
        break;
    case 'C':
        applyEnvfProperty (name, value);
        break;
    case 'D':
        applyXyProperty (name, value);
        break;
    case 'E':
        applyStepSeqProperty (name, value);
        break;
    case 'F':
        applyShaperProperty (name, value);
        break;
    case 'G':
        applyTwodLfoProperty (name, value);
        break;
    case 'H':
        applyMacroProperty (name, value);
        break;
    case 'I':
        applyGateSeqProperty (name, value);
        break;
    case 'J':
        applyMathProperty (name, value);
        break;
    case 'Z':
        applyRackProperty (name, value);
        break;
    default:
        break;
    }
}

//==============================================================================
// Each applier finds the unit's record by the unit digit (ignoring an index
// beyond the records) and stores the value in the field of the suffix letter.

void ModDataHandler::applyLfoProperty (const juce::String& name, float value) noexcept
{
    auto* r = recordAt (lfoUnits, unitIndex (name));
    if (r == nullptr)
        return;

    switch (suffixLetter (name))
    {
    case '0':
        r->ctrlSeqTrack = toInt (value);
        break;
    case 'a':
        r->power = toBool (value);
        break;
    case 'c':
        r->bipolar = toBool (value);
        sourceStateChanged.store (true, std::memory_order_release);
        break;
    case 'd':
        r->invert = toBool (value);
        break;
    case 'e':
        r->square = toBool (value);
        break;
    case 'f':
        r->saturate = toBool (value);
        break;
    case 'g':
        r->waveform = toInt (value);
        break;
    case 'h':
        r->tempoSync = toBool (value);
        break;
    case 'i':
        r->syncKind = toInt (value);
        break;
    case 'j':
        FxModSlot::applyProperty (r->syncDivision, name, value);
        break;
    case 'k':
        FxModSlot::applyProperty (r->freeRate, name, value);
        break;
    case 'l':
        FxModSlot::applyProperty (r->phase, name, value);
        break;
    case 'm':
        FxModSlot::applyProperty (r->offset, name, value);
        break;
    case 'n':
        FxModSlot::applyProperty (r->smooth, name, value);
        break;
    case 'o':
        FxModSlot::applyProperty (r->level, name, value);
        break;
    default:
        break;
    }
}

void ModDataHandler::applyRndProperty (const juce::String& name, float value) noexcept
{
    auto* r = recordAt (rndUnits, unitIndex (name));
    if (r == nullptr)
        return;

    switch (suffixLetter (name))
    {
    case '0':
        r->ctrlSeqTrack = toInt (value);
        break;
    case 'a':
        r->power = toBool (value);
        break;
    case 'c':
        r->bipolar = toBool (value);
        sourceStateChanged.store (true, std::memory_order_release);
        break;
    case 'd':
        r->glide = toBool (value);
        break;
    case 'h':
        r->tempoSync = toBool (value);
        break;
    case 'i':
        r->syncKind = toInt (value);
        break;
    case 'j':
        FxModSlot::applyProperty (r->syncDivision, name, value);
        break;
    case 'k':
        FxModSlot::applyProperty (r->freeRate, name, value);
        break;
    case 'l':
        FxModSlot::applyProperty (r->smooth, name, value);
        break;
    case 'm':
        FxModSlot::applyProperty (r->level, name, value);
        break;
    default:
        break;
    }
}

void ModDataHandler::applyEnvfProperty (const juce::String& name, float value) noexcept
{
    auto* r = recordAt (envfUnits, unitIndex (name));
    if (r == nullptr)
        return;

    switch (suffixLetter (name))
    {
    case '0':
        r->ctrlSeqTrack = toInt (value);
        break;
    case 'a':
        r->power = toBool (value);
        break;
    case 'c':
        r->followSidechain = toBool (value);
        break;
    case 'd':
        FxModSlot::applyProperty (r->inputGain, name, value);
        break;
    case 'e':
        FxModSlot::applyProperty (r->rise, name, value);
        break;
    case 'f':
        FxModSlot::applyProperty (r->fall, name, value);
        break;
    case 'g':
        FxModSlot::applyProperty (r->delay, name, value);
        break;
    default:
        break;
    }
}

void ModDataHandler::applyXyProperty (const juce::String& name, float value) noexcept
{
    auto* r = recordAt (xyUnits, unitIndex (name));
    if (r == nullptr)
        return;

    switch (suffixLetter (name))
    {
    case '0':
        r->ctrlSeqTrack = toInt (value);
        break;
    case 'a':
        r->power = toBool (value);
        break;
    case 'c':
        FxModSlot::applyProperty (r->x, name, value);
        break;
    case 'd':
        FxModSlot::applyProperty (r->y, name, value);
        break;
    default:
        break;
    }
}

void ModDataHandler::applyStepSeqProperty (const juce::String& name, float value) noexcept
{
    auto* r = recordAt (stepSeqUnits, unitIndex (name));
    if (r == nullptr)
        return;

    const auto suffix = suffixLetter (name);

    switch (suffix)
    {
    case '0':
        r->ctrlSeqTrack = toInt (value);
        break;
    case 'a':
        r->power = toBool (value);
        break;
    case 'c':
        r->bipolar = toBool (value);
        sourceStateChanged.store (true, std::memory_order_release);
        break;
    case 'h':
        r->tempoSync = toBool (value);
        break;
    case 'i':
        r->syncKind = toInt (value);
        break;
    case 'j':
        FxModSlot::applyProperty (r->syncDivision, name, value);
        break;
    case 'k':
        FxModSlot::applyProperty (r->freeRate, name, value);
        break;
    case 'n':
        FxModSlot::applyProperty (r->shuffle, name, value);
        break;
    case 'f':
        FxModSlot::applyProperty (r->gate, name, value);
        break;
    case 'o':
        FxModSlot::applyProperty (r->jitter, name, value);
        break;
    case 'p':
        FxModSlot::applyProperty (r->smooth, name, value);
        break;
    case 'g':
        FxModSlot::applyProperty (r->output, name, value);
        break;

    // The play range never inverts: moving one end past the other drags it along.
    case 'd':
    {
        const auto start = toInt (value);
        r->startStep = start;
        if (r->endStep < start)
            r->endStep = start;
        break;
    }
    case 'e':
    {
        const auto end = toInt (value);
        r->endStep = end;
        if (r->startStep > end)
            r->startStep = end;
        break;
    }

    case 'l':
    case 'm':
    case 'q':
    case 'r':
    case 's':
    case 't':
        applyStepSeqTableEntry (*r, suffix, lastDigit (name), value);
        break;

    default:
        break;
    }
}

void ModDataHandler::applyStepSeqTableEntry (StepSeqUnitRecord& record, juce::juce_wchar suffix, int digit,
                                             float value) noexcept
{
    // The second letter of each pair addresses the entries from 10 on.
    const bool upperHalf = suffix == 'm' || suffix == 'r' || suffix == 't';
    const auto entry = digit + (upperHalf ? 10 : 0);

    switch (suffix)
    {
    case 'l':
    case 'm':
        if (auto* level = recordAt (record.stepLevels, entry))
            *level = value;
        break;

    case 'q':
    case 'r':
        if (auto* connection = recordAt (record.connections, entry))
            *connection = toBool (value);
        break;

    case 's':
    case 't':
        if (auto* shape = recordAt (record.stepShapes, entry))
            *shape = std::clamp (toInt (value), 0, StepSeqUnitRecord::maxStepShape);
        break;

    default:
        break;
    }
}

void ModDataHandler::applyShaperProperty (const juce::String& name, float value) noexcept
{
    auto* r = recordAt (shaperUnits, unitIndex (name));
    if (r == nullptr)
        return;

    // Point properties ("s_x1" ...) carry the letter s and change nothing here:
    // shapes arrive whole through loadShaperCurves and the shaper panels.
    switch (suffixLetter (name))
    {
    case '0':
        r->ctrlSeqTrack = toInt (value);
        break;
    case 'a':
        r->power = toBool (value);
        break;
    case 'c':
        r->bipolar = toBool (value);
        sourceStateChanged.store (true, std::memory_order_release);
        break;
    case 'h':
        r->tempoSync = toBool (value);
        break;
    case 'i':
        r->syncKind = toInt (value);
        break;
    case 'j':
        FxModSlot::applyProperty (r->syncDivision, name, value);
        break;
    case 'k':
        FxModSlot::applyProperty (r->freeRate, name, value);
        break;
    case 'f':
        FxModSlot::applyProperty (r->smooth, name, value);
        break;
    case 'g':
        FxModSlot::applyProperty (r->level, name, value);
        break;
    default:
        break;
    }
}

void ModDataHandler::applyTwodLfoProperty (const juce::String& name, float value) noexcept
{
    auto* r = recordAt (twodLfoUnits, unitIndex (name));
    if (r == nullptr)
        return;

    switch (suffixLetter (name))
    {
    case '0':
        r->ctrlSeqTrack = toInt (value);
        break;
    case 'a':
        r->power = toBool (value);
        break;
    case 's':
        r->figure = toInt (value);
        break;
    case 'h':
        r->tempoSync = toBool (value);
        break;
    case 'i':
        r->syncKind = toInt (value);
        break;
    case 'j':
        FxModSlot::applyProperty (r->syncDivision, name, value);
        break;
    case 'k':
        FxModSlot::applyProperty (r->freeRate, name, value);
        break;
    case 'l':
        FxModSlot::applyProperty (r->shape, name, value);
        break;
    case 'm':
        FxModSlot::applyProperty (r->size, name, value);
        break;
    default:
        break;
    }
}

void ModDataHandler::applyMacroProperty (const juce::String& name, float rawValue) noexcept
{
    // Host parameters reach this without the tree listener.
    const auto value = ModFieldLimits::apply (name, rawValue);

    auto* r = recordAt (macros, unitIndex (name));
    if (r == nullptr)
        return;

    // Macros keep their power under c; a0, the power of other units, means nothing here.
    switch (suffixLetter (name))
    {
    case '0':
        r->ctrlSeqTrack = toInt (value);
        break;
    case 'c':
        r->power = toBool (value);
        break;
    case 'd':
        r->bipolar = toBool (value);
        sourceStateChanged.store (true, std::memory_order_release);
        break;
    case 'h':
        r->mode = toInt (value);
        break;
    case 'e':
        FxModSlot::applyProperty (r->knob, name, value);
        break;
    case 'f':
        FxModSlot::applyProperty (r->button, name, value);
        break;
    case 'y':
        r->count = toInt (value);
        moduleListChanged.store (true, std::memory_order_release);
        break;
    default:
        break;
    }
}

void ModDataHandler::applyGateSeqProperty (const juce::String& name, float value) noexcept
{
    auto* r = recordAt (gateSeqUnits, unitIndex (name));
    if (r == nullptr)
        return;

    const auto suffix = suffixLetter (name);

    switch (suffix)
    {
    case '0':
        r->ctrlSeqTrack = toInt (value);
        break;
    case 'a':
        r->power = toBool (value);
        break;
    case 'h':
        r->tempoSync = toBool (value);
        break;
    case 'i':
        r->syncKind = toInt (value);
        break;
    case 'j':
        FxModSlot::applyProperty (r->syncDivision, name, value);
        break;
    case 'k':
        FxModSlot::applyProperty (r->freeRate, name, value);
        break;
    case 'd':
        r->direction = toInt (value);
        break;
    case 'e':
        r->reverse = toBool (value);
        break;
    case 'c':
        r->length = toInt (value);
        break;
    case 'n':
        FxModSlot::applyProperty (r->shuffle, name, value);
        break;
    case 'o':
        FxModSlot::applyProperty (r->probability, name, value);
        break;

    case 'l':
    case 'm':
        if (auto* gate = recordAt (r->gates, lastDigit (name) + (suffix == 'm' ? 10 : 0)))
            *gate = value;
        break;

    default:
        break;
    }
}

void ModDataHandler::applyMathProperty (const juce::String& name, float value) noexcept
{
    auto* r = recordAt (mathUnits, unitIndex (name));
    if (r == nullptr)
        return;

    switch (suffixLetter (name))
    {
    case '0':
        r->ctrlSeqTrack = toInt (value);
        break;
    case 'a':
        r->power = toBool (value);
        break;
    case 'c':
        r->sourceA = toInt (value);
        break;
    case 'd':
        r->sourceB = toInt (value);
        break;
    case 'e':
        r->sourceC = toInt (value);
        break;
    case 'f':
        r->operationB = toInt (value);
        break;
    case 'g':
        r->operationC = toInt (value);
        break;
    case 'i':
        r->amountA = value;
        break;
    case 'j':
        r->amountB = value;
        break;
    case 'k':
        r->amountC = value;
        break;
    case 'l':
        FxModSlot::applyProperty (r->level, name, value);
        break;
    case 'h':
        FxModSlot::applyProperty (r->smooth, name, value);
        break;
    default:
        break;
    }
}

void ModDataHandler::applyRackProperty (const juce::String& name, float value)
{
    switch (suffixLetter (name))
    {
    case 'a':
        modulationOn = toBool (value);
        break;

    case 'b':
        moduleListCache = modTree.getValueTree().getProperty (moduleListId).toString();
        parseModuleList();
        break;

    default:
        break;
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
    if (! rebuildPending.load (std::memory_order_relaxed) || ! rebuildPending.exchange (false, std::memory_order_acq_rel))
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
