#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A state the host loads sets the parameters without telling the host (a
// notice would reach it as an edit, or as automation from a VST2), and so
// without telling the editor's controls either. Every control attached to a
// parameter is attached through one of these, which the editor asks to follow
// after such a load: each control then reads its parameter's value and writes
// nothing back. On the message thread, or a thread that holds it.
class ParameterFollowers
{
public:
    struct Follower
    {
        virtual ~Follower() = default;
        virtual void followParameter() = 0;
    };

    // Every control attached to a parameter of this processor takes its value.
    static void followAll (const juce::AudioProcessor& processor);

    static void add (Follower& follower, const juce::AudioProcessor* processor);
    static void remove (Follower& follower);
};

template <typename Control, typename Attachment> class FollowingAttachment final : private ParameterFollowers::Follower
{
public:
    FollowingAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, Control& control)
        : attachment (parameterOf (state, parameterId), control, state.undoManager)
    {
        attachment.sendInitialUpdate();
        ParameterFollowers::add (*this, &state.processor);
    }

    ~FollowingAttachment() override { ParameterFollowers::remove (*this); }

private:
    static juce::RangedAudioParameter& parameterOf (juce::AudioProcessorValueTreeState& state, const juce::String& id)
    {
        auto* parameter = state.getParameter (id);
        jassert (parameter != nullptr); // an id the layout does not have
        return *parameter;
    }

    void followParameter() override { attachment.sendInitialUpdate(); }

    Attachment attachment;

    JUCE_DECLARE_NON_COPYABLE (FollowingAttachment)
};

using FollowingSliderAttachment = FollowingAttachment<juce::Slider, juce::SliderParameterAttachment>;
using FollowingButtonAttachment = FollowingAttachment<juce::Button, juce::ButtonParameterAttachment>;
using FollowingComboBoxAttachment = FollowingAttachment<juce::ComboBox, juce::ComboBoxParameterAttachment>;
