/*
 * Computes the panel's boxes by cutting strips off rectangles from the outside in: header, tooltip
 * bar, upper sections, then the two racks. Each cut shrinks the rectangle that the next fraction
 * is applied to, so reordering the cuts changes the sizes. The float areas come first, and the
 * integer section bounds are rounded from them.
 */
#include "gui/editor/MainPanelLayout.h"

namespace
{
    // Fractions are applied in single precision and truncated.
    int part (float fraction, int length) { return (int) (fraction * (float) length); }

    // Position and size round separately, so the right edge may land one off: x 1067.66 with width
    // 86.68 becomes 1068 + 87 = 1155, although the true edge is 1154.34.
    juce::Rectangle<int> rounded (juce::Rectangle<float> area)
    {
        return { juce::roundToInt (area.getX()), juce::roundToInt (area.getY()), juce::roundToInt (area.getWidth()),
                 juce::roundToInt (area.getHeight()) };
    }
}

MainPanelLayout::MainPanelLayout (juce::Rectangle<int> panelBounds)
{
    auto inner = panelBounds.reduced (1);
    // At 1160 x 760, 0.0415 of 758 is 31.46, so the header is 31 high and 727 remain.
    const auto header = inner.removeFromTop (part (0.0415f, inner.getHeight()));

    // Header row: brand on the left, maker on the right, preset bar between.
    auto row = header.withTrimmedTop (1).reduced (2, 0);
    row = row.reduced (juce::jmax (1, part (0.2f, row.getHeight())), 0);
    const auto columnWidth = part (0.15f, row.getWidth());
    brandColumn = row.removeFromLeft (columnWidth);
    makerColumn = row.removeFromRight (columnWidth);
    presetBarBounds = row.reduced (part (0.14f, row.getWidth()), 0);

    auto brand = brandColumn.toFloat();
    const auto brandHeight = (float) juce::jmin (brandColumn.getHeight(), part (0.6f, brandColumn.getHeight()));
    brandTextArea = brand.removeFromTop (brandHeight);
    versionTextArea = brand;
    brandTextHeight = 0.8f * brandTextArea.getHeight();
    versionTextHeight = 0.85f * versionTextArea.getHeight();
    makerTextArea = makerColumn.withTrimmedTop (part (0.3f, makerColumn.getHeight())).toFloat();
    makerTextHeight = (float) part (0.63f, (int) makerTextArea.getHeight());

    // Body: tooltip bar at the bottom, the upper sections, then both racks.
    auto body = inner;
    // 0.033 of 727 is 23.99 and truncates to 23, which leaves 704; the upper sections then get
    // 0.47 of that, 330.
    tooltipBounds = body.removeFromBottom (part (0.033f, body.getHeight()));
    const auto upper = body.removeFromTop (part (0.47f, body.getHeight()));
    const auto upperInner = upper.getHeight() - 2;
    const auto upperGap = juce::jlimit (1, 8, part (0.009f, upperInner));
    const auto upperHeight = upperInner - upperGap;
    body.removeFromTop (juce::jlimit (1, 8, part (0.01f, body.getHeight())));
    const auto modBand = body.removeFromTop (part (0.5f, body.getHeight()));
    const auto fxBand = body.withHeight (body.getHeight() - 2);

    const auto g = juce::jlimit (2.0f, 10.0f, 0.02f * (float) (modBand.getHeight() - 2));
    const auto q = juce::jlimit (2, 12, part (0.02f, modBand.getHeight() - 2));
    const auto left = inner.getX() + 1;
    const auto width = inner.getWidth() - 2;
    const auto top = (float) (upper.getY() + juce::jmin (upperHeight, q) + 1);
    const auto boxHeight = (float) (upperHeight - 2 * q);

    const auto masterWidth = part (0.082f, width);
    // q / 2 is an integer division (3 gives 1). With g taken off both sides of each box,
    // neighbours end up 2g + q / 2 apart, 8.32 at the base size.
    const auto rest = width - masterWidth - q / 2;
    const auto ctrlSeqWidth = part (0.194f, rest);
    const auto filterRight = rest - ctrlSeqWidth;

    masterArea = { (float) (left + width - masterWidth) + g, top, (float) masterWidth - 2.0f * g, boxHeight };
    ctrlSeqArea = { (float) (left + filterRight) + g, top, (float) ctrlSeqWidth - 2.0f * g, boxHeight };
    filterArea = { (float) left + g, top, (float) (filterRight - q / 2) - 2.0f * g, boxHeight };
    modArea = { (float) left + g, (float) (modBand.getY() + 2), (float) width - 2.0f * g,
                (float) (modBand.getHeight() - 2 - 1 - q) };
    fxArea = { (float) left + g, (float) (fxBand.getY() + 2), (float) width - 2.0f * g,
               (float) (fxBand.getHeight() - 2) };

    filterBounds = rounded (filterArea).reduced (1);
    ctrlSeqBounds = rounded (ctrlSeqArea).reduced (1);
    masterBounds = rounded (masterArea).reduced (1);
    modBounds = rounded (modArea).reduced (2);
    fxBounds = rounded (fxArea).reduced (2);

    // The large editors cover the upper sections, from the filter section's
    // left edge to the master strip's right edge.
    overlayArea = { filterArea.getX(), top, (float) (masterBounds.getRight() + 1) - filterArea.getX(), boxHeight };
    // The + 1 above undoes the inset of masterBounds, which must therefore be set first; at the
    // base size both bounds end at x = 1154.
    overlayBounds = rounded (overlayArea).reduced (1);
}
