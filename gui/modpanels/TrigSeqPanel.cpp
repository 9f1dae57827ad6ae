/*
 * Keeps the references it is given for later use; a refresh so far only raises the counter and
 * requests a repaint.
 */
#include "gui/modpanels/TrigSeqPanel.h"

TrigSeqPanel::TrigSeqPanel (juce::AudioProcessorValueTreeState& parametersToUse, PropertyBinder& binderToUse,
                            juce::ValueTree tree, GateCtrlSeqData& data)
    : parameters (parametersToUse), binder (binderToUse), trigSeqTree (std::move (tree)), seqData (data)
{
}

void TrigSeqPanel::refreshFromState()
{
    ++refreshCount;
    repaint();
}
