/*
 * Fixes the palette's base colours, derives shades from some of them and answers two lookups.
 * getColour turns a position into a member, and getSourceKindColour turns a modulation source
 * number into the member for its kind. Both only read what the constructor has set.
 */
#include "gui/lookandfeel/GuiColourTheme.h"

// Members initialise in the order the class declares them, not in the order of this list, so a
// base must be declared ahead of its shades. labelDark comes before controlGrey there and so
// repeats the literal. controlGrey has channels of 78; darker by 0.19 gives 78 / 1.19 = 65.5, cut
// to 65, so unitPanelBackground is 0xff414141.
GuiColourTheme::GuiColourTheme()
    : mainBackground (0xff303132),
      darkBackground (0xff191b1c),
      darkBackgroundLight (darkBackground.brighter (0.8f)),
      lightForeground (0xffd0d0d0),
      labelDark (juce::Colour (0xff4e4e4e).darker (0.25f)),
      controlGrey (0xff4e4e4e),
      unitPanelBackground (controlGrey.darker (0.19f)),
      controlBackground (0xff1f1f1f),
      unitLabelText (0xffc3c3c3),
      headerButtonOn (0xffa0a0a0),
      headerButtonOff (controlGrey.darker (0.19f)),
      headerIconOn (0xffc0c0c0),
      headerIconOff (0xff121212),
      numboxBackground (controlGrey.darker (0.35f)),
      numboxTextBoxBackground (controlGrey.darker (0.9f)),
      valueText (0xffd0d0d0),
      buttonLight (0xffd0d0d0),
      buttonGrey (0xff4e4e4e),
      buttonTextOn (0xff4e4e4e),
      buttonText (0xffa0a0a0),
      filterValueText (0xffc0c0c0),
      sliderThumb (lightForeground.darker (0.1f)),
      filterTextBoxBackground (controlGrey.darker (0.3f)),
      filterKnobOutline (controlGrey.darker (0.15f)),
      darkBackgroundRaised (darkBackground.brighter (0.1f)),
      lfoColour (0xff00a960),
      twodLfoColour (0xff9fc24d),
      randomColour (0xfff8c100),
      envFollowerColour (0xffc82c55),
      xyPadColour (0xfff8a39d),
      stepSeqColour (0xff915da3),
      shaperColour (0xff7ecef4),
      macroColour (0xfffa8128),
      gateSeqColour (0xff2cb4ad),
      mathColour (0xffeae1cf),
      spareGrey (0xffa0a0a0),
      altUnitPanelBackground (0xff353535),
      headerControlGrey (0xff4e4e4e),
      ctrlSeqAccent (0xff005bec)
{
}

juce::Colour GuiColourTheme::getColour (int index) const
{
    // The order has to match the declarations in the class, as callers pass bare positions: 4 is
    // labelDark. A new member needs both a place here and a higher numColours, or the last slot
    // would hold a null pointer.
    const juce::Colour* const colours[numColours] = {
        &mainBackground,       &darkBackground,          &darkBackgroundLight, &lightForeground,
        &labelDark,            &controlGrey,             &unitPanelBackground, &controlBackground,
        &unitLabelText,        &headerButtonOn,          &headerButtonOff,     &headerIconOn,
        &headerIconOff,        &numboxBackground,        &numboxTextBoxBackground, &valueText,
        &buttonLight,          &buttonGrey,              &buttonTextOn,        &buttonText,
        &filterValueText,      &sliderThumb,             &filterTextBoxBackground, &filterKnobOutline,
        &darkBackgroundRaised, &lfoColour,               &twodLfoColour,       &randomColour,
        &envFollowerColour,    &xyPadColour,             &stepSeqColour,       &shaperColour,
        &macroColour,          &gateSeqColour,           &mathColour,          &spareGrey,
        &altUnitPanelBackground, &headerControlGrey,     &ctrlSeqAccent,
    };

    return juce::isPositiveAndBelow (index, numColours) ? *colours[index] : juce::Colour();
}

std::optional<juce::Colour> GuiColourTheme::getSourceKindColour (int sourceNumber) const
{
    struct Block { int last; const juce::Colour* colour; };
    // Each block starts one above the limit before it, so the limits must stay in ascending order.
    // Source 13 passes 8 and 12 and stops at 16, envFollowerColour.
    const Block blocks[] = { { 8, &lfoColour },         { 12, &randomColour },  { 16, &envFollowerColour },
                             { 24, &xyPadColour },      { 28, &stepSeqColour }, { 32, &shaperColour },
                             { 40, &twodLfoColour },    { 48, &macroColour },   { 52, &gateSeqColour },
                             { 56, &mathColour } };

    // Without this test 0 and negative numbers would satisfy the first limit of 8 and get
    // lfoColour.
    if (sourceNumber < 1)
        return std::nullopt;

    for (const auto& block : blocks)
        if (sourceNumber <= block.last)
            return *block.colour;

    return std::nullopt;
}
