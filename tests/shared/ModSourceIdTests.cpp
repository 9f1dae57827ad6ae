/*
 * Pins down the numbering that links modulation type ids, channels, table rows and display names.
 * A type id stands for one engine, which writes one, two or four adjacent channels, and the
 * channel number is the source id by which rows and names are looked up. The tables probe both
 * ends of each kind and the gaps between them, and a separate count shows that channels neither
 * overlap nor go unwritten.
 */
#include "shared/ModSourceId.h"
#include "engine/ModSourceNameTable.h"

#include <gtest/gtest.h>

#include <climits>

TEST (ModTypeId, TypeIdsMapToKindInstanceAndChannels)
{
    // Instances count from 0 within their kind. An id without an engine has instance and first
    // channel -1 and no channels.
    struct Case
    {
        int id;
        ModKind kind;
        int instance;
        int firstChannel;
        int channels;
    };

    // Kinds with several channels advance faster than their ids: xy id 17 is instance 1 and starts
    // at 16 + 1 * 2 = 18, and id 19 takes channels 22 and 23. Ids 20 to 23 therefore name no
    // engine, as their channels are already xy's.
    const Case cases[] = {
        { 0, ModKind::lfo, 0, 0, 1 },       { 7, ModKind::lfo, 7, 7, 1 },       { 8, ModKind::rnd, 0, 8, 1 },
        { 11, ModKind::rnd, 3, 11, 1 },     { 12, ModKind::envf, 0, 12, 1 },    { 15, ModKind::envf, 3, 15, 1 },
        { 16, ModKind::xy, 0, 16, 2 },      { 17, ModKind::xy, 1, 18, 2 },      { 19, ModKind::xy, 3, 22, 2 },
        { 20, ModKind::none, -1, -1, 0 },   { 23, ModKind::none, -1, -1, 0 },   { 24, ModKind::stepSeq, 0, 24, 1 },
        { 27, ModKind::stepSeq, 3, 27, 1 }, { 28, ModKind::shaper, 0, 28, 1 },  { 31, ModKind::shaper, 3, 31, 1 },
        { 32, ModKind::twodLfo, 0, 32, 2 }, { 35, ModKind::twodLfo, 3, 38, 2 }, { 36, ModKind::none, -1, -1, 0 },
        { 39, ModKind::none, -1, -1, 0 },   { 40, ModKind::macro, 0, 40, 4 },   { 41, ModKind::macro, 1, 44, 4 },
        { 42, ModKind::none, -1, -1, 0 },   { 47, ModKind::none, -1, -1, 0 },   { 48, ModKind::gateSeq, 0, 48, 1 },
        { 51, ModKind::gateSeq, 3, 51, 1 }, { 52, ModKind::math, 0, 52, 1 },    { 55, ModKind::math, 3, 55, 1 },
        { 56, ModKind::none, -1, -1, 0 },   { -1, ModKind::none, -1, -1, 0 },   { 1000, ModKind::none, -1, -1, 0 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (ModTypeId::kindOf (c.id), c.kind) << c.id;
        EXPECT_EQ (ModTypeId::instanceOf (c.id), c.instance) << c.id;
        EXPECT_EQ (ModTypeId::firstChannel (c.id), c.firstChannel) << c.id;
        EXPECT_EQ (ModTypeId::numChannels (c.id), c.channels) << c.id;
    }
}

TEST (ModTypeId, EngineChannelsCoverEverySourceExactlyOnce)
{
    int writers[ModSourceId::numSources]{};

    // The range runs past both ends on purpose. An id without an engine has zero channels, so the
    // inner loop is skipped and its first channel of -1 is not used as an index.
    for (int id = -2; id < 60; ++id)
        for (int k = 0; k < ModTypeId::numChannels (id); ++k)
            ++writers[ModTypeId::firstChannel (id) + k];

    for (int ch = 0; ch < ModSourceId::numSources; ++ch)
        EXPECT_EQ (writers[ch], 1) << "channel " << ch;
}

TEST (ModSourceRow, OnlyRowsOneToFiftySixNameASource)
{
    // A row is the source id plus one, which leaves row 0 for no source. INT_MIN checks that the
    // row is tested before 1 is subtracted, as that subtraction would overflow.
    const std::pair<int, int> rows[] = { { 0, -1 },  { 1, 0 },   { 17, 16 },     { 56, 55 },
                                         { 57, -1 }, { -1, -1 }, { INT_MIN, -1 } };

    for (const auto& [row, id] : rows)
        EXPECT_EQ (ModSourceRow::toSourceId (row), id) << row;

    EXPECT_EQ (ModSourceRow::fromSourceId (55), 56);
    EXPECT_EQ (ModSourceRow::fromSourceId (56), ModSourceRow::none);
}

TEST (ModSourceNameTable, NamesAndLabelsFollowTheSourceNumbering)
{
    const juce::SharedResourcePointer<ModSourceNameTable> names;

    struct Case
    {
        int id;
        const char* name;
        const char* label;
    };

    // Names number the channels within a kind, while two-channel kinds label them by axis and
    // pair. Source 23 is channel 7 of xy, counted from 0: the name is XY8, and the label is Y, for
    // odd, with 7 / 2 + 1 = 4.
    const Case cases[] = {
        { 0, "LFO1", "1" },     { 7, "LFO8", "8" },     { 8, "RND1", "1" },      { 15, "ENV4", "4" },
        { 16, "XY1", "X1" },    { 17, "XY2", "Y1" },    { 23, "XY8", "Y4" },     { 24, "STPSQ1", "1" },
        { 31, "SHAPER4", "4" }, { 32, "TDLFO1", "X1" }, { 37, "TDLFO6", "Y3" },  { 40, "MACRO1", "1" },
        { 44, "MACRO5", "5" },  { 47, "MACRO8", "8" },  { 48, "GATESEQ1", "1" }, { 55, "MATH4", "4" },
        { 56, "", "" },         { 63, "", "" },         { 64, "", "" },          { -1, "", "" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (names->getSourceName (c.id), juce::String (c.name)) << c.id;
        EXPECT_EQ (names->getLabel (c.id), juce::String (c.label)) << c.id;
    }

    EXPECT_EQ (names->sourceNames.size(), 56);
    // Stops the test on a wrong size, because the lines below index up to 15.
    ASSERT_EQ (names->trackNames.size(), 16);
    EXPECT_EQ (names->trackNames[0], "tsq1");
    EXPECT_EQ (names->trackNames[15], "tsq16");
    EXPECT_EQ (names->getTrackName (16), juce::String());
}
