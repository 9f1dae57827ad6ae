/*
 * Lays out and wires two filter controls, a two-state drive position switch and a column of three
 * range buttons, each with a caption above it. Both are bound to host parameters in bindToModel;
 * preset loads and resets then act on the controls with notification rather than on the parameters
 * directly. Captions and switch use shared looks, which the destructor takes off again.
 */
#include "gui/filterpanels/Filter_SvfCtrlPanel.h"
#include "gui/filterpanels/FilterPageStyle.h"

#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/widgets/FollowingAttachment.h"

namespace Style = ComponentStyleProperties;

//==============================================================================
SvfRangeButton::SvfRangeButton() : TimerSelectorRow ({ "1Oct", "2Oct", "3Oct" }, shareLook<NqCLAF_DirButtonNoBg>())
{
    const auto light = theme->getColour (3);
    styleButtons ({ 0.73, 4.0, theme->getColour (4), theme->getColour (1), light.withAlpha ((juce::uint8) 0x33),
                    light.brighter (0.2f), light.darker (0.05f), juce::Colour (0xff101010) });
    setTooltips ({ "Sets the frequency offset range" });
    setConnectedEdges ({ juce::Button::ConnectedOnBottom, juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom,
                         juce::Button::ConnectedOnTop });
}

SvfRangeButton::~SvfRangeButton() = default;

void SvfRangeButton::attachToParameter (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId)
{
    attachSliderToParameter (parameters, parameterId, 2);
}

void SvfRangeButton::setSelectedIndex (float value) { selectByValue (value); }

void SvfRangeButton::resized()
{
    // Three buttons of 30% of the inner height, with the remainder split above and below. At a
    // height of 102, h is 100, step 30 and the column starts at 1 + 10 / 2 = 6.
    const auto h = juce::jmax (0, getHeight() - 2);
    const auto step = (int) ((float) h * 0.3f);
    layOutInColumn (step, 1 + (h - buttons.size() * step) / 2);
}

//==============================================================================
Filter_SvfCtrlPanel::Filter_SvfCtrlPanel()
{
    addAndMakeVisible (rangeButton);

    setUpLabel (labels[0], "Drive");
    setUpLabel (labels[1], "Offset Range");
    labels[1].getProperties().set ("fontsize", 0.5);

    setUpDrivePositionButton();
}

Filter_SvfCtrlPanel::~Filter_SvfCtrlPanel()
{
    drivePositionAttachment.reset();
    drivePositionButton.setLookAndFeel (nullptr);
    for (auto& label : labels)
        label.setLookAndFeel (nullptr);
}

void Filter_SvfCtrlPanel::setUpLabel (juce::Label& label, const juce::String& text)
{
    FilterPageStyle::setUpCaption (*this, label, labelLook.get(),
                                   { text, juce::Justification::centred, theme->getColour (4), theme->getColour (3),
                                     0.6, "Regular" });
}

void Filter_SvfCtrlPanel::setUpDrivePositionButton()
{
    FilterPageStyle::setUpPageSwitch (*this, drivePositionButton, switchLook.get(), *theme,
                                      theme->getColour (4).darker (0.6f), "Drive position pre/post the filter process");
}

void Filter_SvfCtrlPanel::bindToModel (juce::AudioProcessorValueTreeState& parameters)
{
    // Drops an earlier binding first; otherwise the new attachment would be built while the old
    // one still acts on the same button.
    drivePositionAttachment.reset();
    drivePositionAttachment = std::make_unique<FollowingButtonAttachment> (parameters, "A1_g0", drivePositionButton);
    rangeButton.attachToParameter (parameters, "A1_h0");
}

void Filter_SvfCtrlPanel::applyTreeValues (const juce::ValueTree& svfTree)
{
    // A property missing from the preset reads as 0, so it switches to the off state and the first
    // range instead of keeping the current setting. Exactly 0.5 counts as off.
    drivePositionButton.setToggleState ((float) svfTree.getProperty ("A1_g0", 0.0f) > 0.5f, juce::sendNotification);
    rangeButton.setSelectedIndex (juce::jlimit (0.0f, 2.0f, (float) svfTree.getProperty ("A1_h0", 0.0f)));
}

void Filter_SvfCtrlPanel::resetToDefaults()
{
    drivePositionButton.setToggleState (false, juce::sendNotification);
    rangeButton.setSelectedIndex (0.0f);
}

void Filter_SvfCtrlPanel::resized()
{
    // The side margin is 4% of the width, held between 1 and 10 pixels. At 110 by 122, d is 4, w
    // is 102 and h is 120.
    const auto d = juce::jlimit (1, 10, (int) ((float) getWidth() * 0.04f));
    const auto w = juce::jmax (0, getWidth() - 2 * d);
    const auto h = getHeight() < 3 ? 0 : getHeight() - 2;

    // The upper third holds the drive caption and switch. In the example s1 is 39, a 3 and lh 14,
    // so the caption starts at 4 and the switch at 20 with a height of 16.
    const auto s1 = juce::jmin (h, (int) ((float) h * 0.3333f));
    const auto a = juce::jmin (s1, (int) ((float) s1 * 0.1f));
    const auto lh = juce::jmin (s1 - a, (int) ((float) (s1 - a) * 0.4f));
    labels[0].setBounds (d, a + 1, w, lh);

    auto r = s1 - a - lh;
    const auto b = juce::jmin (r, (int) ((float) lh * 0.16f));
    r -= b;
    drivePositionButton.setBounds (d, a + 1 + lh + b, w, r - juce::jmin (r, (int) ((float) lh * 0.35f)));

    // The lower part reuses the caption height lh, so both captions match while there is room.
    // Here s2 is 51, the caption starts at 40 and the range buttons at 56 with a height of 35.
    const auto s2 = juce::jmin (h - s1, (int) ((float) (h - s1) * 0.63f));
    const auto l2 = juce::jmin (s2, lh);
    labels[1].setBounds (d, s1 + 1, w, l2);

    const auto e = (int) ((float) w * 0.05f);
    const auto q = s2 - l2;
    const auto c = juce::jmin (q, (int) ((float) l2 * 0.16f));
    rangeButton.setBounds (d + e, s1 + 1 + l2 + c, juce::jmax (0, w - 2 * e), juce::jmax (0, q - c));
}
