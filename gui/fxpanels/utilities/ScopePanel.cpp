/*
 * Assembles the scope unit: a cached grid, the live trace stacked over it in the same rectangle,
 * and a bottom row with the source buttons and the zoom box. Zoom travels from the box's Value to
 * the trace through valueChanged, and once more directly at binding. The trace gets its samples
 * from the enclosing editor, looked up at binding, so the panel has to sit inside the editor by
 * then. All child positions come from computeLayout, which depends on nothing but the body
 * rectangle.
 */
#include "gui/fxpanels/utilities/ScopePanel.h"
#include "gui/widgets/TiledCachedImage.h"

#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/fxpanels/DynamicsUtilityKit.h"

#include <cmath>

namespace
{
    // Truncates, so part (205, 0.195f) is 39, not 40. Callers give the remainder to a neighbour by
    // subtraction, which keeps the pieces adding up to the whole.
    int part (int length, float fraction)
    {
        return (int) ((float) length * fraction);
    }

    FxModeRowSpec sourceRowSpec()
    {
        FxModeRowSpec spec;
        spec.texts = { "L", "R" };
        spec.tooltips = { "Selects the source signal" };
        spec.look = FxModeRowSpec::Look::dirButton;
        spec.fontSize = (double) 0.9f;
        spec.layout = FxModeRowSpec::Layout::row;
        spec.fraction = 0.49f;
        // The first button is joined on its right and the second on its left, so a look that
        // honours these flags squares the corners where they meet.
        spec.connectedEdges = { juce::Button::ConnectedOnRight, juce::Button::ConnectedOnLeft };
        return spec;
    }

    // "x" and the zoom floored to hundredths.
    juce::String zoomText (double v)
    {
        return "x" + FxValueTexts::text (std::floor (100.0 * v) * 0.01);
    }
} // namespace

//==============================================================================
ScopeDispBgPanel::ScopeDispBgPanel()
{
    field.setFill (juce::FillType (juce::Colour (0xff161616)));
    grid.setFill (juce::FillType (juce::Colour (0xff3f3f3f)));
    outline.setFill (juce::FillType (juce::Colour (0xff000000)));
    // Child order is paint order: the grid covers the field and the outline covers both.
    for (auto* child : { &field, &grid, &outline })
        composite.addAndMakeVisible (child);
    TiledCachedImage::attachTo (composite);
    composite.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (composite);
    setInterceptsMouseClicks (false, false);
}

void ScopeDispBgPanel::resized()
{
    // Leaves one pixel free on every side: a width of 202 gives W = 200 and a field from x = 1 to
    // 201. The clamp keeps tiny panels from producing negative sizes.
    const auto W = (float) juce::jmax (getWidth() - 2, 0), H = (float) juce::jmax (getHeight() - 2, 0);

    juce::Path fieldPath;
    fieldPath.addRoundedRectangle (1.0f, 1.0f, W, H, 4.0f, 4.0f, true, true, true, true);
    field.setPath (fieldPath);

    juce::Path lines;
    // Nine lines each way make ten divisions; the outer edges are left to the outline.
    for (int i = 1; i <= 9; ++i)
    {
        const auto y = (float) i * H / 10.0f, x = (float) i * W / 10.0f;
        lines.addLineSegment ({ 1.0f, y, W + 1.0f, y }, 0.5f);
        lines.addLineSegment ({ x, 1.0f, x, H + 1.0f }, 0.5f);
    }
    grid.setPath (lines);

    juce::Path border;
    // The border is stroked into a shape of its own, because the outline is coloured by its fill.
    juce::PathStrokeType (0.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (border, fieldPath);
    outline.setPath (border);

    // The paths are in this panel's coordinates: a content area equal to the
    // bounding box keeps the composite from scaling them (its default content
    // area of 100 x 100 would stretch the grid over the field).
    const auto area = getLocalBounds().toFloat();
    composite.setContentArea (area);
    composite.setBoundingBox (area);
}

ScopeSrcButton::ScopeSrcButton()
    : FxModeRow (sourceRowSpec())
{
}

//==============================================================================
FX_ScopePanl::FX_ScopePanl (FxDataHandler& data)
    : FxKitPanel (37, data)
{
    // The background goes in first so that the trace is painted over it.
    addAndMakeVisible (background);
    addAndMakeVisible (trace);

    kit.setUpPanelLabel (zoomLabel, "Zoom", theme->getColour (5), theme->getColour (15), 0.7f);
    zoomLabel.setJustificationType (juce::Justification::centredLeft);

    controls = {
        FxControls::modeRow (sourceRow, "c0"),
        FxControls::numberBox (zoomBox, "d0", "Zoom", "Sets the zoom factor", 1.0f, 1.0, zoomText)
            .withRange ({ 0.0, 4.0 })
            .withCaptionLabel (zoomLabel),
    };
    setUpControls();
    DynamicsUtilityKit::setUpTimeNumbox (kit, zoomBox, "Zoom", "Sets the zoom factor");

    zoomBox.getValueObject().addListener (this);
}

FX_ScopePanl::~FX_ScopePanl()
{
    // Pairs with the constructor; the panel must not stay registered while it is being torn down.
    zoomBox.getValueObject().removeListener (this);
}

void FX_ScopePanl::valueChanged (juce::Value&)
{
    trace.setZoomFactor ((float) zoomBox.getValue());
}

void FX_ScopePanl::bindToModel (juce::ValueTree fxMainTree, PropertyBinder& binder)
{
    FxKitPanel::bindToModel (fxMainTree, binder);
    // Pushed by hand so that the trace agrees with the box even when binding reports no change.
    trace.setZoomFactor ((float) zoomBox.getValue());

    // The scope is not a target of the control sequencer.
    getCtrlSeqTarget().setVisible (false);

    // Outside an editor the lookup gives null and the trace keeps whatever source setScopeSource
    // gave it.
    if (auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>())
        trace.setSource (&editor->getScopeFifo());
}

void FX_ScopePanl::powerExtras (bool on)
{
    // Off, only the empty grid shows.
    trace.setVisible (on);
}

// For a body of 400 x 210 at the origin, the margin is 6 and the inset height 198. The strip takes
// 38 of that and the scope 160. The gap of 9 puts the row at y = 175 with height 29, ending at
// 204, exactly the bottom margin.
FX_ScopePanl::Layout FX_ScopePanl::computeLayout (juce::Rectangle<int> B)
{
    Layout l;
    const auto m = juce::jlimit (1, 12, part (B.getHeight(), 0.03f));
    const auto x0 = B.getX() + m, y0 = B.getY() + m;
    const auto w0 = juce::jmax (0, B.getWidth() - 2 * m), h0 = juce::jmax (0, B.getHeight() - 2 * m);

    const auto s = part (h0, 0.195f), h1 = h0 - s;
    l.scope = { x0, y0, w0, h1 };

    const auto g = juce::jmax (part (s, 0.1f), 1);
    const auto gap = part (s, 0.24f);
    // The gap is taken out of the strip itself, so the row still ends at the bottom of the inset
    // body.
    const auto rowY = y0 + h1 + gap, r = juce::jmax (0, s - gap);
    const auto rowX = x0 + g, W = juce::jmax (0, w0 - 2 * g);

    const auto sourceW = part (W, 0.27f);
    l.sourceRow = { rowX, rowY, sourceW, r };

    const auto z = part (W - sourceW, 0.7f);
    // The zoom group is aligned to the right end of the row, so spare width falls between it and
    // the source row. In the 400-pixel body the source row ends at 112, the group starts at 196
    // and its box ends at 391.
    const auto gx = rowX + W - z;
    const auto lw = part (z, 0.45f);
    l.zoomLabel = { gx, rowY, lw - part (lw, 0.2f), r };
    l.zoomBox = { gx + lw, rowY, z - lw, r };
    return l;
}

void FX_ScopePanl::resized()
{
    layoutFrame();
    // Minimised, this method leaves the controls at their previous bounds.
    if (isMinimised())
        return;

    const auto l = computeLayout (getBodyArea());
    background.setBounds (l.scope);
    trace.setBounds (l.scope);
    sourceRow.setBounds (l.sourceRow);
    zoomLabel.setBounds (l.zoomLabel);
    zoomBox.setBounds (l.zoomBox);
}
