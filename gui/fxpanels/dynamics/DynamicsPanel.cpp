/*
 * Lays out and wires the compressor and gate panels, which share one base and differ in their
 * knobs, layout and Makeup toggle. A derived constructor adds its knobs and time boxes and then
 * calls finishSetUp, which needs those rows in place. Knobs 0 and 1 have to be threshold and
 * ratio, because the curve is read from these positions. Value changes, binding, power switching
 * and resizing all end in updateCurve, which passes both values to the display. The layout is
 * plain arithmetic on the body rectangle, kept apart from the components it is applied to.
 */
#include "gui/fxpanels/dynamics/DynamicsPanel.h"

#include "gui/fxpanels/DynamicsUtilityKit.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "model/FxDataHandler.h"

namespace
{
    namespace Style = ComponentStyleProperties;

    int clampedGap (int height)
    {
        return juce::jlimit (1, 8, DynamicsPanel::part (height, 0.1f));
    }

    // A caption band of b over its knob in a section of height n at y.
    void addSection (DynamicsPanel::Layout& l, int x, int y, int w, int n)
    {
        // For n = 110 the band is 31 high: the caption takes 28, a gap of 3 follows and the knob
        // gets the remaining 79.
        const auto b = DynamicsPanel::part (n, 0.29f);
        l.knobCaptions.push_back ({ x, y, w, juce::jmax (0, b - clampedGap (b)) });
        l.knobs.push_back ({ x, y + b, w, juce::jmax (0, n - b) });
    }
} // namespace

DynamicsPanel::Layout DynamicsPanel::computeLayout (Kind kind, juce::Rectangle<int> B)
{
    Layout l;
    // Both margins come from the height, so a wider panel keeps the same side margin.
    const auto cy = juce::jlimit (1, 12, part (B.getHeight(), 0.03f));
    const auto cx = juce::jlimit (1, 12, part (B.getHeight(), 0.01f));
    const juce::Rectangle<int> A (B.getX() + cx, B.getY() + cy, juce::jmax (0, B.getWidth() - 2 * cx),
                                  juce::jmax (0, B.getHeight() - 2 * cy));

    // Where the middle (compressor) or right (gate) part goes, and the
    // width of the knob columns.
    int middleX, middleW, columnW;
    if (kind == Kind::compressor)
    {
        // Columns left and right of the middle: a width of 400 gives L = 300, columns of 100 and a
        // middle part of 200.
        const auto L = part (A.getWidth(), 0.75f);
        columnW = juce::jmin (L, A.getWidth() - L);
        middleX = A.getX() + columnW;
        middleW = L - columnW;
    }
    else
    {
        // One column only: a width of 410 gives rw = 280, a column of 130 and, less a right margin
        // of 11, a middle part of 269.
        const auto rw = part (A.getWidth(), 0.685f);
        columnW = A.getWidth() - rw;
        middleX = A.getX() + columnW;
        middleW = juce::jmax (0, rw - part (columnW, 0.09f));
    }

    // The upper box takes what the truncated lower share leaves, so no pixel row is lost. A height
    // of 210 splits into u = 145 and r = 65, with v = 4.
    const auto r = part (A.getHeight(), 0.31f), u = A.getHeight() - r, v = part (u, 0.031f);
    l.backgrounds[0] = { middleX, A.getY() + v, middleW, juce::jmax (0, u - 2 * v) };
    l.backgrounds[1] = { middleX, A.getY() + u, middleW, juce::jmax (0, r - part (r, 0.07f)) };
    l.display = l.backgrounds[0].reduced (juce::jlimit (1, 6, part (l.backgrounds[0].getHeight(), 0.01f)));

    const auto k = juce::jmax (2, part (columnW, 0.11f));
    const auto sideW = juce::jmax (0, columnW - 2 * k);
    const auto hc = A.getHeight() < 5 ? 0 : A.getHeight() - 4;
    // Centres three bands of 33 % in the height to find the top. For hc = 205 the bands are 67
    // each, so the first section starts 4 below A's top, with N = 79 and a gap of 7.
    const auto y0 = A.getY() + 2 + (hc - 3 * part (hc, 0.33f)) / 2;
    const auto N = part (hc, 0.39f), gap = part (N, 0.1f);

    const auto leftX = A.getX() + k;
    // The order of these calls fixes the indices: left column 0 and 1, right column 2 and 3. It
    // has to match the order in which the constructors add their knobs.
    addSection (l, leftX, y0, sideW, N);
    addSection (l, leftX, y0 + N + gap, sideW, N);
    if (kind == Kind::compressor)
    {
        const auto rightX = A.getX() + part (A.getWidth(), 0.75f) + k;
        addSection (l, rightX, y0, sideW, N);
        // Anchored to the bottom, unlike the left column, which opens room for the toggle. With hc
        // = 205 the upper knob ends at 83 and this section starts at 130, so the toggle fits from
        // 90 to 116.
        addSection (l, rightX, A.getBottom() - N, sideW, N);
        const auto below = part (N, 0.1f) < 2 ? 1 : part (N, 0.1f);
        // Index 2 is the upper right section added just above, so this line has to stay after it.
        l.makeup = { rightX + 1, l.knobs[2].getBottom() + below, sideW < 3 ? 0 : sideW - 2, part (hc, 0.13f) };
    }

    // The attack and release row inside the lower box.
    const auto& box = l.backgrounds[1];
    const auto M = part (box.getHeight(), 0.105f);
    const juce::Rectangle<int> inner (box.getX() + k, box.getY() + M, juce::jmax (0, box.getWidth() - 2 * k),
                                      juce::jmax (0, box.getHeight() - 2 * M));
    const auto p = juce::jmax (1, part (inner.getHeight(), 0.035f));
    const auto row = inner.reduced (p);
    // Two columns of 46.5 %, the second aligned to the right edge; what is left forms the gap. A
    // row 210 wide gives 97 for each and a gap of 16.
    const auto bw = part (row.getWidth(), 0.465f);
    const auto rw = juce::jmin (row.getWidth() - bw, bw);
    const juce::Rectangle<int> columns[] = { { row.getX(), row.getY(), bw, row.getHeight() },
                                             { row.getRight() - rw, row.getY(), rw, row.getHeight() } };
    for (size_t i = 0; i < 2; ++i)
    {
        const auto& c = columns[i];
        const auto b = part (c.getHeight(), 0.47f);
        l.timeCaptions[i] = { c.getX(), c.getY(), c.getWidth(), juce::jmax (0, b - clampedGap (b)) };
        l.timeBoxes[i] = { c.getX(), c.getY() + b, c.getWidth(), juce::jmax (0, c.getHeight() - b) };
    }
    return l;
}

DynamicsPanel::DynamicsPanel (Kind k, int type, FxDataHandler& data, DynamicsMeter& meter)
    : FxKitPanel (type, data)
    , kind (k)
{
    powerRefreshDelayMs = 500;
    // Filled in the base constructor because the derived ones already pass it to their ratio and
    // time texts.
    FxValueTexts::initialiseTimeCurve (timeCurve);

    for (auto& box : backgrounds)
    {
        box.setFill (juce::FillType (theme->getColour (7)));
        box.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (box);
    }
    display = kind == Kind::compressor ? std::unique_ptr<DynamicsDisplay> (new CompDispPanel (*this, meter))
                                       : std::unique_ptr<DynamicsDisplay> (new GateDispPanel (*this, meter));
    // Added after the background boxes, so it lies above them.
    addAndMakeVisible (*display);
}

DynamicsPanel::~DynamicsPanel()
{
    // Goes over all knobs although only the first two were registered; removing a listener that
    // was never added does nothing.
    for (auto* knob : knobs)
        knob->knob.getValueObject().removeListener (this);
}

// The number of earlier calls becomes the knob's index. resized looks up the layout with it
// unchecked, so there may be at most four knobs for the compressor and two for the gate.
void DynamicsPanel::addKnob (const juce::String& letter, const juce::String& caption, const juce::String& tooltip,
                             float bindDefault, FxValueTexts::ValueText text, bool bipolar)
{
    addCaptionedKnob (*knobCaptions.add (new juce::Label()), *knobs.add (new NqModulatableKnob()),
                      { letter, caption, tooltip, bindDefault, (double) bindDefault, std::move (text), bipolar },
                      0.86f);
}

void DynamicsPanel::addTimeBoxes (const juce::String& attackSuffix, float attackDefault,
                                  const juce::String& releaseSuffix, float releaseDefault)
{
    const char* names[] = { "Attack", "Release" };
    const char* tooltips[] = { "Sets the attack time", "Sets the release time" };
    const juce::String suffixes[] = { attackSuffix, releaseSuffix };
    const float defaults[] = { attackDefault, releaseDefault };
    const FxValueTexts::ValueText texts[] = { FxValueTexts::dynamicsAttackText (timeCurve),
                                              FxValueTexts::dynamicsReleaseText (timeCurve) };
    for (size_t i = 0; i < 2; ++i)
    {
        kit.setUpPanelLabel (timeCaptions[i], names[i], theme->getColour (7), theme->getColour (15), 0.8f);
        timeCaptions[i].setJustificationType (juce::Justification::centredLeft);
        controls.push_back (FxControls::numberBox (timeBoxes[i], suffixes[i], names[i], tooltips[i], defaults[i],
                                                   (double) defaults[i], texts[i])
                                .withCaptionLabel (timeCaptions[i]));
    }
}

void DynamicsPanel::finishSetUp()
{
    setUpControls (0.62f);
    for (auto& box : timeBoxes)
    {
        // Runs before the colours below, so that this panel's own choices are the last ones set.
        DynamicsUtilityKit::setUpTimeNumbox (kit, box, box.getName(), box.getTooltip());
        // On the dark box behind the row.
        box.setColour (juce::Slider::backgroundColourId, theme->getColour (7));
        box.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff787878));
        box.getProperties().set ("outline", true);
        box.getProperties().set ("fontsize", (double) 0.67f);
    }

    // The curve follows the threshold and ratio knobs.
    for (int i = 0; i < 2; ++i)
        knobs[i]->knob.getValueObject().addListener (this);
}

// juce::Value normally reports changes asynchronously, so several quick changes can arrive as one
// call; the current knob values are read then, not the argument.
void DynamicsPanel::valueChanged (juce::Value&)
{
    updateCurve();
}

void DynamicsPanel::updateCurve()
{
    display->setCurve ((float) knobs[0]->knob.getValue(), (float) knobs[1]->knob.getValue());
}

void DynamicsPanel::bindExtras (PropertyBinder&)
{
    updateCurve();
}

void DynamicsPanel::powerExtras (bool on)
{
    // Done in both states, so the curve is already current when the display appears. Hiding the
    // display also leads it to stop polling, through its visibilityChanged.
    updateCurve();
    display->setVisible (on);
}

void DynamicsPanel::resized()
{
    layoutFrame();
    // While minimised the children keep the bounds of the last expanded layout.
    if (isMinimised())
        return;

    const auto l = computeLayout (kind, getBodyArea());
    for (size_t i = 0; i < 2; ++i)
    {
        // The rounded path is rebuilt only when its box has moved or changed size.
        if (l.backgrounds[i] != backgroundAreas[i])
        {
            backgroundAreas[i] = l.backgrounds[i];
            juce::Path p;
            p.addRoundedRectangle (l.backgrounds[i].toFloat(), 2.0f);
            backgrounds[i].setPath (p);
        }
        timeCaptions[i].setBounds (l.timeCaptions[i]);
        timeBoxes[i].setBounds (l.timeBoxes[i]);
    }
    display->setBounds (l.display);
    for (int i = 0; i < knobs.size(); ++i)
    {
        knobCaptions[i]->setBounds (l.knobCaptions[(size_t) i]);
        knobs[i]->setBounds (l.knobs[(size_t) i]);
    }
    // Null for the gate, and also for the compressor until its constructor has set the pointer.
    if (makeup != nullptr)
        makeup->setBounds (l.makeup);
    // Has to come after the display's setBounds: the curve is built from the new geometry, and the
    // display's own resized leaves it out.
    updateCurve();
}

//==============================================================================
FX_CompPnl::FX_CompPnl (FxDataHandler& data)
    : DynamicsPanel (Kind::compressor, 27, data, data.compParams.meter)
{
    using namespace FxValueTexts;
    // At these defaults the plot shows the threshold at 0.8728 * 66 - 60, about -2.4 dB, and the
    // ratio knob's 0.552 works out to about 3:1, a slope of 0.33.
    addKnob ("c", "Thresh", "Sets the threshold level", 0.8728f, compThresholdText);
    addKnob ("d", "Ratio", "Sets the ratio", 0.552f, dynamicsRatioText (timeCurve, false));
    addKnob ("e", "OutGain", "Sets the output gain", 0.5f, compOutGainText, true);
    addKnob ("f", "Mix", "Adjusts the mix balance", 1.0f, percentText);
    addTimeBoxes ("g0", 0.15f, "h0", 0.43f);
    // The toggle is a row like the others and so has to be added before finishSetUp.
    controls.push_back (FxControls::toggle (makeupButton, "i0", "Makeup",
                                            "With on, the level of the output signal will be adjusted automatically",
                                            false, false));
    finishSetUp();
    // Lets the base class position a button it doesn't own.
    makeup = &makeupButton;

    // The Makeup toggle: a direction-button look in the knob grey.
    makeupButton.setLookAndFeel (&kit.dirButtonLook.get());
    makeupButton.getProperties().set ("fontsize", (double) 0.63f);
    makeupButton.getProperties().set ("cornerfactor", 10.0);
    Style::setColour (makeupButton, "bgcolor", theme->getColour (5));
    Style::setColour (makeupButton, "outlinecolor", theme->getColour (7));
    makeupButton.setColour (juce::TextButton::buttonColourId,
                            DynamicsUtilityKit::scaled (theme->getColour (5), 0.8333333f));
    makeupButton.setColour (juce::TextButton::buttonOnColourId,
                            DynamicsUtilityKit::lightened (theme->getColour (3), 0.9090909f));
    makeupButton.setColour (juce::TextButton::textColourOffId,
                            DynamicsUtilityKit::scaled (theme->getColour (3), 0.8333333f));
    makeupButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff121212));
}

// Adds exactly the two knobs the gate's layout has sections for. The default threshold of 0.5 lies
// at -30 dB on its 60 dB axis, and the default ratio gives a slope of 0.18.
FX_GatePnl::FX_GatePnl (FxDataHandler& data)
    : DynamicsPanel (Kind::gate, 28, data, data.gateParams.meter)
{
    using namespace FxValueTexts;
    addKnob ("c", "Thresh", "Sets the threshold level", 0.5f, gateThresholdText);
    addKnob ("d", "Ratio", "Sets the ratio", 0.5f, dynamicsRatioText (timeCurve, true));
    addTimeBoxes ("e0", 0.03f, "f0", 0.5f);
    finishSetUp();
}
