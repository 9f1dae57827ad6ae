/*
 * Turns an effect type number into a newly allocated engine, through one switch whose case labels
 * are the only link between number and class. Each case first checks at compile time that the
 * class fits what the rack handler needs, then builds it from the references in Services and
 * returns it as its base class. The function keeps no state, so two calls with the same number
 * give two separate engines. Numbers run mostly in blocks by effect family, while the includes are
 * sorted by file name, so the include order says nothing about the numbering.
 */
#include "engine/FxEngineFactory.h"

#include "engine/RackEngineTraits.h"
#include "engine/filters/Filter_EngineHandler.h"
#include "engine/effects/filtereq/Nq3BandEqEngine.h"
#include "engine/effects/utilities/NqBassMonoEngine.h"
#include "engine/effects/modulation/NqBbpFlangerEngine.h"
#include "engine/effects/filtereq/NqBiquadEngine.h"
#include "engine/effects/buffertrigger/NqCaptureEngine.h"
#include "engine/effects/modulation/NqChorusEngine.h"
#include "engine/effects/drives/NqClipperEngine.h"
#include "engine/effects/dynamics/NqCompEngine.h"
#include "engine/effects/modulation/NqDualCombEngine.h"
#include "engine/effects/dynamics/NqEnvShaperEngine.h"
#include "engine/effects/buffertrigger/NqEnvTrigEngine.h"
#include "engine/effects/delays/NqFilterDlEngine.h"
#include "engine/effects/modulation/NqFlangerEngine.h"
#include "engine/effects/pitchcarrier/NqFreqShifterEngine.h"
#include "engine/effects/dynamics/NqGateEngine.h"
#include "engine/effects/delays/NqGrnDlEngine.h"
#include "engine/effects/utilities/NqHaasEngine.h"
#include "engine/effects/filtereq/NqLadderEngine.h"
#include "engine/effects/dynamics/NqLimiterEngine.h"
#include "engine/effects/drives/NqLofiEngine.h"
#include "engine/effects/delays/NqMTapDlEngine.h"
#include "engine/effects/delays/NqModDlEngine.h"
#include "engine/effects/reverbs/NqModVerbEngine.h"
#include "engine/effects/drives/NqOdDistEngine.h"
#include "engine/effects/pitchcarrier/NqPchShifterEngine.h"
#include "engine/effects/modulation/NqPhaserEngine.h"
#include "engine/effects/drives/NqPulseModEngine.h"
#include "engine/effects/delays/NqResoDlEngine.h"
#include "engine/effects/reverbs/NqReverbEngine.h"
#include "engine/effects/pitchcarrier/NqRingModEngine.h"
#include "engine/effects/utilities/NqScopeEngine.h"
#include "engine/effects/delays/NqSmpDlEngine.h"
#include "engine/effects/buffertrigger/NqTapeStopEngine.h"
#include "engine/effects/filtereq/NqTiltEqEngine.h"
#include "engine/effects/modulation/NqTrePanEngine.h"
#include "engine/effects/reverbs/NqTremVerbEngine.h"
#include "engine/effects/modulation/NqTriChorusEngine.h"
#include "engine/effects/utilities/NqUtilEngine.h"
#include "engine/effects/modulation/NqVibratoEngine.h"
#include "engine/effects/filtereq/NqVowelEngine.h"
#include "engine/effects/drives/NqWavefolderEngine.h"

// Ownership passes to the caller with the returned pointer. Each make_unique result converts from
// the concrete class to NqFxEngineBase, which compiles only while that base is accessible, and the
// engine is later destroyed through the base type. Each call that finds a case allocates on the
// heap. The const on services covers the struct alone: its members are references and a pointer,
// so the engines still receive the data handlers as writable objects.
std::unique_ptr<NqFxEngineBase> FxEngineFactory::create (int typeId, const Services& services)
{
    // Each effect type gets a case here, next to a static_assert
    // (isFactoryFxEngine<...>), once its engine exists; a type without a
    // case builds nothing and the rack simply runs without that unit.
    switch (typeId)
    {
    // Type 0 stands apart from its neighbours: its constructor takes filterData between the type
    // number and fxData, so the four-argument pattern of the later cases does not fit it.
    case 0:
        // The rack's calls are checked here, while the five-argument constructor is left to
        // make_unique, which fails to compile if the arguments do not match.
        static_assert (isFxRackEngine<Filter_EngineHandler>, "the rack handler calls these");
        return std::make_unique<Filter_EngineHandler> (typeId, services.filterData, services.fxData,
                                                       services.modData, services.gateData);
    // Types 1 to 6 are the delays. From here on the cases share one shape, with the arguments in
    // the fixed order type, effect data, modulation data, gate data; the scope at 37 adds one more
    // at the end.
    case 1:
        // These checks cost nothing at run time and stop the build even for a type that no rack
        // ever selects, because create is an ordinary function and all its cases are compiled.
        static_assert (isFactoryFxEngine<NqSmpDlEngine>, "the rack handler calls these");
        // The number is passed on as well as switched on, so the engine learns which type it was
        // built for: a call with 1 lands here and constructs NqSmpDlEngine with 1 as its first
        // argument.
        return std::make_unique<NqSmpDlEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 2:
        static_assert (isFactoryFxEngine<NqGrnDlEngine>, "the rack handler calls these");
        return std::make_unique<NqGrnDlEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 3:
        static_assert (isFactoryFxEngine<NqResoDlEngine>, "the rack handler calls these");
        return std::make_unique<NqResoDlEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 4:
        static_assert (isFactoryFxEngine<NqModDlEngine>, "the rack handler calls these");
        return std::make_unique<NqModDlEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 5:
        static_assert (isFactoryFxEngine<NqMTapDlEngine>, "the rack handler calls these");
        return std::make_unique<NqMTapDlEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 6:
        static_assert (isFactoryFxEngine<NqFilterDlEngine>, "the rack handler calls these");
        return std::make_unique<NqFilterDlEngine> (typeId, services.fxData, services.modData, services.gateData);
    // Types 7 to 14 are the modulation effects. The checks look at a class's shape, not at its
    // number: if two classes here swapped cases, everything would still compile, and a rack asking
    // for 7 would get the wrong effect.
    case 7:
        static_assert (isFactoryFxEngine<NqChorusEngine>, "the rack handler calls these");
        return std::make_unique<NqChorusEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 8:
        static_assert (isFactoryFxEngine<NqTriChorusEngine>, "the rack handler calls these");
        return std::make_unique<NqTriChorusEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 9:
        static_assert (isFactoryFxEngine<NqVibratoEngine>, "the rack handler calls these");
        return std::make_unique<NqVibratoEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 10:
        static_assert (isFactoryFxEngine<NqFlangerEngine>, "the rack handler calls these");
        return std::make_unique<NqFlangerEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 11:
        static_assert (isFactoryFxEngine<NqBbpFlangerEngine>, "the rack handler calls these");
        return std::make_unique<NqBbpFlangerEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 12:
        static_assert (isFactoryFxEngine<NqPhaserEngine>, "the rack handler calls these");
        return std::make_unique<NqPhaserEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 13:
        static_assert (isFactoryFxEngine<NqDualCombEngine>, "the rack handler calls these");
        return std::make_unique<NqDualCombEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 14:
        static_assert (isFactoryFxEngine<NqTrePanEngine>, "the rack handler calls these");
        return std::make_unique<NqTrePanEngine> (typeId, services.fxData, services.modData, services.gateData);
    // Types 15 to 19 are the filters and equalizers, built without filterData; within this
    // function that goes to type 0 alone.
    case 15:
        static_assert (isFactoryFxEngine<NqBiquadEngine>, "the rack handler calls these");
        return std::make_unique<NqBiquadEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 16:
        static_assert (isFactoryFxEngine<NqLadderEngine>, "the rack handler calls these");
        return std::make_unique<NqLadderEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 17:
        static_assert (isFactoryFxEngine<Nq3BandEqEngine>, "the rack handler calls these");
        return std::make_unique<Nq3BandEqEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 18:
        static_assert (isFactoryFxEngine<NqVowelEngine>, "the rack handler calls these");
        return std::make_unique<NqVowelEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 19:
        static_assert (isFactoryFxEngine<NqTiltEqEngine>, "the rack handler calls these");
        return std::make_unique<NqTiltEqEngine> (typeId, services.fxData, services.modData, services.gateData);
    // Types 20 to 24 are the drives.
    case 20:
        static_assert (isFactoryFxEngine<NqLofiEngine>, "the rack handler calls these");
        return std::make_unique<NqLofiEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 21:
        static_assert (isFactoryFxEngine<NqClipperEngine>, "the rack handler calls these");
        return std::make_unique<NqClipperEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 22:
        static_assert (isFactoryFxEngine<NqOdDistEngine>, "the rack handler calls these");
        return std::make_unique<NqOdDistEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 23:
        static_assert (isFactoryFxEngine<NqWavefolderEngine>, "the rack handler calls these");
        return std::make_unique<NqWavefolderEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 24:
        static_assert (isFactoryFxEngine<NqPulseModEngine>, "the rack handler calls these");
        return std::make_unique<NqPulseModEngine> (typeId, services.fxData, services.modData, services.gateData);
    // Types 25 and 26 come from the pitchcarrier folder; its third engine, the ring modulator,
    // sits apart at 42.
    case 25:
        static_assert (isFactoryFxEngine<NqPchShifterEngine>, "the rack handler calls these");
        return std::make_unique<NqPchShifterEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 26:
        static_assert (isFactoryFxEngine<NqFreqShifterEngine>, "the rack handler calls these");
        return std::make_unique<NqFreqShifterEngine> (typeId, services.fxData, services.modData, services.gateData);
    // Types 27 to 30 are the dynamics effects.
    case 27:
        static_assert (isFactoryFxEngine<NqCompEngine>, "the rack handler calls these");
        return std::make_unique<NqCompEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 28:
        static_assert (isFactoryFxEngine<NqGateEngine>, "the rack handler calls these");
        return std::make_unique<NqGateEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 29:
        static_assert (isFactoryFxEngine<NqEnvShaperEngine>, "the rack handler calls these");
        return std::make_unique<NqEnvShaperEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 30:
        static_assert (isFactoryFxEngine<NqLimiterEngine>, "the rack handler calls these");
        return std::make_unique<NqLimiterEngine> (typeId, services.fxData, services.modData, services.gateData);
    // Types 31 to 33 are the reverbs.
    case 31:
        static_assert (isFactoryFxEngine<NqReverbEngine>, "the rack handler calls these");
        return std::make_unique<NqReverbEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 32:
        static_assert (isFactoryFxEngine<NqModVerbEngine>, "the rack handler calls these");
        return std::make_unique<NqModVerbEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 33:
        static_assert (isFactoryFxEngine<NqTremVerbEngine>, "the rack handler calls these");
        return std::make_unique<NqTremVerbEngine> (typeId, services.fxData, services.modData, services.gateData);
    // Types 34 to 37 are the utilities, and the last of them, the scope, needs its own check and
    // constructor call.
    case 34:
        static_assert (isFactoryFxEngine<NqUtilEngine>, "the rack handler calls these");
        return std::make_unique<NqUtilEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 35:
        static_assert (isFactoryFxEngine<NqHaasEngine>, "the rack handler calls these");
        return std::make_unique<NqHaasEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 36:
        static_assert (isFactoryFxEngine<NqBassMonoEngine>, "the rack handler calls these");
        return std::make_unique<NqBassMonoEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 37:
        // The constructor is spelled out because the scope takes a fifth argument, the queue
        // pointer. If that parameter list changes, this check and the call below it have to change
        // together.
        static_assert (isFxRackEngine<NqScopeEngine> &&
                           std::is_constructible_v<NqScopeEngine, int, FxDataHandler&, ModDataHandler&,
                                                   GateCtrlSeqData&, ScopeFifo*>,
                       "the rack handler calls these; the scope also gets the processor's scope queue");
        // The queue travels as a pointer and is handed on untested, so a null in Services reaches
        // the engine as null.
        return std::make_unique<NqScopeEngine> (typeId, services.fxData, services.modData, services.gateData,
                                                services.scopeFifo);
    // Types 38 to 41 are the buffer and trigger effects.
    case 38:
        static_assert (isFactoryFxEngine<NqTapeStopEngine>, "the rack handler calls these");
        return std::make_unique<NqTapeStopEngine> (typeId, services.fxData, services.modData, services.gateData);
    // No include is named after this class or after NqRepeatEngine below; both arrive through
    // another header. NqCaptureEngine.h is the one effect include whose name matches no class
    // built here, so look there before removing it as unused.
    case 39:
        static_assert (isFactoryFxEngine<NqReverseEngine>, "the rack handler calls these");
        return std::make_unique<NqReverseEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 40:
        static_assert (isFactoryFxEngine<NqRepeatEngine>, "the rack handler calls these");
        return std::make_unique<NqRepeatEngine> (typeId, services.fxData, services.modData, services.gateData);
    case 41:
        static_assert (isFactoryFxEngine<NqEnvTrigEngine>, "the rack handler calls these");
        return std::make_unique<NqEnvTrigEngine> (typeId, services.fxData, services.modData, services.gateData);
    // The highest number in use. A further type would take 43, with its include, its check and its
    // case, and the 0..42 range stated in the header would have to grow with it.
    case 42:
        static_assert (isFactoryFxEngine<NqRingModEngine>, "the rack handler calls these");
        return std::make_unique<NqRingModEngine> (typeId, services.fxData, services.modData, services.gateData);
    // Numbers such as -1 or 43 end up here. It is the only branch that leaves the switch without
    // returning, so no case can fall through into the next.
    default:
        break;
    }

    juce::ignoreUnused (services);
    // An empty pointer is an ordinary answer here, given without an assertion or a log entry, so
    // the caller has to test the result before using it.
    return nullptr;
}
