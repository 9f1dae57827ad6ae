/*
 * Builds the table that describes the host parameters: ID, name, label, range, default, text
 * function and version hint, held in parallel containers that share one row index. The constructor
 * calls buildTable, which first lays out blank rows and then fills them by explicit row number,
 * section by section. Regular groups are generated by loops whose row and ID arithmetic must stay
 * free of collisions. ParameterCopies finds its rows here by ID text, and NqParamBase's accessors
 * take the same row index. Stepped rows are also collected in a separate index list.
 */
#include "processor/PluginParameterIds.h"
#include "processor/ParamValueTexts.h"

PluginParameterIds::PluginParameterIds()
{
    buildTable();
}

// Everything is cleared before filling, so a second call would rebuild the table rather than
// append to it.
void PluginParameterIds::buildTable()
{
    using T = ParamValueTexts;

    // The fourteen entries pair with the 0 to 13 ranges of the two sequencer speed rows. Index 7
    // is "1/1", 8 is "1/2" and 11 is "1/16", so inserting an entry would shift what stored values
    // mean.
    const juce::StringArray rateNames{ "128/1", "64/1", "32/1", "16/1", "8/1",  "4/1",  "2/1",
                                       "1/1",   "1/2",  "1/4",  "1/8",  "1/16", "1/32", "1/64" };

    paramIds.clearQuick();
    paramNames.clearQuick();
    paramLabels.clearQuick();
    paramRanges.clearQuick();
    paramDefaults.clearQuick();
    versionHints.clearQuick();
    nonAutomatableIndices.clearQuick();
    discreteIndices.clearQuick();
    paramTextFunctions.assign ((size_t) numParameters, TextFunction());

    // Blank rows must exist first because rows are not written in ascending order: row 126 follows
    // row 6. JUCE's set appends when the index lies past the end, which would put such a row in
    // the wrong place.
    for (int i = 0; i < numParameters; ++i)
    {
        // An empty ID marks a row as not yet written, which the assertion in writeRow relies on.
        paramIds.add ({});
        paramNames.add ({});
        paramLabels.add ({});
        paramRanges.add ({});
        paramDefaults.add (0.0f);
        // Rows start with hint 1; the loop at the end raises 105 to 128 to 2.
        versionHints.add (1);
    }

    // A stepped row has interval 1 and whole-number bounds, so the host offers
    // only the states its text function names.
    const auto writeRow = [this] (int row, const juce::String& id, const juce::String& name, float start, float end,
                                  bool stepped, float defaultValue, TextFunction text, const juce::String& label = {})
    {
        jassert (paramIds[row].isEmpty()); // every row is written once
        paramIds.set (row, id);
        paramNames.set (row, name);
        paramLabels.set (row, label);
        // An interval of 0 means continuous in a JUCE range.
        paramRanges.set (row, { start, end, stepped ? 1.0f : 0.0f });
        paramDefaults.set (row, defaultValue);
        paramTextFunctions[(size_t) row] = std::move (text);

        // Indices are gathered in writing order, so the list is not sorted: 127 enters before 31.
        if (stepped)
            discreteIndices.add (row);
    };

    // Named constants keep the bare bool argument readable in the long run of calls below.
    constexpr bool stepped = true;
    constexpr bool continuous = false;
    const auto onOff = [] { return T::makePairText ("OFF", "ON"); };

    // Filter section common settings and master.
    writeRow (0, "A0_a0", "Filter Power", 0, 1, stepped, 1, onOff());
    // The upper bound 5 is the last index of the six model names; a change to either needs the
    // other.
    writeRow (1, "A0_e0", "Filter Type", 0, 5, stepped, 0, T::makeListText (T::filterModelNames()));
    writeRow (2, "A0_c0", "Filter Pan", 0, 1, continuous, 0.5f, T::makePanText());
    writeRow (3, "A0_d0", "Filter Level", 0, 1, continuous, 1, T::makePercentText());
    writeRow (4, "A0_f0", "Filter Mix", 0, 1, continuous, 1, T::makePercentText(), "%");
    // The default 0.5 is the centre of the decibel text, which is 0 dB; the ends are -12 and +12.
    writeRow (5, "A0_h0", "Master In", 0, 1, continuous, 0.5f, T::makeDecibelText(), "dB");
    writeRow (6, "A0_i0", "Master Out", 0, 1, continuous, 0.5f, T::makeDecibelText(), "dB");
    // Belongs to this group by ID but sits at row 126, beyond the step values, and so falls in the
    // range that gets version hint 2.
    writeRow (126, "A0_j0", "Master Mix", 0, 1, continuous, 1, T::makePercentText());

    // SVF model.
    writeRow (7, "A1_a0", "SVF Cutoff", 0, 1, continuous, 1, T::makeCutoffText(), "Hz");
    writeRow (8, "A1_b0", "SVF Reso", 0, 1, continuous, 0, T::makePercentText());
    writeRow (9, "A1_c0", "SVF Morph", 0, 1, continuous, 0, T::makePercentText());
    writeRow (10, "A1_d0", "SVF Drive", 0, 1, continuous, 0, T::makePercentText());
    writeRow (11, "A1_e0", "SVF Offset", 0, 1, continuous, 0.5f, T::makeCentredTenthsText(), "%");
    // The centred default means no offset, since 0.5 converts to 0.
    writeRow (12, "A1_f0", "SVF Smooth", 0, 1, continuous, 0.3f, T::makePercentText(), "%");
    writeRow (13, "A1_g0", "SVF Drive Pos", 0, 1, stepped, 0, T::makePairText ("Pre", "Post"));
    // Stored 0, 1 and 2 read as 1, 2 and 3 octaves through the added offset.
    writeRow (14, "A1_h0", "SVF Offset Range", 0, 2, stepped, 0, T::makeLabelledNumberText ({}, 1.0f, "Oct"));

    // "3BP" model.
    writeRow (15, "A2_a0", "Reso Mode", 0, 2, stepped, 0, T::makeLabelledNumberText ("Mode", 1.0f, {}));
    writeRow (16, "A2_b0", "Reso BP1", 0, 1, continuous, 0.33f, T::makePercentText());
    // Together with the rows on either side, the defaults 0.33, 0.5 and 0.66 spread the three
    // controls evenly around the middle.
    writeRow (17, "A2_c0", "Reso BP2", 0, 1, continuous, 0.5f, T::makePercentText());
    writeRow (18, "A2_d0", "Reso BP3", 0, 1, continuous, 0.66f, T::makePercentText());
    writeRow (19, "A2_e0", "Reso Reso", 0, 1, continuous, 0, T::makePercentText());
    writeRow (20, "A2_f0", "Reso Drive", 0, 1, continuous, 0, T::makePercentText());
    writeRow (21, "A2_g0", "Reso Spread", 0, 1, continuous, 0.5f, T::makePercentText(), "%");
    writeRow (22, "A2_m0", "Reso Smooth", 0, 1, continuous, 0.3f, T::makePercentText(), "%");
    writeRow (23, "A2_n0", "Reso Drive Pos", 0, 1, stepped, 0, T::makePairText ("Pre", "Post"));

    // Dual model: two like filters that differ only in their power default.
    struct DualFilterRows
    {
        // firstRow starts a run of seven consecutive rows; the pole row lies apart from it and
        // needs its own number.
        int firstRow, poleRow;
        const char* propertyLetters; // power, mode, type, cutoff, reso, morph, drive
        char poleLetter;
        float powerDefault;
    };

    // The first filter takes rows 24 to 30 and 127, the second 31 to 37 and 128. Their letters run
    // a to g and h to n, with s and t for the poles, because o to r belong to the shared rows 38
    // to 41. Only the first filter is on by default.
    const DualFilterRows dualFilters[] = { { 24, 127, "abcdefg", 's', 1.0f }, { 31, 128, "hijklmn", 't', 0.0f } };

    for (int f = 0; f < 2; ++f)
    {
        const auto& d = dualFilters[f];
        // Every ID in this model has the same frame, so the letter 'd' becomes "A3_d0", the first
        // filter's cutoff.
        const auto id = [] (char letter) { return juce::String ("A3_") + letter + "0"; };
        const auto name = "Dual F" + juce::String (f + 1) + " ";
        const auto* p = d.propertyLetters;

        // The offsets 0 to 6 follow the order of propertyLetters, so a row and its letter have to
        // move together.
        writeRow (d.firstRow + 0, id (p[0]), name + "PWR", 0, 1, stepped, d.powerDefault, onOff());
        writeRow (d.firstRow + 1, id (p[1]), name + "Mode", 0, 1, stepped, 0, T::makePairText ("SVF", "Ladder"));
        writeRow (d.firstRow + 2, id (p[2]), name + "Type", 0, 2, stepped, 0, T::makeTripleText ("LP", "BP", "HP"));
        // Shown as a percent, unlike the SVF cutoff, which is converted to hertz.
        writeRow (d.firstRow + 3, id (p[3]), name + "Cutoff", 0, 1, continuous, 1, T::makePercentText());
        writeRow (d.firstRow + 4, id (p[4]), name + "Reso", 0, 1, continuous, 0, T::makePercentText());
        writeRow (d.firstRow + 5, id (p[5]), name + "Morph", 0, 1, continuous, 0, T::makePercentText());
        writeRow (d.firstRow + 6, id (p[6]), name + "Drive", 0, 1, continuous, 0, T::makePercentText());
        // Stored 0 to 2 reads as 2 to 4, so the default of 2 reads as 4.
        writeRow (d.poleRow, id (d.poleLetter), name + "Pole", 0, 2, stepped, 2, T::makeOffsetNumberText (2));
    }

    writeRow (38, "A3_o0", "Dual Offset", 0, 1, continuous, 0.5f, T::makeCentredTenthsText(), "%");
    writeRow (39, "A3_p0", "Dual Smooth", 0, 1, continuous, 0.3f, T::makePercentText(), "%");
    writeRow (40, "A3_q0", "Dual Route", 0, 1, stepped, 0, T::makePairText ("Serial", "Parallel"));
    writeRow (41, "A3_r0", "Dual CF 1+2", 0, 1, continuous, 0.5f, T::makeCentredTenthsText(), "%");

    // Xover model: three bands of five like rows, property letters running on from "a".
    const char* const bandNames[] = { "Low", "Mid", "High" };

    for (int band = 0; band < 3; ++band)
    {
        const auto prefix = juce::String ("Xover ") + bandNames[band] + " ";
        // Band 1 with j = 2 gives 42 + 5 + 2 = 49. The three bands fill rows 42 to 56 exactly, and
        // the Formant rows start at 57.
        const auto row = [band] (int j) { return 42 + 5 * band + j; };
        // The letter uses the same arithmetic as the row: band 1 with j = 2 is 'a' + 7, thus
        // "A4_h0". The sum is an int, so the cast turns it back into a character.
        const auto id = [band] (int j) { return juce::String ("A4_") + (char) ('a' + 5 * band + j) + "0"; };

        writeRow (row (0), id (0), prefix + "Drive", 0, 1, continuous, 0, T::makePercentText());
        writeRow (row (1), id (1), prefix + "Pan", 0, 1, continuous, 0.5f, T::makePanText());
        // 0.5 is 0 dB here, so a band starts at unchanged level, just as 0.5 is the centre for the
        // pan and Haas rows beside it.
        writeRow (row (2), id (2), prefix + "Lev", 0, 1, continuous, 0.5f, T::makeDecibelText(), "dB");
        writeRow (row (3), id (3), prefix + "Haas", 0, 1, continuous, 0.5f, T::makeCentredTenthsText(), "%");
        writeRow (row (4), id (4), prefix + "Mix", 0, 1, continuous, 1, T::makePercentText(), "%");
    }

    // Formant model.
    writeRow (57, "A5_a0", "Formant Vowel1", 0, 4, stepped, 0, T::makeListText (T::vowelNames()));
    writeRow (58, "A5_b0", "Formant Vowel2", 0, 4, stepped, 1, T::makeListText (T::vowelNames()));
    writeRow (59, "A5_c0", "Formant Vowel3", 0, 4, stepped, 2, T::makeListText (T::vowelNames()));
    writeRow (60, "A5_d0", "Formant Vowel4", 0, 4, stepped, 3, T::makeListText (T::vowelNames()));
    writeRow (61, "A5_e0", "Formant Vowel Morph1", 0, 1, continuous, 0, T::makePercentText());
    writeRow (62, "A5_f0", "Formant Vowel Morph2", 0, 1, continuous, 0, T::makePercentText());
    writeRow (63, "A5_g0", "Formant Vowel Morph3", 0, 1, continuous, 0, T::makePercentText());
    writeRow (64, "A5_h0", "Formant Vowel Morph4", 0, 1, continuous, 0, T::makePercentText());
    writeRow (65, "A5_i0", "Formant X", 0, 1, continuous, 0.5f, T::makeCentredTenthsText());
    writeRow (66, "A5_j0", "Formant Y", 0, 1, continuous, 0.5f, T::makeCentredTenthsText());

    // Resonator model: five voices, each with a power row and a pitch row.
    writeRow (67, "A6_a0", "Resonator PWR1", 0, 1, stepped, 1, onOff());
    // The first voice's pitch is a plain number from 0 to 72 with default 36. The other four run
    // from 0 to 48 and are shown relative to 24, so their default reads as 0 semitones.
    writeRow (68, "A6_b0", "Resonator Ptch1", 0, 72, stepped, 36, T::makeOffsetNumberText (0));
    // The power IDs vary the digit (a0 to a4), while the pitch IDs vary the letter in steps of
    // four (b, f, j, n, r), so a loop with one simple pattern would not produce them.
    writeRow (69, "A6_a1", "Resonator PWR2", 0, 1, stepped, 1, onOff());
    writeRow (70, "A6_f0", "Resonator Ptch2", 0, 48, stepped, 24, T::makeSemitoneText(), "st");
    writeRow (71, "A6_a2", "Resonator PWR3", 0, 1, stepped, 1, onOff());
    writeRow (72, "A6_j0", "Resonator Ptch3", 0, 48, stepped, 24, T::makeSemitoneText(), "st");
    writeRow (73, "A6_a3", "Resonator PWR4", 0, 1, stepped, 1, onOff());
    writeRow (74, "A6_n0", "Resonator Ptch4", 0, 48, stepped, 24, T::makeSemitoneText(), "st");
    writeRow (75, "A6_a4", "Resonator PWR5", 0, 1, stepped, 1, onOff());
    writeRow (76, "A6_r0", "Resonator Ptch5", 0, 48, stepped, 24, T::makeSemitoneText(), "st");
    // This row and the next three are mirrored in the filter section's tree by ParameterCopies,
    // which looks them up by exact ID; renaming one breaks that link.
    writeRow (77, "A6_x0", "Resonator Decay", 0, 1, continuous, 0.5f, T::makePercentText());
    writeRow (78, "A6_y0", "Resonator Color", 0, 1, continuous, 0.8f, T::makePercentText());
    writeRow (79, "A6_z0", "Resonator Gain", 0, 1, continuous, 0.5f, T::makeDecibelText(), "dB");
    writeRow (80, "A6_w0", "Resonator Freq", 0, 1, continuous, 1, T::makePercentText());

    // Macros: the ID counts from 0, the name from 1.
    for (int n = 1; n <= 8; ++n)
    {
        // With n = 1 the prefix is "M_H0_", and ParameterCopies builds the same strings from its
        // own zero-based count.
        const auto macro = "M_H" + juce::String (n - 1) + "_";
        // Knobs take rows 81 to 88 and the buttons below take 89 to 96, so the sequencer can start
        // at 97.
        writeRow (80 + n, macro + "e0", "Macro Knob" + juce::String (n), 0, 1, continuous, 0.5f, T::makePercentText());
        writeRow (88 + n, macro + "f0", "Macro Button" + juce::String (n), 0, 1, stepped, 0, onOff());
    }

    // Control sequencer.
    writeRow (97, "S_g0", "CTRL SEQ PWR", 0, 1, stepped, 0, onOff());
    writeRow (98, "S_b0", "CTRL SEQ Sync", 0, 1, stepped, 1, onOff());
    writeRow (99, "S_c0", "CTRL SEQ ClkTyp", 0, 2, stepped, 0, T::makeTripleText ("Note", "Triplet", "Dot"));
    // Default 11 selects "1/16" from rateNames.
    writeRow (100, "S_d0", "CTRL SEQ SyncSpd", 0, 13, stepped, 11, T::makeListText (rateNames));
    // The midpoint default reads as about 0.11 Hz, because the rate text is exponential rather
    // than linear.
    writeRow (101, "S_e0", "CTRL SEQ FreeSpd", 0, 1, continuous, 0.5f, T::makeFreeRateText(), "Hz");
    // The range is bipolar, with 0 as the neutral centre, and its text function expects -1 to 1.
    writeRow (102, "S_f0", "CTRL SEQ Shuffle", -1, 1, continuous, 0, T::makeShuffleText());
    // Sizes are stored from zero: 0 to 31 reads as 1 to 32, and the default 15 reads as 16.
    writeRow (103, "S_h0", "CTRL SEQ Size", 0, 31, stepped, 15, T::makeOffsetNumberText (1));
    writeRow (104, "S_i0", "CTRL SEQ snap", 0, 11, stepped, 0, T::makeOffsetNumberText (1));

    // Resonator sequence.
    writeRow (105, "A7_a0", "Resonator SEQ PWR", 0, 1, stepped, 0, onOff());
    // Default 3 reads as a size of 4; the maximum of 15 reads as 16, which matches the number of
    // step rows below.
    writeRow (106, "A7_b0", "Resonator SEQ Size", 0, 15, stepped, 3, T::makeOffsetNumberText (1));
    // Default 8 selects "1/2" from rateNames.
    writeRow (107, "A7_c0", "Resonator SEQ Speed", 0, 13, stepped, 8, T::makeListText (rateNames));
    writeRow (108, "A7_d0", "Resonator Clock Type", 0, 2, stepped, 0, T::makeTripleText ("Note", "Triplet", "Dot"));
    writeRow (109, "A7_e0", "Resonator SEQ Dir", 0, 4, stepped, 0, T::makeOffsetNumberText (0));

    // The sixteen step values; IDs run "A7_f0".."A7_f9", then "A7_g0".."A7_g5".
    for (int i = 0; i < 16; ++i)
    {
        // The digit must stay single, so the letter advances after ten steps: i = 9 gives "A7_f9",
        // i = 10 gives "A7_g0" and i = 15 gives "A7_g5".
        const auto id = i < 10 ? "A7_f" + juce::String (i) : "A7_g" + juce::String (i - 10);
        // Rows 110 to 125 are used here, ending just before Master Mix at 126. A sixteen-step
        // count is therefore fixed by the row layout; more steps would collide with rows 126 to
        // 128.
        writeRow (110 + i, id, "Resonator SEQ Step" + juce::String (i + 1), -12, 12, stepped, 0,
                  T::makeStepValueText());
    }

    // Change marker.
    writeRow (dummyIndex, "dummy", "Dummy", 0, 1, stepped, 0, T::makePercentText());

    // JUCE's version hint marks the parameters that a later plug-in version introduced.
    for (int row = 105; row <= 128; ++row)
        versionHints.set (row, 2);
}
