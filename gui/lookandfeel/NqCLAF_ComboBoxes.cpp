/*
 * Implements three combo box looks and one tab bar look. For the boxes, drawComboBox paints the
 * body and arrow, while positionComboBoxText places JUCE's own label, which shows the text, in the
 * font that the same look's getComboBoxFont returns. Sizes are mostly fractions of the component,
 * some of them read from style properties on the box. The step shape look hides the label's text
 * and uses it as a key to one of its prepared icons. The tab look measures, fills and outlines
 * each tab, then lays out its text along the bar's direction.
 */
#include "gui/lookandfeel/NqCLAF_ComboBoxes.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/lookandfeel/FaceText.h"
#include "gui/lookandfeel/IconPathLibrary.h"

namespace
{
    namespace Style = ComponentStyleProperties;

    int rounded (double v) { return juce::roundToInt (v); }

    // A fraction of the box height, not a point size.
    double fontSizeOf (const juce::ComboBox& box) { return Style::getNumber (box, "fontsize", 0.6); }

    // The arrow colour, faded on a disabled box.
    juce::Colour arrowColour (const juce::ComboBox& box)
    {
        return box.findColour (juce::ComboBox::arrowColourId).withMultipliedAlpha (box.isEnabled() ? 1.0f : 0.4f);
    }

    // The face carries its weight itself: a bold style flag on top would drop
    // the embedded typeface and look the face up again by family name.
    juce::Font boxFont (const juce::ComboBox& box, const char* defaultFace, float height)
    {
        return makeFaceFont (Style::getText (box, "fontface", defaultFace), height);
    }

    void fillTriangle (juce::Graphics& g, std::array<juce::Point<float>, 3> p)
    {
        juce::Path t;
        t.addTriangle (p[0], p[1], p[2]);
        g.fillPath (t);
    }
} // namespace

//==============================================================================
std::array<juce::Point<float>, 3> NqCLAF_FlatMenu::arrowPoints (float w, float h, double arrowSize)
{
    // The arrow touches the right edge and is never wider than the box. With w = 100, h = 20 and a
    // size of 0.1 its corners are (90, 7.8), (100, 7.8) and (95, 12.2).
    const auto k = juce::jmin (w, (float) arrowSize * w);
    return { { { w - k, 0.39f * h }, { w, 0.39f * h }, { w - k * 0.5f, 0.61f * h } } };
}

void NqCLAF_FlatMenu::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                    juce::ComboBox& box)
{
    const auto w = (float) width, h = (float) height;
    const auto corner = (float) Style::getNumber (box, "corner", 0.0);
    const juce::Rectangle<float> area (0.0f, 0.0f, w, h);

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (area, corner);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (area, corner, 1.0f);

    g.setColour (arrowColour (box));
    fillTriangle (g, arrowPoints (w, h, Style::getNumber (box, "arrowsize", 0.1)));
}

juce::Font NqCLAF_FlatMenu::getComboBoxFont (juce::ComboBox& box)
{
    // Rounded to whole pixels: a fraction of 0.6 in a box 24 high gives 14.4, so 14.
    return boxFont (box, "SemiBold", (float) rounded (fontSizeOf (box) * box.getHeight()));
}

void NqCLAF_FlatMenu::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto w = box.getWidth();
    // Gives up the width of the arrow, read with the same property and default as in drawComboBox;
    // change both together. A box 100 wide leaves the label 90.
    label.setBounds (1, 0, w - rounded (w * Style::getNumber (box, "arrowsize", 0.1)), box.getHeight());
    label.setFont (getComboBoxFont (box));
    label.setJustificationType (juce::Justification::centred);
    // Lets a long text be squeezed down to a tenth of its width before it is cut off.
    label.setMinimumHorizontalScale (0.1f);
}

//==============================================================================
const juce::StringArray& NqCLAF_StepShapeMenu::shapeNames()
{
    // The position of a name is the index of its icon, so this order must match the one in the
    // constructor.
    static const juce::StringArray names { "flat", "down", "downc", "downc2", "up", "upc", "upc2" };
    return names;
}

NqCLAF_StepShapeMenu::NqCLAF_StepShapeMenu()
{
    // The flat shape is already a closed bar 3 units high, centred in the 100 x 100 box, so the
    // stroking loop below starts at 1 and skips it.
    icons[0].addRectangle (0.0f, 48.5f, 100.0f, 3.0f);

    // With y growing downwards, "down" runs from top left to bottom right. The control point sets
    // the bend: (0, 80) drops early and levels out, while (100, 20) stays high and drops late. The
    // "up" shapes rise late with (100, 80) and early with (0, 20).
    icons[1].startNewSubPath (0.0f, 0.0f);
    icons[1].lineTo (100.0f, 100.0f);
    icons[2].startNewSubPath (0.0f, 0.0f);
    icons[2].quadraticTo (0.0f, 80.0f, 100.0f, 100.0f);
    icons[3].startNewSubPath (0.0f, 0.0f);
    icons[3].quadraticTo (100.0f, 20.0f, 100.0f, 100.0f);
    icons[4].startNewSubPath (0.0f, 100.0f);
    icons[4].lineTo (100.0f, 0.0f);
    icons[5].startNewSubPath (0.0f, 100.0f);
    icons[5].quadraticTo (100.0f, 80.0f, 100.0f, 0.0f);
    icons[6].startNewSubPath (0.0f, 100.0f);
    icons[6].quadraticTo (0.0f, 20.0f, 100.0f, 0.0f);

    // The lines become thin outlines, so they scale with the icon.
    const juce::PathStrokeType stroke (3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    for (size_t i = 1; i < icons.size(); ++i)
    {
        juce::Path outline;
        stroke.createStrokedPath (outline, icons[i]);
        icons[i] = outline;
    }
}

const juce::Path* NqCLAF_StepShapeMenu::iconFor (const juce::String& itemText) const
{
    // The match is case-sensitive. A text outside the list gives null, and the caller then draws
    // no icon. The pointer refers to this look's own array, so it must not outlive the look.
    const auto index = shapeNames().indexOf (itemText, false);
    return index >= 0 ? &icons[(size_t) index] : nullptr;
}

void NqCLAF_StepShapeMenu::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                         juce::ComboBox& box)
{
    // One pixel less than the component; together with the half-pixel offset of the body, the
    // 1-pixel outline falls on whole pixels and stays inside the bounds.
    const auto u = (float) height - 1.0f;
    const auto b = (float) width - 1.0f;

    // Covers the corners that the rounded body leaves open.
    g.fillAll (Style::getColour (box, "bgcolor", "0xff000000"));

    const juce::Rectangle<float> body (0.5f, 0.5f, b, u);
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (body, 2.0f);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (body, 2.0f, 1.0f);

    // The arrow takes the right fifth less 2 pixels of margin. For b = 100 it starts at 81.5, is
    // 18 wide and ends at 99.5; the lower limit of 0 keeps a tiny box from turning it inside out.
    const auto s = 0.2f * b;
    const auto t = juce::jmax (s - 2.0f, 0.0f);
    const auto x0 = 0.8f * b + 1.5f;
    g.setColour (arrowColour (box));
    fillTriangle (g, { { { x0, 0.5f + 0.39f * u }, { x0 + t, 0.5f + 0.39f * u }, { x0 + t * 0.5f, 0.5f + 0.61f * u } } });

    if (const auto* icon = iconFor (box.getText()))
    {
        const juce::Rectangle<float> area (0.1f * b + 1.5f, 0.5f + 0.12f * u, juce::jmax (0.0f, 0.9f * b - 2.0f),
                                           0.76f * u);
        // Works on a copy, since the stored icon is shared by all boxes that use this look.
        juce::Path p (*icon);
        p.applyTransform (p.getTransformToScaleToFit (area, true, juce::Justification::centred));
        g.setColour (box.findColour (juce::ComboBox::textColourId));
        // Stroking the outline again thickens the icon. The width follows the height but stays
        // within 1 to 10 pixels: u = 50 gives 2.66, while u = 10 would give 0.53 and is raised to
        // 1.
        g.strokePath (p, juce::PathStrokeType (juce::jlimit (1.0f, 10.0f, 0.07f * 0.76f * u)));
    }
}

juce::Font NqCLAF_StepShapeMenu::getComboBoxFont (juce::ComboBox& box)
{
    return boxFont (box, "SemiBold", (float) rounded (fontSizeOf (box) * box.getHeight()));
}

void NqCLAF_StepShapeMenu::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto w = box.getWidth();
    label.setBounds (2, 0, w - rounded (0.1 * w), box.getHeight());
    // The text stays in the label even though it is invisible, because drawComboBox picks the icon
    // from the box's text.
    label.setFont (getComboBoxFont (box));
    // Only the icon shows.
    label.setColour (juce::Label::textColourId, juce::Colours::transparentBlack);
}

//==============================================================================
double NqCLAF_GateSeqSizeMenu::fontFraction (double fontSize, int textLength)
{
    // Two or more characters shrink to 65 %: 0.6 becomes 0.39, so in a box 40 high "8" gets 24
    // points and "16" gets 16. An empty text keeps the full size.
    return textLength < 2 ? fontSize : fontSize * 0.65;
}

void NqCLAF_GateSeqSizeMenu::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                           juce::ComboBox& box)
{
    const auto w = (float) width, h = (float) height;
    g.fillAll (Style::getColour (box, "bgcolor", "0xff000000"));

    // The chevron's square sits in the bottom right corner: a 60 x 40 box puts a 12 x 12 area at
    // (48, 28).
    const auto side = 0.3f * h;
    g.setColour (box.findColour (juce::ComboBox::textColourId));
    IconPathLibrary::fill (g, IconPathLibrary::chevronDownIcon, { w - side, h - side, side, side });
}

juce::Font NqCLAF_GateSeqSizeMenu::getComboBoxFont (juce::ComboBox& box)
{
    const auto f = fontFraction (fontSizeOf (box), box.getText().length());
    // The height of 1 is only a start value. withPointHeight replaces it with a size in points,
    // which JUCE measures differently from a plain font height.
    return boxFont (box, "Medium", 1.0f).withPointHeight ((float) rounded (box.getHeight() * f));
}

void NqCLAF_GateSeqSizeMenu::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto w = box.getWidth();
    label.setBounds (0, 0, w - rounded (0.1 * w), box.getHeight() - 1);
    label.setFont (getComboBoxFont (box));
    label.setJustificationType (juce::Justification::centred);
    label.setMinimumHorizontalScale (0.1f);
}

//==============================================================================
int NqCLAF_TabbedComp::getTabButtonSpaceAroundImage() { return 0; }

// A negative overlap leaves a gap of one pixel between neighbouring tabs. It also takes 2 pixels
// off the best width below.
int NqCLAF_TabbedComp::getTabButtonOverlap (int) { return -1; }

int NqCLAF_TabbedComp::getTabButtonBestWidth (juce::TabBarButton& button, int tabDepth)
{
    auto width = (int) std::ceil (juce::Font ((float) tabDepth * 0.6f).getStringWidthFloat (button.getButtonText().trim()))
                 + 2 * getTabButtonOverlap (tabDepth);

    // The extra component adds its extent along the bar, which is its height when the bar is
    // vertical.
    if (auto* extra = button.getExtraComponent())
        width += button.getTabbedButtonBar().isVertical() ? extra->getHeight() : extra->getWidth();

    // Keeps short names clickable and long ones from filling the bar: a depth of 30 allows 66 to
    // 300 pixels.
    return juce::jlimit (rounded (2.2 * tabDepth), 10 * tabDepth, width);
}

juce::Rectangle<int> NqCLAF_TabbedComp::getTabButtonExtraComponentBounds (const juce::TabBarButton& button,
                                                                          juce::Rectangle<int>& textArea,
                                                                          juce::Component& extraComp)
{
    auto bounds = LookAndFeel_V2::getTabButtonExtraComponentBounds (button, textArea, extraComp);

    if (button.getExtraComponentPlacement() == juce::TabBarButton::afterText
        && ! button.getTabbedButtonBar().isVertical())
    {
        const auto inset = (int) (0.1 * textArea.getHeight());
        // The new height is worked out from the untrimmed bounds, so the component loses one inset
        // at the top and one at the bottom. With a text area 20 high the inset is 2, and bounds of
        // 20 become 16, still centred.
        bounds = bounds.withTrimmedTop (inset).withHeight (juce::jmax (0, bounds.getHeight() - 2 * inset));
    }

    return bounds;
}

juce::Colour NqCLAF_TabbedComp::tabFill (juce::Colour tabColour, bool frontTab, bool mouseOver)
{
    // Only the front tab shows its own colour; the tabs behind share one fixed colour. Hovering
    // darkens the first and brightens the others.
    if (frontTab)
        return tabColour.darker (mouseOver ? 0.15f : 0.0f);
    return juce::Colour (backTabArgb).brighter (mouseOver ? 0.1f : 0.0f);
}

void NqCLAF_TabbedComp::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver,
                                       bool isMouseDown)
{
    const auto activeArea = button.getActiveArea();
    const auto orientation = button.getTabbedButtonBar().getOrientation();
    const auto fill = tabFill (button.getTabBackgroundColour(), button.isFrontTab(), isMouseOver);

    g.setColour (fill);
    g.fillRect (activeArea);

    // Edges on every side but the one facing the content.
    g.setColour (button.findColour (juce::TabbedButtonBar::tabOutlineColourId));
    // Each strip is cut off the remaining rectangle, so the strips don't overlap at the corners
    // and a translucent outline colour isn't painted twice there.
    auto r = activeArea;
    if (orientation != juce::TabbedButtonBar::TabsAtBottom) g.fillRect (r.removeFromTop (1));
    if (orientation != juce::TabbedButtonBar::TabsAtTop) g.fillRect (r.removeFromBottom (1));
    if (orientation != juce::TabbedButtonBar::TabsAtRight) g.fillRect (r.removeFromLeft (1));
    if (orientation != juce::TabbedButtonBar::TabsAtLeft) g.fillRect (r.removeFromRight (1));

    const auto alpha = button.isEnabled() ? ((isMouseOver || isMouseDown) ? 1.0f : 0.8f) : 0.3f;
    // Starts from a colour that contrasts with the fill, dimmed for idle and disabled tabs. A
    // colour set on the bar wins over one set on this look, and either replaces this one along
    // with its alpha.
    auto textColour = fill.contrasting().withMultipliedAlpha (alpha);

    if (auto* bar = button.findParentComponentOfClass<juce::TabbedButtonBar>())
    {
        const auto id = button.isFrontTab() ? juce::TabbedButtonBar::frontTextColourId
                                            : juce::TabbedButtonBar::tabTextColourId;
        if (bar->isColourSpecified (id))
            textColour = bar->findColour (id);
        else if (isColourSpecified (id))
            textColour = findColour (id);
    }

    const auto area = button.getTextArea().toFloat();
    auto length = area.getWidth();
    auto depth = area.getHeight();
    // From here length runs along the text and depth across it, whichever way the bar lies.
    if (button.getTabbedButtonBar().isVertical())
        std::swap (length, depth);

    juce::AttributedString text;
    text.setJustification (juce::Justification::centred);
    text.append (button.getButtonText().trim(), makeFaceFont ("Medium", depth * 0.75f), textColour);
    juce::TextLayout layout;
    layout.createLayout (text, length);

    // The layout is made at the origin as if horizontal, then turned and moved into the text area.
    // On the left the quarter turn is anticlockwise and the origin goes to the bottom left corner,
    // so the text reads upwards; on the right it reads downwards from the top right corner.
    juce::AffineTransform t;
    switch (orientation)
    {
    case juce::TabbedButtonBar::TabsAtLeft:
        t = t.rotated (juce::MathConstants<float>::pi * -0.5f).translated (area.getX(), area.getBottom());
        break;
    case juce::TabbedButtonBar::TabsAtRight:
        t = t.rotated (juce::MathConstants<float>::pi * 0.5f).translated (area.getRight(), area.getY());
        break;
    case juce::TabbedButtonBar::TabsAtTop:
    case juce::TabbedButtonBar::TabsAtBottom:
        t = t.translated (area.getX(), area.getY());
        break;
    }

    // The transform stays on the graphics context, so anything drawn after this would be turned as
    // well; the text therefore comes last.
    g.addTransform (t);
    layout.draw (g, { length, depth });
}

void NqCLAF_TabbedComp::drawTabAreaBehindFrontButton (juce::TabbedButtonBar& bar, juce::Graphics& g, int w, int h)
{
    // A faint shadow over the 15 % of the bar next to the content, then the
    // one-pixel line in the outline colour.
    LookAndFeel_V3::drawTabAreaBehindFrontButton (bar, g, w, h);
}
