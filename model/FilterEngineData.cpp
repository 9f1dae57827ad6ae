#include "model/FilterEngineData.h"
#include "model/DefaultFill.h"

#include "model/FilterFieldLimits.h"

namespace
{
    using Scheme = UnitPropertyScheme;

    void store (RelaxedAtomic<bool>& field, float value) noexcept
    {
        field = Scheme::toBool (value);
    }
    void store (RelaxedAtomic<int>& field, float value) noexcept
    {
        field = Scheme::toInt (value);
    }
    void store (RelaxedAtomic<float>& field, float value) noexcept
    {
        field = value;
    }

    // Digits 1 to 4 of a control's name are its modulation slots, so a control
    // that cannot be modulated takes its value from digit 0 only; the default
    // tree carries slot properties for some of them.
    template <typename Field> void setPlain (Field& field, const juce::String& id, float value) noexcept
    {
        if (Scheme::lastDigit (id) == 0)
            store (field, value);
    }

    // A field of a block addressed by the name's last digit; a digit beyond the
    // block (a damaged state) changes nothing.
    template <typename Block> void setIndexed (Block& block, int index, float value) noexcept
    {
        if (auto* field = Scheme::recordAt (block, index))
            store (*field, value);
    }

    void setSlot (FxModSlot& slot, const juce::String& id, float value) noexcept
    {
        FxModSlot::applyProperty (slot, id, value);
    }

    // The letters of a block of controls that repeats per band or voice, e.g.
    // drive, pan, level, Haas, mix of the three crossover bands at a..e, f..j, k..o.
    struct LetterBlock
    {
        int group;
        int member;
    };

    LetterBlock letterBlock (juce::juce_wchar letter, juce::juce_wchar firstLetter, int membersPerGroup) noexcept
    {
        const auto offset = static_cast<int> (letter - firstLetter);
        return { offset / membersPerGroup, offset % membersPerGroup };
    }

    juce::Identifier xoverFlagName (int band, int flag)
    {
        return juce::String ("A4_") + juce::String::charToString ((juce::juce_wchar) ('r' + band)) +
               juce::String (flag);
    }

    const juce::Identifier rangeLowId ("A2_w0");
    const juce::Identifier rangeHighId ("A2_x0");
} // namespace

FilterEngineData::FilterEngineData (juce::UndoManager* undoManagerToUse)
    : NqDataModelBase (undoManagerToUse)
{
    // F2 of the Dual model starts switched off, as its host parameter does.
    dualFilters[1].on = false;

    resonatorVoices[0].pitch.value = 36.0f;

    const float voicePans[] = { 0.5f, 0.25f, 0.75f, 0.0f, 1.0f };
    for (size_t v = 0; v < resonatorVoices.size(); ++v)
        resonatorVoices[v].pan.value = voicePans[v];

    for (size_t k = 0; k < vowelBlocks.size(); ++k)
        vowelBlocks[k].vowel.value = static_cast<float> (k);
}

FilterEngineData::~FilterEngineData()
{
    boundTree.removeListener (this);
}

void FilterEngineData::bindToTree (juce::ValueTree filterMainTree)
{
    boundTree.removeListener (this);

    filterTree.referTo (filterMainTree, filterMainTree.getType(), nullptr);
    boundTree = filterMainTree;
    boundTree.addListener (this);

    // The tree's defaults and a restored state are what the user sees; the
    // engines must hear the same values from the first block on.
    markChanged();

    for (int i = 0; i < boundTree.getNumProperties(); ++i)
    {
        const auto name = boundTree.getPropertyName (i);
        applyField (name.toString(), unitControlValue (boundTree, name));
    }
}

void FilterEngineData::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (! DefaultFill::isRaised())
        markChanged();
    applyField (property.toString(), unitControlValue (tree, property));
}

void FilterEngineData::handleParameterChange (const juce::String& parameterId, float rawValue)
{
    // Off the message thread a parameter moves by the host's own automation:
    // the host made that change and keeps it in its automation, so it is no
    // news for the change marker (which would otherwise tick the project
    // changed every second while automation merely plays).
    if (juce::MessageManager::existsAndIsCurrentThread())
        markChanged();

    applyField (parameterId, rawValue);
}

void FilterEngineData::applyField (const juce::String& parameterId, float rawValue)
{
    // Whatever the tree or a host holds, the engines only ever see a finite
    // value in its field's range.
    const auto value = FilterFieldLimits::apply (parameterId, rawValue);

    const auto letter = filterFieldLetter (parameterId);

    switch (filterModelDigit (parameterId))
    {
    case 0:
        applyCommon (letter, parameterId, value);
        break;
    case 1:
        applySvf (letter, parameterId, value);
        break;
    case 2:
        applyBandPass (letter, parameterId, value);
        break;
    case 3:
        applyDual (letter, parameterId, value);
        break;
    case 4:
        applyXover (letter, parameterId, value);
        break;
    case 5:
        applyFormant (letter, parameterId, value);
        break;
    case 6:
        applyResonator (letter, parameterId, value);
        break;
    case 7:
        applyResoSequencer (letter, parameterId, value);
        break;
    default:
        break;
    }
}

//==============================================================================
void FilterEngineData::applyCommon (juce::juce_wchar letter, const juce::String& id, float value)
{
    switch (letter)
    {
    case 'a':
        setPlain (sectionOn, id, value);
        break;
    case 'e':
        setPlain (filterType, id, value);
        break;
    case 'c':
        setSlot (pan, id, value);
        break;
    case 'd':
        setSlot (level, id, value);
        break;
    case 'f':
        setSlot (filterMix, id, value);
        break;
    case 'h':
        setPlain (masterInput, id, value);
        break;
    case 'i':
        setPlain (masterOutput, id, value);
        break;
    case 'j':
        setPlain (masterMix, id, value);
        break;
    default:
        break;
    }
}

void FilterEngineData::applySvf (juce::juce_wchar letter, const juce::String& id, float value)
{
    switch (letter)
    {
    case 'a':
        setSlot (svf.cutoff, id, value);
        break;
    case 'b':
        setSlot (svf.reso, id, value);
        break;
    case 'c':
        setSlot (svf.morph, id, value);
        break;
    case 'd':
        setSlot (svf.drive, id, value);
        break;
    case 'e':
        setSlot (svf.offset, id, value);
        break;
    case 'f':
        setSlot (svf.smooth, id, value);
        break;
    case 'g':
        setPlain (svf.drivePosition, id, value);
        break;
    case 'h':
        setPlain (svf.offsetRange, id, value);
        break;
    default:
        break;
    }
}

void FilterEngineData::applyBandPass (juce::juce_wchar letter, const juce::String& id, float value)
{
    auto& bp = bandPass;

    switch (letter)
    {
    case 'a':
        setPlain (bp.mode, id, value);
        break;
    case 'b':
        setSlot (bp.bp1, id, value);
        break;
    case 'c':
        setPlain (bp.bp2, id, value);
        break;
    case 'd':
        setPlain (bp.bp3, id, value);
        break;
    case 'e':
        setSlot (bp.reso, id, value);
        break;
    case 'f':
        setSlot (bp.drive, id, value);
        break;
    case 'g':
        setSlot (bp.spread, id, value);
        break;
    case 'h':
        setPlain (bp.lfoSync, id, value);
        break;
    case 'i':
        setPlain (bp.lfoSyncKind, id, value);
        break;
    case 'j':
        setSlot (bp.lfoSyncDivision, id, value);
        break;
    case 'k':
        setSlot (bp.lfoRate, id, value);
        break;
    case 'm':
        setSlot (bp.smooth, id, value);
        break;
    case 'n':
        setPlain (bp.drivePosition, id, value);
        break;
    case 'p':
        setSlot (bp.lfoDepth, id, value);
        break;
    case 'r':
        setPlain (bp.lfoShape, id, value);
        break;
    case 's':
        setSlot (bp.envAttack, id, value);
        break;
    case 't':
        setSlot (bp.envRelease, id, value);
        break;
    case 'u':
        setSlot (bp.envInputGain, id, value);
        break;
    case 'v':
        setSlot (bp.envAmount, id, value);
        break;
    case 'w':
        if (lastDigit (id) == 0)
            setRangeLow (value);
        break;
    case 'x':
        if (lastDigit (id) == 0)
            setRangeHigh (value);
        break;
    case 'y':
        setPlain (bp.lfoBipolar, id, value);
        break;
    default:
        break;
    }
}

void FilterEngineData::applyDual (juce::juce_wchar letter, const juce::String& id, float value)
{
    auto& f1 = dualFilters[0];
    auto& f2 = dualFilters[1];

    switch (letter)
    {
    case 'a':
        setPlain (f1.on, id, value);
        break;
    case 'b':
        setPlain (f1.mode, id, value);
        break;
    case 'c':
        setPlain (f1.type, id, value);
        break;
    case 's':
        setPlain (f1.poles, id, value);
        break;
    case 'd':
        setSlot (f1.cutoff, id, value);
        break;
    case 'e':
        setSlot (f1.reso, id, value);
        break;
    case 'f':
        setSlot (f1.morph, id, value);
        break;
    case 'g':
        setSlot (f1.drive, id, value);
        break;
    case 'h':
        setPlain (f2.on, id, value);
        break;
    case 'i':
        setPlain (f2.mode, id, value);
        break;
    case 'j':
        setPlain (f2.type, id, value);
        break;
    case 't':
        setPlain (f2.poles, id, value);
        break;
    case 'k':
        setSlot (f2.cutoff, id, value);
        break;
    case 'l':
        setSlot (f2.reso, id, value);
        break;
    case 'm':
        setSlot (f2.morph, id, value);
        break;
    case 'n':
        setSlot (f2.drive, id, value);
        break;
    case 'o':
        setSlot (dualOffset, id, value);
        break;
    case 'p':
        setSlot (dualSmooth, id, value);
        break;
    case 'r':
        setSlot (dualCutoffLink, id, value);
        break;
    case 'q':
        setPlain (dualRoute, id, value);
        break;
    default:
        break;
    }
}

void FilterEngineData::applyXover (juce::juce_wchar letter, const juce::String& id, float value)
{
    if (letter >= 'a' && letter <= 'o')
    {
        // Five knobs per band: drive, pan, level, Haas, mix.
        const auto [band, member] = letterBlock (letter, 'a', 5);
        auto& b = xoverBands[(size_t) band];
        FxModSlot* const knobs[] = { &b.drive, &b.pan, &b.level, &b.haas, &b.mix };
        setSlot (*knobs[member], id, value);
        return;
    }

    switch (letter)
    {
    case 'p':
        setPlain (xoverLowPoint, id, value);
        break;
    case 'q':
        setPlain (xoverHighPoint, id, value);
        break;
    case 'r':
        setXoverBandFlag (0, id, value);
        break;
    case 's':
        setXoverBandFlag (1, id, value);
        break;
    case 't':
        setXoverBandFlag (2, id, value);
        break;
    default:
        break;
    }
}

void FilterEngineData::applyFormant (juce::juce_wchar letter, const juce::String& id, float value)
{
    const auto digit = lastDigit (id);

    if (letter >= 'a' && letter <= 'h')
    {
        // The vowels of the four blocks at a..d, their morphs at e..h.
        const auto [kind, block] = letterBlock (letter, 'a', 4);
        auto& vb = vowelBlocks[(size_t) block];
        setSlot (kind == 0 ? vb.vowel : vb.morph, id, value);
        return;
    }

    if (letter >= 'q' && letter <= 't')
    {
        // The three vowels that block (letter - q) blends, by digit.
        setIndexed (vowelBlocks[(size_t) (letter - 'q')].morphVowels, digit, value);
        return;
    }

    switch (letter)
    {
    case 'p':
        if (auto* vb = recordAt (vowelBlocks, digit))
            store (vb->morphModeOn, value);
        break;
    case 'u':
        if (auto* vb = recordAt (vowelBlocks, digit))
            store (vb->voiceType, value);
        break;
    case 'i':
        setSlot (formantX, id, value);
        break;
    case 'j':
        setSlot (formantY, id, value);
        break;
    case 'n':
        setSlot (formantQ, id, value);
        break;
    case 'o':
        setSlot (formantSmoothing, id, value);
        break;
    case 'y':
        setSlot (formantGain, id, value);
        break;
    case 'v':
        if (digit == 0)
            store (rotaryOn, value);
        else if (digit == 1)
            store (rotaryDirection, value);
        else if (digit == 2)
            store (rotaryPhaseStart, value);
        break;
    case 'w':
        setPlain (rotarySync, id, value);
        break;
    case 'x':
        setPlain (rotarySyncKind, id, value);
        break;
    case 'l':
        setSlot (rotarySyncSpeed, id, value);
        break;
    case 'k':
        setSlot (rotaryFreeSpeed, id, value);
        break;
    case 'm':
        setSlot (rotaryWidth, id, value);
        break;
    default:
        break;
    }
}

void FilterEngineData::applyResonator (juce::juce_wchar letter, const juce::String& id, float value)
{
    if (letter >= 'b' && letter <= 'u')
    {
        // Four knobs per voice: pitch, fine, pan, gain.
        const auto [voice, member] = letterBlock (letter, 'b', 4);
        auto& v = resonatorVoices[(size_t) voice];
        FxModSlot* const knobs[] = { &v.pitch, &v.fine, &v.pan, &v.gain };
        setSlot (*knobs[member], id, value);
        return;
    }

    const auto digit = lastDigit (id);

    switch (letter)
    {
    case 'a':
        if (auto* v = recordAt (resonatorVoices, digit))
            store (v->on, value);
        break;
    case 'v':
        if (digit == 0)
            store (resonatorInputFilterOn, value);
        else if (digit == 1)
            store (resonatorInputFilterType, value);
        break;
    case 'w':
        setSlot (resonatorInputCutoff, id, value);
        break;
    case 'z':
        setSlot (resonatorGain, id, value);
        break;
    case 'x':
        setSlot (resonatorDecay, id, value);
        break;
    case 'y':
        setSlot (resonatorColor, id, value);
        break;
    default:
        break;
    }
}

void FilterEngineData::applyResoSequencer (juce::juce_wchar letter, const juce::String& id, float value)
{
    const auto digit = lastDigit (id);

    switch (letter)
    {
    case 'a':
        setPlain (resoSeqOn, id, value);
        break;
    case 'b':
        setPlain (resoSeqSize, id, value);
        break;
    case 'e':
        setPlain (resoSeqDirection, id, value);
        break;
    case 'c':
        setPlain (resoSeqSpeed, id, value);
        break;
    case 'd':
        setPlain (resoSeqClockType, id, value);
        break;
    case 'f':
        setIndexed (resoSeqSteps, digit, value);
        break;
    // Steps 10 to 15; a digit above 5 would reach past the sixteen steps.
    case 'g':
        if (digit <= 5)
            setIndexed (resoSeqSteps, 10 + digit, value);
        break;
    default:
        break;
    }
}

//==============================================================================
void FilterEngineData::setXoverBandFlag (int band, const juce::String& id, float value)
{
    const auto flag = lastDigit (id);
    auto* target = recordAt (xoverBands[(size_t) band].bandFlags, flag);

    if (target == nullptr)
        return;

    // Any positive value sets the flag; only a real switch-on excludes others.
    *target = value > 0.0f;

    if (value <= 0.5f)
        return;

    struct Exclusion
    {
        int band;
        int flag;
    };
    Exclusion exclusions[3];
    int numExclusions = 0;

    if (flag == xoverMute)
    {
        exclusions[numExclusions++] = { band, xoverSolo };
    }
    else if (flag == xoverSolo)
    {
        // One band solo at a time, and never solo and muted together.
        exclusions[numExclusions++] = { band, xoverMute };
        for (int other = 0; other < 3; ++other)
            if (other != band)
                exclusions[numExclusions++] = { other, xoverSolo };
    }

    for (int i = 0; i < numExclusions; ++i)
    {
        const auto& e = exclusions[i];
        // The tree write comes back through the listener; clearing here as
        // well keeps the handler right when no tree is bound.
        xoverBands[(size_t) e.band].bandFlags[(size_t) e.flag] = false;
        writeTreeProperty (xoverFlagName (e.band, e.flag), 0.0f);
    }
}

void FilterEngineData::setRangeLow (float value)
{
    bandPass.rangeLow = value;

    if (value > bandPass.rangeHigh.get())
    {
        bandPass.rangeHigh = value;
        // The tree must hold what the engine uses, or a reloaded state
        // would sound different from what the user heard.
        writeTreeProperty (rangeHighId, value);
    }

    bpRangeChanged.store (true, std::memory_order_release);
}

void FilterEngineData::setRangeHigh (float value)
{
    bandPass.rangeHigh = value;

    if (value < bandPass.rangeLow.get())
    {
        bandPass.rangeLow = value;
        writeTreeProperty (rangeLowId, value);
    }

    bpRangeChanged.store (true, std::memory_order_release);
}

void FilterEngineData::writeTreeProperty (const juce::Identifier& property, float value)
{
    auto tree = filterTree.getValueTree();

    if (! tree.isValid() || ! juce::MessageManager::existsAndIsCurrentThread())
        return;

    tree.setProperty (property, static_cast<double> (value), nullptr);
}
