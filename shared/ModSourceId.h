// Numbering of modulation sources, modulator engine types and stored source rows.
#pragma once

// Channel n of the modulation buffer carries source n. A modulator is
// identified by the first channel it writes, so engine type ids share this
// number space; XY pads and 2-D LFOs write two channels, each macro engine four.
struct ModSourceId
{
    static constexpr int numSources = 56;

    static constexpr int lfoFirst = 0;      // LFO 1-8
    static constexpr int rndFirst = 8;      // random 1-4
    static constexpr int envfFirst = 12;    // envelope follower 1-4
    static constexpr int xyFirst = 16;      // XY pad 1-4, X at 16 + 2i, Y at 17 + 2i
    static constexpr int stepSeqFirst = 24; // step sequencer 1-4
    static constexpr int shaperFirst = 28;  // shaper 1-4
    static constexpr int twodLfoFirst = 32; // 2-D LFO 1-4, X at 32 + 2i, Y at 33 + 2i
    static constexpr int macroFirst = 40;   // macro 1-8
    static constexpr int gateSeqFirst = 48; // gate sequencer 1-4
    static constexpr int mathFirst = 52;    // math 1-4

    static constexpr bool isValid (int id) noexcept { return id >= 0 && id < numSources; }
};

// A source reference as stored in the model: 0 none, 1..56 source row - 1.
struct ModSourceRow
{
    static constexpr int none = 0;
    static constexpr int maxRow = ModSourceId::numSources;

    // The source a row names, or -1 for "no source". Rows outside 0..56 come
    // only from damaged states or presets and also read as no source.
    static constexpr int toSourceId (int row) noexcept { return (row > 0 && row <= maxRow) ? row - 1 : -1; }

    static constexpr int fromSourceId (int id) noexcept { return ModSourceId::isValid (id) ? id + 1 : none; }
};

enum class ModKind
{
    none,
    lfo,
    rnd,
    envf,
    xy,
    stepSeq,
    shaper,
    twodLfo,
    macro,
    gateSeq,
    math
};

// The engine type numbers of the module list.
struct ModTypeId
{
    // The engine kind of a type id; ids 20-23, 36-39, 42-47 and anything
    // outside 0..55 name no engine.
    static constexpr ModKind kindOf (int id) noexcept
    {
        if (id < 0)
            return ModKind::none;
        if (id < ModSourceId::rndFirst)
            return ModKind::lfo;
        if (id < ModSourceId::envfFirst)
            return ModKind::rnd;
        if (id < ModSourceId::xyFirst)
            return ModKind::envf;
        if (id < ModSourceId::xyFirst + 4)
            return ModKind::xy;
        if (id < ModSourceId::stepSeqFirst)
            return ModKind::none;
        if (id < ModSourceId::shaperFirst)
            return ModKind::stepSeq;
        if (id < ModSourceId::twodLfoFirst)
            return ModKind::shaper;
        if (id < ModSourceId::twodLfoFirst + 4)
            return ModKind::twodLfo;
        if (id < ModSourceId::macroFirst)
            return ModKind::none;
        if (id < ModSourceId::macroFirst + 2)
            return ModKind::macro;
        if (id < ModSourceId::gateSeqFirst)
            return ModKind::none;
        if (id < ModSourceId::mathFirst)
            return ModKind::gateSeq;
        if (id < ModSourceId::numSources)
            return ModKind::math;
        return ModKind::none;
    }

    static constexpr bool namesEngine (int id) noexcept { return kindOf (id) != ModKind::none; }

    // The instance number within its kind (id minus the kind's first id), -1 for no engine.
    static constexpr int instanceOf (int id) noexcept
    {
        switch (kindOf (id))
        {
        case ModKind::lfo:
            return id - ModSourceId::lfoFirst;
        case ModKind::rnd:
            return id - ModSourceId::rndFirst;
        case ModKind::envf:
            return id - ModSourceId::envfFirst;
        case ModKind::xy:
            return id - ModSourceId::xyFirst;
        case ModKind::stepSeq:
            return id - ModSourceId::stepSeqFirst;
        case ModKind::shaper:
            return id - ModSourceId::shaperFirst;
        case ModKind::twodLfo:
            return id - ModSourceId::twodLfoFirst;
        case ModKind::macro:
            return id - ModSourceId::macroFirst;
        case ModKind::gateSeq:
            return id - ModSourceId::gateSeqFirst;
        case ModKind::math:
            return id - ModSourceId::mathFirst;
        case ModKind::none:
            break;
        }
        return -1;
    }

    // The first channel an engine of this type writes, -1 for no engine.
    static constexpr int firstChannel (int id) noexcept
    {
        switch (kindOf (id))
        {
        case ModKind::xy:
            return ModSourceId::xyFirst + 2 * instanceOf (id);
        case ModKind::twodLfo:
            return ModSourceId::twodLfoFirst + 2 * instanceOf (id);
        case ModKind::macro:
            return ModSourceId::macroFirst + 4 * instanceOf (id);
        case ModKind::none:
            return -1;
        case ModKind::lfo:
        case ModKind::rnd:
        case ModKind::envf:
        case ModKind::stepSeq:
        case ModKind::shaper:
        case ModKind::gateSeq:
        case ModKind::math:
            break;
        }
        return id;
    }

    // How many consecutive channels an engine of this type writes (0 for no engine).
    static constexpr int numChannels (int id) noexcept
    {
        switch (kindOf (id))
        {
        case ModKind::none:
            return 0;
        case ModKind::xy:
        case ModKind::twodLfo:
            return 2;
        case ModKind::macro:
            return 4;
        case ModKind::lfo:
        case ModKind::rnd:
        case ModKind::envf:
        case ModKind::stepSeq:
        case ModKind::shaper:
        case ModKind::gateSeq:
        case ModKind::math:
            break;
        }
        return 1;
    }
};
