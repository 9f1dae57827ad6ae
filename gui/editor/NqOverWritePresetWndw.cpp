/*
 * Asks whether to overwrite a preset by giving the base question window its texts and colours, and
 * hands the chosen button's id to the panel that asked, if that panel still exists.
 */
#include "gui/editor/NqOverWritePresetWndw.h"

NqOverWritePresetWndw::NqOverWritePresetWndw (NqGuiBase* ownerPanel, const juce::String& question,
                                              juce::Colour backgroundColour, juce::Colour titleColour,
                                              juce::Colour buttonColour, juce::Colour buttonOnColour,
                                              juce::Colour buttonTextOffColour, juce::Colour buttonTextOnColour)
    : NqQuestionWindow (question,
                        { backgroundColour, titleColour, buttonColour, buttonOnColour, buttonTextOffColour,
                          buttonTextOnColour },
                        "Overwrite", "Save as new", overwrite),
      owner (ownerPanel)
{
    // The look is a member of this class, so it exists only after the base constructor has run and
    // cannot be passed to it.
    setButtonLook (buttonLook.get());
}

// The base destructor detaches the buttons too, but it runs only after buttonLook has given up its
// hold.
NqOverWritePresetWndw::~NqOverWritePresetWndw()
{
    // The buttons let go of the look before this window's holder does.
    for (int i = 0; i < 2; ++i)
        getButton (i).setLookAndFeel (nullptr);
}

void NqOverWritePresetWndw::buttonChosen (int commandId)
{
    if (owner != nullptr)
        owner->dialogResult (commandId);
}
