/*
 * Holds one constant row per effect type and hands rows out by type id. A row carries no id of its
 * own: its position in the array is the id, so moving a row or inserting one in the middle gives
 * every later type another meaning. That is visible in the last row, which belongs to the DRIVE
 * column but stands at index 42, far from the other DRIVE rows at 20 to 24. entry() serves callers
 * that have an id and checks it, while all() serves callers that walk the whole table.
 */
#include "gui/editor/racks/FxUnitTypeTable.h"

#include <stdexcept>

namespace FxUnitTypeTable
{
    namespace
    {
        // The multi-tap delay has a catalogue entry but no place in it: it
        // arrives only through a preset or a host state.
        const std::array<Entry, numTypes> entries { {
            { "FX_MainFilterPanel", "M-FILTER", "A0_", ".fxmfilter", "", "", 0.6f, false },
            { "FX_SmpDLPnl", "SIMPLE DLY", "F_B0_", ".fxsmpdl", "DELAY", "Simple", 1.3f, true },
            { "FX_GrnDLPnl", "GRAIN DLY", "F_B1_", ".fxgrndl", "DELAY", "Grain", 1.95f, true },
            { "FX_ResoDLPnl", "RESO DLY", "F_B2_", ".fxresdl", "DELAY", "Reso", 1.95f, true },
            { "FX_ModDLPnl", "MOD DLY", "F_B3_", ".fxmoddl", "DELAY", "Mod", 1.95f, true },
            { "FX_MTapDLPnl", "MTAP DLY", "F_B4_", ".fxmtapdl", "DELAY", "MultiTap", 1.3f, false },
            { "FX_FilterDLPnl", "FILTER DLY", "F_B5_", ".fxfiltdl", "DELAY", "Filter", 1.95f, true },
            { "FX_ChorusPnl", "CHORUS", "F_C0_", ".fxchrs", "MOD", "Chorus", 1.04f, true },
            { "FX_TriChorusPnl", "TRI CHORUS", "F_C1_", ".fxtrichrs", "MOD", "TriChorus", 1.04f, true },
            { "FX_VibratoPnl", "VIBRATO", "F_C2_", ".fxvib", "MOD", "Vibrato", 0.77f, true },
            { "FX_FlangerPnl", "FLANGER", "F_C3_", ".fxflng", "MOD", "Flanger", 1.04f, true },
            { "FX_BBPFlangerPnl", "BBPFLANGER", "F_C4_", ".fxbbpflng", "MOD", "BBP Flanger", 1.04f, true },
            { "FX_PhaserPnl", "PHASER", "F_C5_", ".fxphsr", "MOD", "Phaser", 1.04f, true },
            { "FX_DualCombPnl", "DUAL COMB", "F_C6_", ".fxdcomb", "MOD", "Dual Comb", 1.04f, true },
            { "FX_TrePanPnl", "TREPAN", "F_C7_", ".fxtp", "MOD", "Trem/Pan", 1.1f, true },
            { "FX_BiquadPnl", "BIQUAD", "F_D0_", ".fxbiquad", "FILTER", "Biquad", 1.0f, true },
            { "FX_LadderPnl", "LADDER", "F_D1_", ".fxladder", "FILTER", "Ladder", 1.0f, true },
            { "FX_3BandEqPnl", "3BAND EQ", "F_D2_", ".fx3band", "FILTER", "3Band EQ", 1.35f, true },
            { "FX_VowelPnl", "FORMANT", "F_D3_", ".fxformant", "FILTER", "Formant", 1.02f, true },
            { "FX_TiltEqPnl", "TILT EQ", "F_D4_", ".fxtilt", "FILTER", "Tilt EQ", 1.1f, true },
            { "FX_LofiPnl", "LOFI", "F_E0_", ".fxlofi", "DRIVE", "Lofi", 1.33f, true },
            { "FX_ClipperPnl", "CLIPPER", "F_E1_", ".fxclip", "DRIVE", "Clipper", 1.1f, true },
            { "FX_OdDistPnl", "OD/DIST", "F_E2_", ".fxoddist", "DRIVE", "OD/Dist", 0.9f, true },
            { "FX_WavefolderPnl", "FOLDDIST", "F_E3_", ".fxfd", "DRIVE", "FoldDist", 1.1f, true },
            { "FX_PulseModPnl", "PULSEMOD", "F_E4_", ".fxplsm", "DRIVE", "PulseMod", 1.04f, true },
            { "FX_PchShifterPnl", "PITCH SHIFTER", "F_F0_", ".fxpshifter", "PTCH/FREQ", "Pitch Shifter", 0.8f, true },
            { "FX_FreqShifterPnl", "FREQ SHIFTER", "F_F1_", ".fxfshifter", "PTCH/FREQ", "Freq Shifter", 0.8f, true },
            { "FX_CompPnl", "COMP", "F_G0_", ".fxcomp", "DYNAMIC", "Compressor", 1.5f, true },
            { "FX_GatePnl", "GATE", "F_G1_", ".fxgate", "DYNAMIC", "Gate", 1.24f, true },
            { "FX_EnvShaperPnl", "ENV SHAPER", "F_G2_", ".fxenvshp", "DYNAMIC", "EnvShaper", 0.45f, true },
            { "FX_LimiterPnl", "LIMITER", "F_G3_", ".fxlimit", "DYNAMIC", "Limiter", 0.45f, true },
            { "FX_ReverbPnl", "REVERB", "F_H0_", ".fxrvrb", "REVERB", "Reverb", 1.2f, true },
            { "FX_ModVerbPnl", "MODVERB", "F_H1_", ".fxmodvrb", "REVERB", "ModVerb", 1.57f, true },
            { "FX_TremVerbPnl", "TREMVERB", "F_H2_", ".fxtremvrb", "REVERB", "TremVerb", 1.57f, true },
            { "FC_UtilityPanl", "UTILITY", "F_I0_", ".fxutil", "UTIL", "Utility", 0.45f, true },
            { "FX_HaasPanl", "HAAS", "F_I1_", ".fxhaas", "UTIL", "Haas", 0.45f, true },
            { "FX_BassMonoPanl", "BASSMONO", "F_I2_", ".fxbassm", "UTIL", "BassMono", 0.45f, true },
            { "FX_ScopePanl", "SCOPE", "F_I3_", ".fxscope", "UTIL", "Scope", 1.2f, true },
            { "FX_TapeStopPnl", "TAPE STOP", "F_J0_", ".fxtapestp", "BUFFER/TRIGFX", "Tape Stop", 0.65f, true },
            { "FX_ReversePnl", "REVERSE", "F_J1_", ".fxrvrs", "BUFFER/TRIGFX", "Reverse", 1.25f, true },
            { "FX_RepeatPnl", "REPEAT", "F_J2_", ".fxrpt", "BUFFER/TRIGFX", "Repeat", 1.25f, true },
            { "FX_TrigEnvPnl", "ENVTRIG", "F_J3_", ".fxenvt", "BUFFER/TRIGFX", "Env Trigger", 1.25f, true },
            { "FX_RingModPnl", "RING MOD", "F_E5_", ".fxrm", "DRIVE", "RingMod", 0.45f, true },
        } };
    }

    // The upper bound is exclusive: with numTypes at 43, type 42 passes while 43 and -1 fail. Rack
    // order tokens store type + 1, so a key must be reduced by one before it is tested here.
    bool isValidType (int type) noexcept { return type >= 0 && type < numTypes; }

    // The reference points into constant data that lives until the program ends, so callers may
    // keep it. As an example of the width factor, in a rack 200 pixels high type 0 with 0.6 comes
    // to 120 pixels and type 2 with 1.95 to 390.
    const Entry& entry (int type)
    {
        // The test has to come before the cast below: a type of -1 would become a huge index, and
        // the array's operator[] does not check its range. A caller holding an id from stored text
        // can ask isValidType first to avoid the exception.
        if (! isValidType (type))
            throw std::out_of_range ("effect type outside 0..42");

        return entries[(size_t) type];
    }

    // A caller that needs the type ids must count along, as index and id are the same. Whether a
    // row may be offered is told by offeredInCatalogue, not by an empty column: row 5 has a column
    // and an entry but is not offered.
    const std::array<Entry, numTypes>& all() noexcept { return entries; }
}
