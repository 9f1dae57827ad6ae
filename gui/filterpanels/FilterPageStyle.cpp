/*
 * Gives the filter pages a common look for captions, knobs and switches, and builds the grid
 * behind their response displays. The functions keep no state: they write colours, properties and
 * paths into objects the caller owns. Looks are passed by reference and not owned by the
 * component, so the caller must keep them alive while they are in use.
 */
#include "gui/filterpanels/FilterPageStyle.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/lookandfeel/GuiColourTheme.h"
#include "gui/widgets/NqModulatableKnob.h"

void FilterPageStyle::setUpCaption (juce::Component& owner, juce::Label& label, juce::LookAndFeel& look,
                                    const Caption& caption)
{
    owner.addAndMakeVisible (label);
    label.setLookAndFeel (&look);
    label.setText (caption.text, juce::dontSendNotification);
    label.setJustificationType (caption.justification);
    label.setEditable (false, false, false);
    label.setColour (juce::Label::backgroundColourId, caption.background);
    label.setColour (juce::Label::textColourId, caption.textColour);
    // The background goes in twice, as a label colour and as a property, because the label look
    // reads the property; changing only the colour would not reach it.
    ComponentStyleProperties::setColour (label, "bgcolor", caption.background);
    label.getProperties().set ("fontsize", caption.fontSize);
    label.getProperties().set ("fontface", caption.face);
}

void FilterPageStyle::colourSectionKnob (NqModulatableKnob& knob, const GuiColourTheme& theme)
{
    knob.setBackgroundColour (theme.getColour (5));
    knob.knob.setColour (juce::Slider::textBoxTextColourId, theme.getColour (20));
    knob.label.setColour (juce::Label::textColourId, theme.getColour (20));
    knob.knob.setColour (juce::Slider::thumbColourId, theme.getColour (21));
    knob.setSubKnobColour (theme.getColour (23));
    knob.setFontSize (1.6f);
}

void FilterPageStyle::setUpPageSwitch (juce::Component& owner, juce::TextButton& button, juce::LookAndFeel& look,
                                       const GuiColourTheme& theme, juce::Colour offColour, const juce::String& tooltip)
{
    owner.addAndMakeVisible (button);
    button.setLookAndFeel (&look);
    button.setClickingTogglesState (true);
    button.getProperties().set ("fontsize", 0.6);
    ComponentStyleProperties::setColour (button, "bgcolor", theme.getColour (4));
    ComponentStyleProperties::setColour (button, "outlinecolor", theme.getColour (3).darker (0.3f));
    button.setColour (juce::TextButton::buttonOnColourId, theme.getColour (3));
    button.setColour (juce::TextButton::buttonColourId, offColour);
    button.setColour (juce::TextButton::textColourOffId, theme.getColour (3).darker (0.1f));
    // The text turns dark when the switch is on, to stay readable on the highlight colour that
    // then fills the button.
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff121212));
    button.setTooltip (tooltip);
}

// Every path is built afresh and replaces the layer's old one, so the function can be called again
// after a resize without lines piling up. It neither adds the layers to a parent nor shows them;
// that is left to the caller.
void FilterPageStyle::buildResponseGrid (std::array<juce::DrawablePath, 6>& layers, float w, float h,
                                         juce::Colour fieldColour)
{
    // Frequencies on the display's log scale, in 256ths of its width.
    static constexpr float fineLines[] = { 0.027297f,  18.013f,    26.565f,    33.553f,    39.461f,    44.5789f,
                                           49.093f,    79.696f,    95.2356f,   106.2613f,  114.8134f,  121.801f,
                                           127.7089f,  132.8266f,  137.3407f,  167.94403f, 183.48373f, 194.50935f,
                                           203.06148f, 210.04906f, 215.95699f, 221.07468f, 225.58878f };
    // These are fractions of the whole width, unlike the 256ths above. At w = 512 the first falls
    // at 106.3, between the fine lines at 98.2 and 159.4. A decade spans about 0.3447 of the
    // width, so another frequency range needs new values in both tables.
    static constexpr float decadeLines[] = { 0.20755371f, 0.5522684f, 0.8969809f };

    juce::Path field;
    field.addRoundedRectangle (1.0f, 1.0f, w, h, 4.0f);
    layers[0].setPath (field);
    layers[0].setFill (fieldColour);

    juce::Path outline;
    // The layers are given only a fill, so the outline must become a closed shape of its own; the
    // line segments below get their thickness for the same reason.
    juce::PathStrokeType (0.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (outline, field);
    layers[1].setPath (outline);
    layers[1].setFill (juce::Colour (0xff050505));

    juce::Path levels;
    // The lines divide the height into eighths: h = 200 gives 25, 50, 75, 125, 150 and 175. Index
    // 3 is left out because the middle line has its own, stronger layer.
    for (int i = 0; i < 7; ++i)
        if (i != 3)
        {
            const auto y = (float) (i + 1) * h * 0.125f;
            levels.addLineSegment ({ 1.0f, y, w + 1.0f, y }, 0.4f);
        }
    layers[2].setPath (levels);
    layers[2].setFill (juce::Colour (0xff505050));

    juce::Path fine;
    for (auto v : fineLines)
    {
        const auto x = v / 256.0f * w;
        fine.addLineSegment ({ x, 1.0f, x, h + 1.0f }, 0.3f);
    }
    layers[3].setPath (fine);
    layers[3].setFill (juce::Colour (0xff505050));

    juce::Path decades;
    for (auto f : decadeLines)
        decades.addLineSegment ({ w * f, 1.0f, w * f, h + 1.0f }, 0.6f);
    layers[4].setPath (decades);
    layers[4].setFill (juce::Colour (0xff636363));

    juce::Path centre;
    centre.addLineSegment ({ 1.0f, h / 2.0f + 1.0f, w + 1.0f, h / 2.0f + 1.0f }, 0.65f);
    layers[5].setPath (centre);
    layers[5].setFill (juce::Colour (0xff636363));
}
