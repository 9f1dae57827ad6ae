#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/modpanels/ModPanelKit.h"
#include "gui/widgets/NqModulatableKnob.h"

#include <array>

// A group of captioned knobs of a modulator body, built and bound from its
// control rows: caption i and knob i belong to row i. The owner lays them out.
template <size_t N, typename CaptionLook> class ModKnobGroup : public NqGuiBase
{
public:
    explicit ModKnobGroup (const std::array<ModPanelKit::Control, N>& controlRows)
        : rows (controlRows)
    {
    }

    ~ModKnobGroup() override
    {
        for (auto& label : labels)
            label.setLookAndFeel (nullptr);
    }

    void bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix)
    {
        for (size_t i = 0; i < N; ++i)
            ModPanelKit::bindKnob (knobs[i], tree, binder, prefix, rows[i]);
    }

    // The knobs' slot suffixes, for the preset-exclusion list.
    void appendSlotSuffixes (std::vector<juce::String>& list) const
    {
        for (const auto& row : rows)
            ModPanelKit::appendSlotSuffixes (list, { &row });
    }

    std::array<juce::Label, N> labels;
    std::array<NqModulatableKnob, N> knobs;

protected:
    // One column of rows, each a caption over its knob: rows rowFraction of
    // the inner height apart by gapFraction, centred; 4 % side padding.
    void layOutColumn (float rowFraction, float gapFraction)
    {
        const auto width = getWidth();
        const auto pad = juce::jmin (juce::jlimit (1, 8, (int) ((float) width * 0.04f)), width - 1);
        const auto colW = width - 1 - pad;
        const auto innerH = juce::jmax (getHeight() - 2, 0);
        const auto rowH = (int) ((float) innerH * rowFraction), gap = (int) ((float) innerH * gapFraction);
        auto y = 1 + (innerH - (int) N * rowH - ((int) N - 1) * gap) / 2;

        for (size_t i = 0; i < N; ++i)
        {
            const auto labelH = juce::jmin ((int) ((float) rowH * 0.425f), rowH);
            labels[i].setBounds (pad, y, colW, labelH);
            const auto t = juce::jmin (1, rowH - labelH);
            knobs[i].setBounds (pad, y + labelH + t, colW, rowH - labelH - t);
            y += rowH + gap;
        }
    }

    // Called from the owner's constructor, once the theme is there.
    void setUpControls (double captionSize, const juce::String& captionFace, const ModPanelKit::KnobStyle& style)
    {
        for (size_t i = 0; i < N; ++i)
        {
            ModPanelKit::setUpCaption (*this, labels[i], look.get(), *theme, rows[i].caption, captionSize, captionFace);
            ModPanelKit::setUpKnob (*this, knobs[i], *theme, style);
            knobs[i].setKnobTooltip (rows[i].tooltip);
        }
    }

    const std::array<ModPanelKit::Control, N>& rows;
    juce::SharedResourcePointer<CaptionLook> look;

private:
    JUCE_DECLARE_NON_COPYABLE (ModKnobGroup)
};
