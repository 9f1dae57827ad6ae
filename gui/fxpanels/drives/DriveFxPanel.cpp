/*
 * Lays out drive units as a top strip with a mode column and display plate, a filter strip, and a
 * centred row of captioned knobs. Knobs and cutoff boxes are registered first, and
 * setUpDriveControls then styles them. On a resize, computeFrame works out the rectangles without
 * touching a component; resized applies them and passes the same frame to layoutBody for the
 * panel's own parts. The curve variant draws axes and a curve on the plate and ties the curve's
 * visibility to power and enablement.
 */
#include "gui/fxpanels/drives/DriveFxPanel.h"

#include "gui/fxpanels/FxUnitValueTexts.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"

DriveFxPanel::DriveFxPanel (int type, FxDataHandler& data, FrameSpec spec)
    : FxKitPanel (type, data)
    , frameSpec (spec)
{
    addAndMakeVisible (backdrop);
    backdrop.setFill (juce::FillType (theme->getColour (7)));
}

DriveFxPanel::~DriveFxPanel() = default;

// Captions and knobs grow in step, so index i in one array belongs to index i in the other;
// resized relies on this.
void DriveFxPanel::addKnobCells (const std::vector<KnobCell>& cells, float captionFontSize)
{
    // A drive knob resets to where it is bound.
    for (const auto& cell : cells)
        addCaptionedKnob (*captions.add (new juce::Label()), *knobs.add (new NqModulatableKnob()),
                          { cell.letter, cell.caption, cell.tooltip, cell.bindDefault, cell.bindDefault, cell.text,
                            cell.bipolar },
                          captionFontSize);
}

void DriveFxPanel::addCutoffRows (const juce::String& hpSuffix, const juce::String& lpSuffix)
{
    using namespace FxValueTexts;
    // This flag makes setUpDriveControls style the boxes and resized place them, so the rows must
    // be added before setUpDriveControls is called.
    hasCutoffRows = true;

    controls.push_back (FxControls::numberBox (hpBox, hpSuffix, "HP",
                                               "Sets the cutoff frequency of the highpass filter", 0.0f, 0.0,
                                               cutoffOffText (CutoffForm::highPass, 20.0, 1500.1))
                            .withCaptionLabel (hpCaption));
    controls.push_back (FxControls::numberBox (lpBox, lpSuffix, "LP", "Sets the cutoff frequency of the lowpass filter",
                                               1.0f, 1.0, cutoffOffText (CutoffForm::lowPass, 100.1, 21000.0))
                            .withCaptionLabel (lpCaption));
}

void DriveFxPanel::setUpDriveControls (float knobFontSize)
{
    setUpControls (knobFontSize);

    if (! hasCutoffRows)
        return;

    for (auto* caption : { &hpCaption, &lpCaption })
    {
        kit.setUpPanelLabel (*caption, caption == &hpCaption ? "HP" : "LP", theme->getColour (7), theme->getColour (15),
                             0.88f);
        caption->setJustificationType (juce::Justification::centred);
    }

    for (auto* box : { &hpBox, &lpBox })
    {
        // The name and tooltip already on the box are passed back in, so the cutoff styling keeps
        // them. The colours and properties follow that call so that they have the last word.
        const auto tooltip = box->getTooltip();
        kit.setUpCutoffKnob (*box, box->getName(), tooltip);
        box->setColour (juce::Slider::backgroundColourId, theme->getColour (7));
        box->setColour (juce::Slider::textBoxBackgroundColourId, theme->getColour (7));
        box->setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff787878));
        box->getProperties().set ("outline", 1);
        box->getProperties().set ("fontsize", (double) 0.81f);
    }
}

void DriveFxPanel::setTitleFontSize (float size)
{
    // The text is read back from the label, so the title must have been set before its size is
    // changed.
    setUpTitleLabel (titleLabel, titleLabel.getText(), accentColour, theme->getColour (8), size);
}

void DriveFxPanel::replacePath (juce::DrawablePath& drawable, const juce::Path& path)
{
    // An unchanged path is not set again, which spares a repaint when a layout pass yields the
    // same geometry.
    if (drawable.getPath() != path)
        drawable.setPath (path);
}

// Here part takes the whole first and the fraction second, the reverse of the helper used by the
// delay panels. Sizes are capped by the space left, so a tiny body gives empty rectangles instead
// of negative ones.
DriveFxPanel::Frame DriveFxPanel::computeFrame (juce::Rectangle<int> body, const FrameSpec& spec, int numKnobs)
{
    Frame f;

    // The margin is 3% of the height within 1 to 12: a body 300 high gets about 9, one of 500
    // stops at 12.
    const auto m = juce::jlimit (1, 12, part (body.getHeight(), 0.03f));
    const auto X = body.getX() + m, Y = body.getY() + m;
    const auto W = juce::jmax (0, body.getWidth() - 2 * m), H = juce::jmax (0, body.getHeight() - 2 * m);
    f.inner = { X, Y, W, H };

    // Top strip: the mode row's column and the display plate.
    const auto t = juce::jmin (part (H, 0.43f), H);
    const auto tp = t - juce::jmin (juce::jlimit (1, 8, part (t, 0.04f)), t);
    const auto d = juce::jmin (part (W, spec.leftColumnFraction), W);
    f.modeRow = { X, Y, d - juce::jmin (part (d, 0.15f), d), tp };
    f.plate = { X + d, Y, W - d, tp };
    f.curveArea = { (float) (X + d + 1), (float) (Y + 1), (float) juce::jmax (W - d - 2, 0),
                    (float) juce::jmax (tp - 2, 0) };

    // Filter strip with its two captioned boxes.
    const auto R = H - t;
    // The strip is sized from the plate's height, not the whole body's, and comes from the spec
    // whether or not cutoff rows were added.
    const auto fh = juce::jmin (part (tp, spec.filterFraction), R);
    const auto g2 = juce::jmin (part (fh, 0.25f), R - fh);
    f.filterStrip = { X, Y + t, W, fh };

    const auto v = juce::jmax (part (fh, 0.2f), 1);
    const auto u = part (W, 0.025f);
    const auto iw = juce::jmax (W - 2 * u, 0), ih = juce::jmax (fh - 2 * v, 0);
    const auto rowY = Y + t + v;
    const auto p = juce::jmin (part (iw, spec.hpFraction), iw);
    // Both parts are equally wide until the first passes half of the row: with 200 available, a
    // fraction of 0.6 gives 120 to the first and 80 to the second, so they never overlap.
    const auto q = juce::jmin (p, iw - p);
    const auto placePart = [&] (int x, int n, juce::Rectangle<int>& caption, juce::Rectangle<int>& box)
    {
        // The caption's share is 35%, a fifth of which is left as a gap: a part 100 wide has a
        // caption of about 28 and a box about 65 wide starting at 35.
        const auto c = juce::jmin (part (n, 0.35f), n);
        caption = { x, rowY, c - juce::jmin (part (c, 0.2f), c), ih };
        box = { x + c, rowY, n - c, ih };
    };
    placePart (X + u, p, f.hpCaption, f.hpBox);
    placePart (X + u + iw - q, q, f.lpCaption, f.lpBox);

    // One row of captioned knobs, centred (it may reach a little beyond
    // the inner area).
    const auto rest = R - fh - g2;
    const auto top = Y + t + fh + g2;
    const auto k = juce::jmin (part (rest, 0.99f), rest);
    const auto cw = part (W, spec.knobFraction), cg = part (W, 0.03f);
    // The offset turns negative when the row is wider than the area. With W at 300 and four knobs
    // of 75 with gaps of 9, the row is 327 wide and starts 13 to the left, as the cast drops the
    // half.
    const auto x0 = X + (int) ((double) (W - numKnobs * cw - (numKnobs - 1) * cg) * 0.5);
    const auto l = juce::jmin (part (k, 0.28f), k);
    const auto lg = juce::jmin (juce::jlimit (1, 8, part (l, 0.1f)), l);

    for (int i = 0; i < numKnobs; ++i)
    {
        const auto x = x0 + i * (cw + cg);
        f.cells.push_back ({ { x, top, cw, l - lg }, { x, top + l, cw, k - l } });
    }

    return f;
}

juce::Path DriveFxPanel::backdropPath (const Frame& frame)
{
    juce::Path path;
    for (const auto& r : { frame.plate, frame.filterStrip })
        path.addRoundedRectangle ((float) r.getX(), (float) r.getY(), (float) r.getWidth(), (float) r.getHeight(), 2.0f,
                                  2.0f, true, true, true, true);
    return path;
}

juce::Path DriveFxPanel::axesPath (juce::Rectangle<int> plate)
{
    const auto r = plate.toFloat();
    juce::Path path;
    // The axes are thin filled rectangles, each shifted back by half its thickness to stay
    // centred: on a plate 100 high the horizontal one covers 49.5 to 50.5.
    path.addRectangle (r.getX(), r.getY() + r.getHeight() * 0.5f - 0.5f, r.getWidth(), 1.0f);
    path.addRectangle (r.getX() + r.getWidth() * 0.5f - 0.25f, r.getY(), 0.5f, r.getHeight());
    return path;
}

void DriveFxPanel::resized()
{
    layoutFrame();
    if (isMinimised())
        return;

    // The frame holds one cell per knob, which keeps the indexing below in range.
    const auto frame = computeFrame (getBodyArea(), frameSpec, knobs.size());

    for (int i = 0; i < knobs.size(); ++i)
    {
        captions[i]->setBounds (frame.cells[(size_t) i].caption);
        knobs[i]->setBounds (frame.cells[(size_t) i].knob);
    }

    // Without cutoff rows the backdrop path is never set here and the boxes are not placed.
    if (hasCutoffRows)
    {
        replacePath (backdrop, backdropPath (frame));
        hpCaption.setBounds (frame.hpCaption);
        hpBox.setBounds (frame.hpBox);
        lpCaption.setBounds (frame.lpCaption);
        lpBox.setBounds (frame.lpBox);
    }

    layoutBody (frame);
}

//==============================================================================
CurvePlatePanel::CurvePlatePanel (int type, FxDataHandler& data, FrameSpec spec)
    : DriveFxPanel (type, data, spec)
{
    // The axes are added before the curve so that the curve is drawn over them.
    addAndMakeVisible (axes);
    axes.setFill (juce::FillType (juce::Colour (0xff606060)));
    addAndMakeVisible (curve);
    curve.setFill (juce::FillType (juce::Colour (0xffc0c0c0)));
}

CurvePlatePanel::~CurvePlatePanel() = default;

void CurvePlatePanel::layoutBody (const Frame& frame)
{
    replacePath (axes, axesPath (frame.plate));
    // updateCurvePath takes no area, so the new one is stored before the call.
    curveArea = frame.curveArea;
    updateCurvePath();
}

// The curve shows only while the unit is on and nothing above it greys it.
void CurvePlatePanel::powerExtras (bool on)
{
    curve.setVisible (on && isEnabled());
}

// Applies the same condition as powerExtras from the other side: JUCE calls this when the panel or
// a parent is enabled or disabled, and the power state is then read from the button.
void CurvePlatePanel::enablementChanged()
{
    curve.setVisible (isEnabled() && powerButton.getToggleState());
}
