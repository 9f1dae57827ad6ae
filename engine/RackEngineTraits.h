// Compile-time checks that an engine type offers what the engine handlers call.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/NqModEngineBase.h"

#include <juce_dsp/juce_dsp.h>

#include <type_traits>
#include <utility>

class FxDataHandler;
class ModDataHandler;
class GateCtrlSeqData;

namespace RackEngineTraitsDetail
{
    template <typename...> using Void = void;

    template <typename Engine, typename = void> struct HasFxOperations : std::false_type
    {
    };

    // Every call the effect-engine handler makes on an engine, with the
    // argument and result types it uses.
    template <typename Engine>
    struct HasFxOperations<
        Engine,
        Void<decltype (std::declval<Engine&>().prepare (std::declval<const juce::dsp::ProcessSpec&>())),
             decltype (std::declval<Engine&>().process (
                 std::declval<const juce::dsp::ProcessContextReplacing<float>&>())),
             decltype (std::declval<Engine&>().reset()), decltype (std::declval<Engine&>().afterBlock()),
             decltype (std::declval<Engine&>().setModulationBlock (
                 std::declval<const juce::dsp::AudioBlock<float>&>())),
             decltype (std::declval<Engine&>().setScratchBlock (std::declval<const juce::dsp::AudioBlock<float>&>())),
             decltype (std::declval<Engine&>().setWorkBlocks (std::declval<const juce::dsp::AudioBlock<float>&>(),
                                                              std::declval<const juce::dsp::AudioBlock<float>&>(),
                                                              std::declval<const juce::dsp::AudioBlock<float>&>())),
             std::enable_if_t<std::is_same_v<decltype (std::declval<const Engine&>().getLatencyInSamples()), int>>,
             std::enable_if_t<std::is_same_v<decltype (std::declval<const Engine&>().isPrepared()), bool>>,
             std::enable_if_t<std::is_same_v<decltype (std::declval<const Engine&>().getTypeId()), int>>>>
        : std::true_type
    {
    };

    template <typename Engine, typename = void> struct HasModOperations : std::false_type
    {
    };

    // Every call the modulation-engine handler and the main engine make.
    template <typename Engine>
    struct HasModOperations<
        Engine,
        Void<decltype (std::declval<Engine&>().prepare (std::declval<const juce::dsp::ProcessSpec&>())),
             decltype (std::declval<Engine&>().process (
                 std::declval<const juce::dsp::ProcessContextReplacing<float>&>())),
             decltype (std::declval<Engine&>().reset()), decltype (std::declval<Engine&>().publishDisplayState()),
             decltype (std::declval<Engine&>().restart()),
             decltype (std::declval<Engine&>().syncToPosition (0.0f, false)),
             decltype (std::declval<Engine&>().setModulationBlock (
                 std::declval<const juce::dsp::AudioBlock<float>&>())),
             std::enable_if_t<std::is_same_v<decltype (std::declval<const Engine&>().getTypeId()), int>>>>
        : std::true_type
    {
    };
} // namespace RackEngineTraitsDetail

// An effect-rack engine: an NqFxEngineBase with all handler operations. The
// handler owns engines through a pointer to the base, so the type must also
// be destroyable through it.
template <typename Engine>
inline constexpr bool isFxRackEngine =
    std::is_base_of_v<NqFxEngineBase, Engine>&& std::has_virtual_destructor_v<NqFxEngineBase> &&
    ! std::is_abstract_v<Engine> && RackEngineTraitsDetail::HasFxOperations<Engine>::value;

// An effect engine that the factory can build from the rack's handlers.
template <typename Engine>
inline constexpr bool isFactoryFxEngine =
    isFxRackEngine<Engine>&& std::is_constructible_v<Engine, int, FxDataHandler&, ModDataHandler&, GateCtrlSeqData&>;

// A modulation-rack engine built from (type id, instance, handlers).
template <typename Engine>
inline constexpr bool isModRackEngine =
    std::is_base_of_v<NqModEngineBase, Engine>&& std::has_virtual_destructor_v<NqModEngineBase> &&
    ! std::is_abstract_v<Engine> && RackEngineTraitsDetail::HasModOperations<Engine>::value &&
    std::is_constructible_v<Engine, int, int, ModDataHandler&, GateCtrlSeqData&>;

// Use in a factory next to each engine it names:
//     static_assert (isFactoryFxEngine<NqChorusEngine>, "the rack handler calls these");
