#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/editor/NqQuestionWindow.h"
#include "gui/lookandfeel/NqCLAF_Base.h"

// Asks before a unit preset is saved over: "Overwrite" (left, reports 0) or
// "Save as new" (right, reports 1) to the owner's dialogResult. The owner is
// held safely: a rack rebuilt while the question is open gets no answer.
class NqOverWritePresetWndw : public NqQuestionWindow
{
public:
    enum Choice
    {
        overwrite = 0,
        saveAsNew = 1
    };

    NqOverWritePresetWndw (NqGuiBase* owner, const juce::String& title, juce::Colour backgroundColour,
                           juce::Colour titleColour, juce::Colour buttonColour, juce::Colour buttonOnColour,
                           juce::Colour buttonTextOffColour, juce::Colour buttonTextOnColour);
    ~NqOverWritePresetWndw() override;

    void mouseDown (const juce::MouseEvent&) override {}

private:
    void buttonChosen (int commandId) override;

    juce::SharedResourcePointer<NqCLAF_Base> buttonLook;
    juce::Component::SafePointer<NqGuiBase> owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqOverWritePresetWndw)
};
