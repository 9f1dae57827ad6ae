// A stored property's name, read once: which unit it belongs to, its field letter and its digit.
#pragma once

#include <juce_core/juce_core.h>

// Every tree that holds unit properties names them by character position:
// "F_C0_c0" (an effect unit: family C, unit 0, field c, digit 0), "M_A3_k2" (a
// modulator), "A1_c0" (the filter section: model 1, field c), "S_b0" (a
// control-sequencer setting), "A6_l3" (a sequencer track's probability). The
// handlers that apply a change read the characters at their places whatever
// the rest of the name holds, so a short or damaged name reads a missing or
// non-digit character as 0; the load's cleaning keeps only the names spelt in
// one of the forms below. Both read this value, so they cannot disagree.
//
// The tree a name lives in decides how it reads: "A0_a0" is the filter
// section's unit in the effect rack and a field of model 0 in the filter
// section, "A6_l0" a track probability in the sequencer and a resonator field
// in the filter section.
//
// Reading allocates nothing and takes no lock: host automation reads names on
// the audio thread.
struct StoredName
{
    enum class Area : unsigned char
    {
        effectRack,      // "fxmain" and its unit trees: "F_C0_c0", the filter section's unit "A0_0"
        modulationRack,  // "modmain" and its unit trees: "M_A0_k0", the rack's own "M_Z0_a0"
        filterSection,   // "filtermain" and the filter-section presets: "A1_c0"
        controlSequencer // "trigseq", its probability rows and its host parameters "S_b0"
    };

    // The spelling of the name as the load's cleaning sees it.
    enum class Form : unsigned char
    {
        other,            // none of the forms below (the handlers still read its characters)
        unitProperty,     // a unit's "<prefix><letter><digit>" or "<prefix>0": "F_C0_c0", "M_A0_0",
                          // the racks' own "F_Z0_b0", and in the filter section any "A<c>_<c><c>"
        filterUnit,       // in the effect rack, the filter section's unit: "A0_0" (its track),
                          // "A0_a0", or the header under its tree's prefix, "M_A0_z0"
        viewPosition,     // "viewposfactorx", a rack's scroll position
        presetName,       // "presetname" of a filter-section preset
        sequencerSetting, // "S_" and two characters: a copy of a sequencer host parameter
        sequencerState,   // "pattern" and "A6_a0", kept as stored
        trackName,        // "A6_j0" .. "A6_k5" (five characters, j or k fourth)
        trackProbability, // a name beginning "A6_l" or "A6_m": tracks 1-10 and 11-16 by the digit
        rowProbability,   // a name beginning "prob": "prob1" .. "prob16" in a probability row
        gridEntry         // a name beginning "G": an entry of a grid pattern
    };

    Area area = Area::effectRack;
    Form form = Form::other;

    // Whether a sequencer name has exactly the plug-in's spelling: a track
    // row of five characters ending in a digit, "prob" and one or two digits.
    // Every other form is exact by what it is.
    bool exact = false;

    juce::juce_wchar kind = 0;   // a rack's family or modulator letter ("F_C0_c0": 'C'), 'Z' the rack itself
    int unit = 0;                // a rack's unit digit, the filter section's model digit
    bool unitIsDigit = false;    // the unit's character is a digit (not a damaged one read as 0)
    juce::juce_wchar letter = 0; // the field letter ("F_C0_c0": 'c'); '0' for a bare track "F_C0_0"
    int digit = 0;               // the last character's digit, 0 when it is none
    int track = -1;              // of a row probability: the number after "prob", -1 when not a number

    static StoredName read (Area area, const juce::String& name) noexcept;

    // Whether the name is one of a rack's own switches: "F_Z0_a0", "M_Z0_b0".
    bool isRackSetting (juce::juce_wchar settingLetter) const noexcept
    {
        return form == Form::unitProperty && kind == 'Z' && unitIsDigit && unit == 0 && letter == settingLetter &&
               digit == 0;
    }

    // The effect rack's name of the filter section unit's control-sequencer track.
    bool isFilterUnitTrack() const noexcept { return form == Form::filterUnit && letter == '0'; }
};
