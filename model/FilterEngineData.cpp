#include "model/FilterEngineData.h"
#include "model/DefaultFill.h"

namespace
{
    using D = FilterEngineData;
    using F = Fields<D>;
    using Row = FieldRow<D>;

    template <auto... steps> constexpr auto at = FieldPath<D>::to<steps...>;

    constexpr int noteKinds = 3;
    constexpr float lastSyncDivision = FieldLimits::lastShownDivision;

    juce::Identifier xoverFlagName (int band, int flag)
    {
        return juce::String ("A4_") + juce::String::charToString ((juce::juce_wchar) ('r' + band)) +
               juce::String (flag);
    }

    const juce::Identifier rangeLowId ("A2_w0");
    const juce::Identifier rangeHighId ("A2_x0");
} // namespace

// The code of the rows whose store moves other fields too.
struct FilterFieldRows
{
    static void setRangeLow (D& d, const StoredName&, float value) { d.setRangeLow (value); }
    static void setRangeHigh (D& d, const StoredName&, float value) { d.setRangeHigh (value); }

    template <int band> static void setXoverBandFlag (D& d, const StoredName& name, float value)
    {
        d.setXoverBandFlag (band, name.digit, value);
    }
};

// The tables of the model digits 0 to 7. Blocks that repeat (the Dual
// model's two filters, the crossover's bands, the formant's vowel blocks, the
// resonator's voices) are made by one function each from the block's index.
namespace
{
    using Dual = D::DualFilterFields;
    using Band = D::XoverBand;
    using Vowel = D::VowelBlock;
    using Voice = D::ResonatorVoice;
    using Bp = D::BandPassFields;

    // Section switch, model, output stage and master.
    constexpr auto common = joinRows (std::array{
        F::toggle ('a', &D::sectionOn, true),
        F::choice ('e', &D::filterType, 6, D::svfModel),
        F::knob ('c', &D::pan, 0.5f),
        F::knob ('d', &D::level, 1.0f),
        F::knob ('f', &D::filterMix, 1.0f),
        F::unit ('h', &D::masterInput, 0.5f),
        F::unit ('i', &D::masterOutput, 0.5f),
        F::unit ('j', &D::masterMix, 1.0f),
    });

    constexpr auto svf = joinRows (std::array{
        F::knob ('a', at<&D::svf, &D::SvfFields::cutoff>, 1.0f),
        F::knob ('b', at<&D::svf, &D::SvfFields::reso>, 0.0f),
        F::knob ('c', at<&D::svf, &D::SvfFields::morph>, 0.0f),
        F::knob ('d', at<&D::svf, &D::SvfFields::drive>, 0.0f),
        F::knob ('e', at<&D::svf, &D::SvfFields::offset>, 0.5f),
        F::knob ('f', at<&D::svf, &D::SvfFields::smooth>, 0.3f),
        F::choice ('g', at<&D::svf, &D::SvfFields::drivePosition>, 2, 0),
        F::choice ('h', at<&D::svf, &D::SvfFields::offsetRange>, 3, 0),
    });

    template <auto member> constexpr auto bp = at<&D::bandPass, member>;

    // Rows whose fresh value (the host parameter's default or the default
    // tree's value) differs from the record's start give that fresh value for
    // a non-finite stored one: a damaged state sounds like a fresh section.
    constexpr auto bandPass = joinRows (std::array{
        F::choice ('a', bp<&Bp::mode>, 3, 0),
        F::knob ('b', bp<&Bp::bp1>, 0.33f),
        F::unit ('c', bp<&Bp::bp2>, 0.5f),
        F::unit ('d', bp<&Bp::bp3>, 0.66f),
        F::knob ('e', bp<&Bp::reso>, 0.0f),
        F::knob ('f', bp<&Bp::drive>, 0.0f),
        F::knob ('g', bp<&Bp::spread>, 0.5f),
        F::toggle ('h', bp<&Bp::lfoSync>, false),
        F::choice ('i', bp<&Bp::lfoSyncKind>, noteKinds, 0),
        F::knobIn ('j', bp<&Bp::lfoSyncDivision>, 0.0f, lastSyncDivision, 10.0f).withFallback (11.0f),
        F::knob ('k', bp<&Bp::lfoRate>, 0.3f),
        F::knob ('m', bp<&Bp::smooth>, 0.3f),
        F::choice ('n', bp<&Bp::drivePosition>, 2, 0),
        F::knob ('p', bp<&Bp::lfoDepth>, 0.5f),
        F::openChoice ('r', bp<&Bp::lfoShape>),
        F::knob ('s', bp<&Bp::envAttack>, 0.0f),
        F::knob ('t', bp<&Bp::envRelease>, 0.3f),
        F::knob ('u', bp<&Bp::envInputGain>, 0.5f),
        F::knob ('v', bp<&Bp::envAmount>, 0.5f),
        // Each end of the range moves the other one past it, in the tree too.
        F::unit ('w', bp<&Bp::rangeLow>, 0.116784f).withFallback (0.1158f).storedByCode (&FilterFieldRows::setRangeLow),
        F::unit ('x', bp<&Bp::rangeHigh>, 0.8824f).withFallback (0.8843f).storedByCode (&FilterFieldRows::setRangeHigh),
        F::toggle ('y', bp<&Bp::lfoBipolar>, false),
    });

    // One of the Dual model's filters; letters: power, mode, type, poles,
    // cutoff, reso, morph, drive. F2 starts off, as a fresh section has it.
    template <std::size_t filter> constexpr auto dualFilter (const char (&letters)[9], bool freshPower) noexcept
    {
        return std::array{
            F::toggle (letters[0], at<&D::dualFilters, filter, &Dual::on>, freshPower),
            F::choice (letters[1], at<&D::dualFilters, filter, &Dual::mode>, 2, 0),
            F::choice (letters[2], at<&D::dualFilters, filter, &Dual::type>, 3, 0),
            F::choice (letters[3], at<&D::dualFilters, filter, &Dual::poles>, 3, 2),
            F::knob (letters[4], at<&D::dualFilters, filter, &Dual::cutoff>, 1.0f),
            F::knob (letters[5], at<&D::dualFilters, filter, &Dual::reso>, 0.0f),
            F::knob (letters[6], at<&D::dualFilters, filter, &Dual::morph>, 0.0f),
            F::knob (letters[7], at<&D::dualFilters, filter, &Dual::drive>, 0.0f),
        };
    }

    constexpr auto dual = joinRows (dualFilter<0> ("abcsdefg", true), dualFilter<1> ("hijtklmn", false),
                                    std::array{
                                        F::knob ('o', &D::dualOffset, 0.5f),
                                        F::knob ('p', &D::dualSmooth, 0.3f),
                                        F::knob ('r', &D::dualCutoffLink, 0.5f),
                                        F::choice ('q', &D::dualRoute, 2, 0),
                                    });

    // A crossover band: drive, pan, level, Haas, mix at five letters from
    // a, f, k; its mute, solo and bypass flags at r, s, t by digit. Level and
    // Haas start where a fresh section has them, at their host parameters'
    // default (0 dB, no delay).
    template <std::size_t band> constexpr auto xoverBand() noexcept
    {
        constexpr auto first = static_cast<juce::juce_wchar> ('a' + 5 * band);
        return std::array{
            F::knob (first, at<&D::xoverBands, band, &Band::drive>, 0.0f),
            F::knob (first + 1, at<&D::xoverBands, band, &Band::pan>, 0.5f),
            F::knob (first + 2, at<&D::xoverBands, band, &Band::level>, 0.5f),
            F::knob (first + 3, at<&D::xoverBands, band, &Band::haas>, 0.5f),
            F::knob (first + 4, at<&D::xoverBands, band, &Band::mix>, 1.0f),
            // Mute and solo exclude each other across the bands, in the tree too.
            F::toggle (static_cast<juce::juce_wchar> ('r' + band),
                       at<&D::xoverBands, band, &Band::bandFlags, entryOfDigit()>, false)
                .storedByCode (&FilterFieldRows::setXoverBandFlag<(int) band>),
        };
    }

    constexpr auto xover = joinRows (xoverBand<0>(), xoverBand<1>(), xoverBand<2>(),
                                     std::array{
                                         F::unit ('p', &D::xoverLowPoint, 0.333333f),
                                         F::unit ('q', &D::xoverHighPoint, 0.666666f),
                                     });

    // A vowel block: its vowel (0 A .. 4 U) at a..d, its morph at e..h, the
    // three vowels its morph mode blends at q..t by digit.
    template <std::size_t block> constexpr auto vowelBlock() noexcept
    {
        constexpr auto blend = static_cast<juce::juce_wchar> ('q' + block);
        return std::array{
            F::knobIn (static_cast<juce::juce_wchar> ('a' + block), at<&D::vowelBlocks, block, &Vowel::vowel>, 0.0f,
                       4.0f, static_cast<float> (block)),
            F::knob (static_cast<juce::juce_wchar> ('e' + block), at<&D::vowelBlocks, block, &Vowel::morph>, 0.0f),
            F::choice (blend, at<&D::vowelBlocks, block, &Vowel::morphVowels, 0>, 5, 0).atDigit (0),
            F::choice (blend, at<&D::vowelBlocks, block, &Vowel::morphVowels, 1>, 5, 1).atDigit (1),
            F::choice (blend, at<&D::vowelBlocks, block, &Vowel::morphVowels, 2>, 5, 3).atDigit (2),
        };
    }

    constexpr auto formant =
        joinRows (vowelBlock<0>(), vowelBlock<1>(), vowelBlock<2>(), vowelBlock<3>(),
                  std::array{
                      // Per block, by digit.
                      F::toggle ('p', at<&D::vowelBlocks, entryOfDigit(), &Vowel::morphModeOn>, false),
                      F::choice ('u', at<&D::vowelBlocks, entryOfDigit(), &Vowel::voiceType>, 3, 0),
                      F::knob ('i', &D::formantX, 0.5f),
                      F::knob ('j', &D::formantY, 0.5f),
                      F::knob ('n', &D::formantQ, 0.7f).withFallback (0.8f),
                      F::knob ('o', &D::formantSmoothing, 0.3f),
                      F::knob ('y', &D::formantGain, 0.5f),
                      F::toggle ('v', &D::rotaryOn, false).atDigit (0),
                      F::choice ('v', &D::rotaryDirection, 2, 0).atDigit (1),
                      F::unit ('v', &D::rotaryPhaseStart, 0.0f).atDigit (2),
                      F::toggle ('w', &D::rotarySync, false),
                      F::choice ('x', &D::rotarySyncKind, noteKinds, 0),
                      F::knobIn ('l', &D::rotarySyncSpeed, 0.0f, lastSyncDivision, 8.0f),
                      F::knob ('k', &D::rotaryFreeSpeed, 0.3f),
                      F::knob ('m', &D::rotaryWidth, 0.5f),
                  });

    // A resonator voice: pitch, fine, pan, gain at four letters from b, f,
    // j, n, r (its power is "a" with the voice's digit).
    template <std::size_t voice> constexpr auto resonatorVoice (float highestPitch, float pitch, float pan) noexcept
    {
        constexpr auto first = static_cast<juce::juce_wchar> ('b' + 4 * voice);
        return std::array{
            F::knobIn (first, at<&D::resonatorVoices, voice, &Voice::pitch>, 0.0f, highestPitch, pitch),
            F::knob (first + 1, at<&D::resonatorVoices, voice, &Voice::fine>, 0.5f),
            F::knob (first + 2, at<&D::resonatorVoices, voice, &Voice::pan>, pan),
            F::knob (first + 3, at<&D::resonatorVoices, voice, &Voice::gain>, 0.5f),
        };
    }

    constexpr auto resonator =
        joinRows (resonatorVoice<0> (72.0f, 36.0f, 0.5f), resonatorVoice<1> (48.0f, 24.0f, 0.25f),
                  resonatorVoice<2> (48.0f, 24.0f, 0.75f), resonatorVoice<3> (48.0f, 24.0f, 0.0f),
                  resonatorVoice<4> (48.0f, 24.0f, 1.0f),
                  std::array{
                      F::toggle ('a', at<&D::resonatorVoices, entryOfDigit(), &Voice::on>, true),
                      F::toggle ('v', &D::resonatorInputFilterOn, false).atDigit (0),
                      F::choice ('v', &D::resonatorInputFilterType, 3, 0).atDigit (1),
                      F::knob ('w', &D::resonatorInputCutoff, 1.0f),
                      F::knob ('z', &D::resonatorGain, 0.5f),
                      F::knob ('x', &D::resonatorDecay, 0.5f),
                      F::knob ('y', &D::resonatorColor, 0.8f),
                  });

    // The resonator's step sequencer; steps 0..9 at "f" and 10..15 at "g" by
    // digit, in semitones.
    constexpr auto resoSequencer = joinRows (std::array{
        F::toggle ('a', &D::resoSeqOn, false),
        F::choice ('b', &D::resoSeqSize, D::numResoSeqSteps, 15).withFallback (3.0f),
        F::choice ('e', &D::resoSeqDirection, 5, 0),
        F::choice ('c', &D::resoSeqSpeed, 14, 11).withFallback (8.0f),
        F::choice ('d', &D::resoSeqClockType, noteKinds, 0),
        F::number ('f', at<&D::resoSeqSteps, entryOfDigit()>, -12.0f, 12.0f, 0.0f),
        F::number ('g', at<&D::resoSeqSteps, entryOfDigit (10)>, -12.0f, 12.0f, 0.0f),
    });

    constexpr std::array<FieldTable<D>, 8> models{ { common, svf, bandPass, dual, xover, formant, resonator,
                                                     resoSequencer } };
} // namespace

FilterEngineData::FilterEngineData (juce::UndoManager* undoManagerToUse)
    : NqDataModelBase (undoManagerToUse)
{
    for (const auto& table : models)
        table.initialise (*this);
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

FieldTable<FilterEngineData> FilterEngineData::modelFields (int modelDigit) noexcept
{
    static constexpr std::array<Row, 0> none{};

    if (const auto* table = recordAt (models, modelDigit))
        return *table;

    return none;
}

StoredName FilterEngineData::readName (const juce::String& propertyName) noexcept
{
    return StoredName::read (StoredName::Area::filterSection, propertyName);
}

const FieldRow<FilterEngineData>* FilterEngineData::findField (const StoredName& name) noexcept
{
    return modelFields (name.unit).find (name);
}

const FieldRow<FilterEngineData>* FilterEngineData::findField (const juce::String& propertyName) noexcept
{
    return findField (readName (propertyName));
}

void FilterEngineData::applyField (const juce::String& parameterId, float rawValue)
{
    // A control that cannot be modulated takes its value from digit 0 only
    // (the default tree carries slot properties for some of them): the row's
    // lookup does not name the others.
    const auto name = readName (parameterId);
    const auto* row = findField (name);
    if (row == nullptr)
        return;

    // Whatever the tree or a host holds, the engines only ever see a finite
    // value in its field's range.
    row->store (*this, name, row->limit (name.digit, rawValue));
}

//==============================================================================
void FilterEngineData::setXoverBandFlag (int band, int flag, float value)
{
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
