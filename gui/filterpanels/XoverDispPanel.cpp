/*
 * Keeps two stored crossover points, a two-thumb slider and the drawn lanes in step. Tree changes
 * pass through followTree into the slider, drags pass through sliderMoved into the tree, and both
 * routes end in pointsChanged, which redraws and then informs the enclosing page. The
 * followingTree flag is raised while either side is written, so that one direction does not set
 * off the other. The drawing reads its positions from the slider, so the slider must hold the new
 * pair before updatePaths runs.
 */
#include "gui/filterpanels/XoverDispPanel.h"
#include "gui/filterpanels/Filter_XoverPanel.h"
#include "gui/filterpanels/FilterPageTexts.h"
#include "gui/lookandfeel/FaceText.h"
#include "gui/widgets/EditorEdit.h"
#include "model/FiniteTreeValue.h"

#include <cmath>

const juce::Identifier XoverDispPanel::lowPointId { "A4_p0" };
const juce::Identifier XoverDispPanel::highPointId { "A4_q0" };

//==============================================================================
double XoverSlider::limitDrag (int thumb, double attemptedValue, double lower, double upper)
{
    // With the upper point at 0.6, a drag to 0.55 stops at 0.5 and a drag to -0.2 stops at 0.
    if (thumb == 1)
        return attemptedValue < 0.0 ? 0.0 : juce::jmin (attemptedValue, upper - minimumDistance);

    // With the lower point at 0.3, a drag to 0.35 stops at 0.4 and a drag to 1.2 stops at 1.
    if (thumb == 2)
        return attemptedValue < lower + minimumDistance ? lower + minimumDistance : juce::jmin (attemptedValue, 1.0);

    return attemptedValue;
}

// The slider calls this for dragged values, not for setMinAndMaxValues, so a stored pair closer
// than minimumDistance is still shown as stored.
double XoverSlider::snapValue (double attemptedValue, DragMode)
{
    return limitDrag (getThumbBeingDragged(), attemptedValue, getMinValue(), getMaxValue());
}

//==============================================================================
XoverDispPanel::XoverDispPanel()
{
    for (auto& path : paths)
        addAndMakeVisible (path);
    // The text colour is set once here; updatePaths refills just the other two paths.
    paths[2].setFill (juce::Colour (0xff909090));

    addAndMakeVisible (slider);
    slider.setLookAndFeel (&sliderLook.get());
    slider.setSliderStyle (juce::Slider::TwoValueHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    slider.setColour (juce::Slider::trackColourId, juce::Colour (0xff858585));
    slider.setColour (juce::Slider::backgroundColourId, theme->getColour (7));
    slider.setColour (juce::Slider::thumbColourId, juce::Colour (0xffffffff));
    slider.setTooltip ("Sets the crossover point");
    slider.setRange (0.0, 1.0, 0.0);
    slider.setMinAndMaxValues (0.3333f, 0.6666f, juce::dontSendNotification);
    slider.onValueChange = [this] { sliderMoved(); };
}

XoverDispPanel::~XoverDispPanel()
{
    // The listener goes before the pending update is cancelled, so a late tree change cannot queue
    // a new one in between.
    tree.removeListener (this);
    cancelPendingUpdate();
    slider.setLookAndFeel (nullptr);
}

void XoverDispPanel::bindToTree (juce::ValueTree treeToUse)
{
    const EditorEdit edit (*this);
    // Listening stops during the swap and the default writes below, so they cause no callbacks;
    // followTree then reads the finished pair once.
    tree.removeListener (this);
    tree = std::move (treeToUse);

    if (! tree.hasProperty (lowPointId))
        tree.setProperty (lowPointId, (double) defaultLowPoint, nullptr);
    if (! tree.hasProperty (highPointId))
        tree.setProperty (highPointId, (double) defaultHighPoint, nullptr);

    tree.addListener (this);
    followTree();
}

void XoverDispPanel::applyTreeValues (const juce::ValueTree& xoverTree)
{
    const auto point = [&xoverTree] (const juce::Identifier& id, float fallback)
    { return FiniteTreeValue::number (xoverTree.getProperty (id, (double) fallback), (double) fallback); };

    writePoints (point (lowPointId, defaultLowPoint), point (highPointId, defaultHighPoint));
}

void XoverDispPanel::resetToDefaults() { writePoints (defaultLowPoint, defaultHighPoint); }

void XoverDispPanel::writePoints (double low, double high)
{
    const EditorEdit edit (*this);
    // Both properties first, so neither is clamped against the other's old value.
    if (tree.isValid())
    {
        // The flag makes the listener ignore both writes; it drops at the end of the block, before
        // followTree shows the pair.
        const juce::ScopedValueSetter<bool> quiet (followingTree, true);
        tree.setProperty (lowPointId, low, nullptr);
        tree.setProperty (highPointId, high, nullptr);
    }
    followTree();
}

void XoverDispPanel::followTree()
{
    if (! tree.isValid())
        return;

    // A point that is not finite is drawn at its default; the tree is left alone.
    const auto low =
        FiniteTreeValue::number (tree.getProperty (lowPointId, (double) defaultLowPoint), (double) defaultLowPoint);
    const auto high =
        FiniteTreeValue::number (tree.getProperty (highPointId, (double) defaultHighPoint), (double) defaultHighPoint);
    {
        // The slider only shows the stored pair; it writes nothing back.
        const juce::ScopedValueSetter<bool> quiet (followingTree, true);
        // Setting both values in one call avoids clamping one against the old other. The slider
        // swaps a reversed pair and limits values to 0..1, for display only.
        slider.setMinAndMaxValues (low, high, juce::dontSendNotification);
    }
    pointsChanged();
}

void XoverDispPanel::sliderMoved()
{
    if (followingTree || ! tree.isValid())
        return;

    {
        const EditorEdit edit (*this);
        const juce::ScopedValueSetter<bool> quiet (followingTree, true);
        // Normally just the dragged point differs. A stored value that the slider had to limit,
        // such as 1.4 shown as 1, also differs and is replaced on the next drag.
        if ((double) tree.getProperty (lowPointId) != slider.getMinValue())
            tree.setProperty (lowPointId, slider.getMinValue(), nullptr);
        if ((double) tree.getProperty (highPointId) != slider.getMaxValue())
            tree.setProperty (highPointId, slider.getMaxValue(), nullptr);
    }
    // The listener was muted during the writes, so the lanes have to be refreshed from here.
    pointsChanged();
}

void XoverDispPanel::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    // A tree listener also hears property changes in child trees, hence the identity test against
    // the bound tree.
    if (followingTree || changed != tree || (property != lowPointId && property != highPointId))
        return;

    // A host's load writes the points on its own thread: the slider and the
    // lanes follow on the message thread.
    if (juce::MessageManager::existsAndIsCurrentThread())
        followTree();
    else
        triggerAsyncUpdate();
}

// Several writes made before the message loop gets here collapse into one refresh, which reads the
// latest stored pair.
void XoverDispPanel::handleAsyncUpdate()
{
    const EditorEdit edit (*this);
    followTree();
}

void XoverDispPanel::pointsChanged()
{
    // x1 and x2 are renewed before the page is called. Without such a parent, only this panel's
    // own drawing changes.
    updatePaths();
    if (auto* page = findParentComponentOfClass<Filter_XoverPanel>())
        page->updateConnector();
}

//==============================================================================
void XoverDispPanel::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto sh = juce::jmin (h, (int) ((float) h * 0.26f));
    slider.setBounds (0, 0, w, sh);

    // A width of 500 gives m = 15 and half = 7 after truncation, so the track starts at 7 and is
    // 486 wide.
    const auto m = juce::jmax (0, (int) ((float) w * 0.03f));
    const auto half = (int) ((float) m * 0.5f);
    trackRect = { half, (int) ((float) sh * 0.5f), juce::jmax (0, w - 2 * half), 0 };
    textRect = { 0.0f, 0.8f * (float) h, 0.135f * (float) w, 0.2f * (float) h };

    updatePaths();
}

float XoverDispPanel::lowPointFrequency (float point)
{
    // The curve counts tenths of a hertz: point 0.5 gives about 6685.8, floored to 6685 and shown
    // as 668.5 Hz. Point 0 would give 29.8, which the lower limit lifts to 30.
    return juce::jmax (30.0f, std::floor (298.0f * std::pow (150001.0f / 298.0f, point)) * 0.1f);
}

float XoverDispPanel::highPointFrequency (float point)
{
    return juce::jmin (15000.0f, std::floor (298.0f * std::pow (150001.0f / 298.0f, point)) * 0.1f);
}

juce::String XoverDispPanel::frequencyText (float hz) { return FilterPageTexts::number (hz) + " Hz"; }

void XoverDispPanel::updatePaths()
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    const auto tx = (float) trackRect.getX(), tw = (float) trackRect.getWidth();
    const auto low = slider.getMinValue(), high = slider.getMaxValue();
    // Positions are cut to whole pixels: a track at 7 of width 486 puts the default low point at 7
    // + 161 = 168.
    x1 = tx + (float) (int) (tw * (float) low);
    x2 = tx + (float) (int) (tw * (float) high);

    // s is half the width of a crossing. Around each point one line falls from mid height to the
    // bottom while another rises the opposite way, forming an X from x - s to x + s.
    const auto mid = 0.5f * H, s = 0.3f * H;
    juce::Path lanes;
    lanes.startNewSubPath (0.0f, mid);
    lanes.lineTo (x1 - s, mid);
    lanes.lineTo (x1 + s, H);
    lanes.startNewSubPath (x1 - s, H);
    lanes.lineTo (x1 + s, mid);
    lanes.lineTo (x2 - s, mid);
    lanes.lineTo (x2 + s, H);
    lanes.startNewSubPath (x2 - s, H);
    lanes.lineTo (x2 + s, mid);
    lanes.lineTo (W, mid);
    juce::Path outline;
    // The paths are drawn by filling, so the line is first turned into a closed outline, whose
    // corners are then rounded.
    juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (outline, lanes);
    paths[0].setPath (outline.createPathWithRoundedCorners (8.0f));
    paths[0].setFill (juce::Colour (0xff999999));

    juce::Path lines;
    lines.addRectangle (x1 - 0.5f, 0.0f, 1.0f, H);
    lines.addRectangle (x2 - 0.5f, 0.0f, 1.0f, H);
    paths[1].setPath (lines);
    paths[1].setFill (juce::Colour (0xff999999));

    lowText = frequencyText (lowPointFrequency ((float) low));
    highText = frequencyText (highPointFrequency ((float) high));

    const auto ty = textRect.getY(), trw = textRect.getWidth(), trh = textRect.getHeight();
    juce::GlyphArrangement glyphs;
    const auto font = makeFaceFont ("Medium", 0.85f * trh);
    // The low text sits right of its line in the bottom row and the high text left of its line one
    // row up, so they stay apart even when the points are close.
    glyphs.addFittedText (font, lowText, x1, ty, trw, trh, juce::Justification::centred, 1, 0.8f);
    glyphs.addFittedText (font, highText, x2 - trw, ty - trh, trw, trh, juce::Justification::centred, 1, 0.8f);
    juce::Path text;
    glyphs.createPath (text);
    paths[2].setPath (text);
}
