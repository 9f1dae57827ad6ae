/*
 * Shows either one vowel knob or a morph group of three boxes, a slider and its slots, switched by
 * a single toggle. The constructor registers both sets of controls, so both stay bound whichever
 * is visible. Clicks, changes of the toggle's value and binding all lead to resized(), which reads
 * the toggle, sets visibility and places the set that shows. The rest of the layout is the same in
 * both modes.
 */
#include "gui/fxpanels/filtereq/FX_VowelPnl.h"

#include "gui/fxpanels/FxUnitValueTexts.h"
#include "gui/fxpanels/FramePath.h"
#include "gui/fxpanels/PanelRows.h"
#include "model/PropertyBinder.h"

namespace
{
    using FramePath::clampedPart;

    // The morph slider is stored under "l0" after the unit prefix; "l1" to "l4" go with its
    // modulation slots.
    const juce::String morphLetter = "l";

    const juce::StringArray& vowelNames()
    {
        // The position in this list is the stored value: 0 is "A" and 4 is "U". The 0 to 4 ranges
        // below must match its length.
        static const juce::StringArray names{ "A", "E", "I", "O", "U" };
        return names;
    }
} // namespace

FX_VowelPnl::FX_VowelPnl (int type, FxDataHandler& data)
    : ModFxPanel (type, data, {}, false)
{
    using namespace FxValueTexts;

    const auto strip = theme->getColour (7);
    const auto slotOutline = strip.brighter (0.2f);

    addAndMakeVisible (frames);
    frames.setFill (juce::FillType (strip));
    addAndMakeVisible (characterRow);
    addAndMakeVisible (morphSlots);
    morphSlots.setColours (slotOutline, strip);

    kit.setUpPanelLabel (vowelCaption, "Vowel", strip, theme->getColour (15), 0.95f);
    // The range has a step of 1, so the knob can rest only on one of the five letters.
    controls.push_back (
        FxControls::modKnob (vowelKnob, "c", "Vowel", "Sets the vowel", 0.0f, 0.0, vowelLetterText (vowelNames()))
            .withRange ({ 0.0, 4.0, 1.0 })
            .withCaptionLabel (vowelCaption));

    addKnobCells ({ { "d", "Smooth", "Sets the smoothness of the vowel change", 0.5f, 0.5, percentText },
                    { "e", "Gain", "Sets the output gain", 0.5f, 0.5, signedDbText, true },
                    { "f", "Mix", "Adjusts the mix balance", 1.0f, 1.0, percentText } },
                  0.85f);
    getCaption (smoothCell).getProperties().set ("fontsize", 0.8f);
    setUpControls (0.65f);

    // The vowel knob sits alone in the strip with its slots beside it.
    vowelKnob.numberBoxLayout = true;
    vowelKnob.slotCount = 2;
    vowelKnob.slotsBeside = 1;
    vowelKnob.knob.setLookAndFeel (&vowelKnob.numboxLook.get());
    vowelKnob.setSubKnobColour (slotOutline);
    vowelKnob.setBackgroundColour (strip);
    vowelKnob.slotSizeFraction = 0.77f;
    // The layout settings above are plain fields and trigger nothing when assigned, so the knob is
    // laid out again by hand.
    vowelKnob.resized();
    vowelKnob.knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff707070));
    vowelKnob.knob.setColour (juce::Slider::textBoxBackgroundColourId, strip);
    vowelKnob.knob.getProperties().set ("outline", 1);

    kit.setUpMorphButton (morphToggle, "Morph", "Activate the vowel morph mode");
    controls.push_back (FxControls::toggle (morphToggle, "g0", "Morph", "Activate the vowel morph mode", false, false));
    controls.push_back (
        FxControls::choice (characterRow, "h0", 0.0,
                            [this] (juce::ValueTree& tree, PropertyBinder& binder, const juce::String& property)
                            { characterRow.bindToTree (tree, binder, property); }));

    // The boxes start on A, E and O.
    const int boxDefaults[] = { 0, 1, 3 };
    for (size_t i = 0; i < vowelBoxes.size(); ++i)
    {
        auto& box = vowelBoxes[i];
        kit.setUpVowelSelector (box, {}, "Sets the vowel");
        box.setColour (juce::Slider::backgroundColourId, strip);
        box.setColour (juce::Slider::textBoxBackgroundColourId, strip);
        box.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff707070));
        box.getProperties().set ("outline", 1);
        box.getProperties().set ("fontsize", (double) 0.81f);
        // The letters run on from 'i', giving "i0", "j0" and "k0". A fourth box would get "l0",
        // which the morph slider already uses.
        controls.push_back (FxControls::numberBox (box, juce::String::charToString ((juce::juce_wchar) ('i' + i)) + "0",
                                                   {}, "Sets the vowel", (float) boxDefaults[i],
                                                   (double) boxDefaults[i], vowelLetterText (vowelNames()))
                                .withRange ({ 0.0, 4.0, 1.0 }));
    }

    PanelRows::setUpStripSlider (kit, morphSlider, sliderLook.get(), "Morphs the 3 vowels");
    // The slider goes through the choice form with its own binding function, which sets the range
    // 0 to 1 and passes the slots in the caption's place.
    controls.push_back (
        FxControls::choice (morphSlider, morphLetter + "0", 0.0,
                            [this] (juce::ValueTree& tree, PropertyBinder& binder, const juce::String& property) {
                                binder.bindSlider (tree, property, 0.0f, { 0.0, 1.0 }, morphSlider);
                            })
            .withCaptionLabel (morphSlots));

    setTitleFontSize (0.78f);

    // A click relayouts at once; any other change of the stored switch
    // reaches the toggle through its binding and this listener.
    morphToggle.onClick = [this] { resized(); };
    // Value listeners are called asynchronously, so a click can lay the panel out twice; the
    // second pass arrives at the same bounds.
    morphToggle.getToggleStateValue().addListener (this);
}

FX_VowelPnl::~FX_VowelPnl()
{
    // The listener is removed while toggle and panel are both whole. The slider must drop its look
    // because sliderLook is declared after it and so is destroyed first.
    morphToggle.getToggleStateValue().removeListener (this);
    morphSlider.setLookAndFeel (nullptr);
}

void FX_VowelPnl::valueChanged (juce::Value&)
{
    resized();
}

void FX_VowelPnl::bindExtras (PropertyBinder& binder)
{
    // The same four suffixes, "l1" to "l4", are kept out of unit presets here and zeroed in
    // resetExtras(), so the two loops must change together.
    morphSlots.bindToTree (unitTree, binder, prefix + morphLetter);
    for (int i = 1; i <= 4; ++i)
        addExcludedPresetSuffix (morphLetter + juce::String (i));
    // The bound switch may differ from what the toggle showed before.
    resized();
}

void FX_VowelPnl::resetExtras()
{
    // Written without an undo manager, so this step cannot be undone by itself.
    for (int i = 1; i <= 4; ++i)
        unitTree.setProperty (prefix + morphLetter + juce::String (i), 0.0, nullptr);
}

void FX_VowelPnl::resized()
{
    layoutFrame();
    if (isMinimised())
        return;

    const auto f = PanelRows::stripFrame (getBodyArea(), 0.06f);

    // The vowel strip and, inside it, the caption and the toggle in a header row.
    const auto d = part (f.upper.getHeight(), 0.1f);
    const auto IX = f.upper.getX() + d, IY = f.upper.getY() + d;
    const auto IW = juce::jmax (0, f.upper.getWidth() - 2 * d), IH = juce::jmax (0, f.upper.getHeight() - 2 * d);

    const auto RH = juce::jmin (IH, part (IH, 0.28f));
    const auto e = part (IW, 0.02f);
    const auto HW = juce::jmax (0, IW - 2 * e);
    // The toggle takes the right 41% of the header and the caption the rest less a tenth. For HW =
    // 192 that is about 78 for the toggle and 103 for the caption.
    const auto B = juce::jmin (HW, part (HW, 0.41f));
    morphToggle.setBounds (IX + e + HW - B, IY, B, RH);
    vowelCaption.setBounds (IX + e, IY, (HW - B) - juce::jmin (HW - B, part (HW - B, 0.1f)), RH);

    // Read once, so visibility and placement agree within one pass. The hidden set keeps its old
    // bounds until a later pass shows it.
    const auto morph = showsMorph();
    for (auto& box : vowelBoxes)
        box.setVisible (morph);
    morphSlider.setVisible (morph);
    morphSlots.setVisible (morph);
    vowelKnob.setVisible (! morph);

    const auto A = IH - RH;
    if (! morph)
    {
        // About a third of the height under the header stays free above the knob, and a small
        // margin below it.
        const auto top = juce::jmin (A, part (A, 0.32f));
        const auto A1 = A - top;
        const auto k = part (IW, 0.1f);
        vowelKnob.setBounds (IX + k, IY + RH + top, juce::jmax (0, IW - 2 * k),
                             juce::jmax (0, A1 - juce::jmin (A1, part (A1, 0.08f))));
    }
    else
    {
        const auto top = IY + RH + juce::jmin (A, part (A, 0.22f));
        const auto A2 = IY + IH - top;
        // The slots take about 18% of the width on the right. Boxes and slider share the remaining
        // L, with the boxes and the gap under them using about 62% of the height.
        const auto P = juce::jmin (IW, part (IW, 0.18f));
        const auto L = IW - P;
        const auto S = juce::jmin (A2, part (A2, 0.62f));
        const auto boxHeight = S - juce::jmin (S, part (S, 0.2f));
        const auto SW = part (L, 0.19f);
        // Left, centred and right: with IX = 0, L = 164 and SW = 31 the boxes start at 0, 67 and
        // 133, and the last one ends exactly at L.
        const int boxX[] = { IX, IX + L / 2 - SW / 2, IX + L - SW };
        for (size_t i = 0; i < vowelBoxes.size(); ++i)
            vowelBoxes[i].setBounds (boxX[i], top, SW, boxHeight);
        morphSlider.setBounds (IX, top + S, L, A2 - S);
        const auto q = juce::jmin (P, part (P, 0.3f));
        morphSlots.setBounds (IX + L + q, top, P - q, A2);
    }

    // The character row in its own strip.
    const auto V = f.lower.getHeight();
    const auto v = clampedPart (V, 0.13f, 8);
    characterRow.setBounds (f.lower.getX() + 1, f.lower.getY() + v, juce::jmax (0, f.lower.getWidth() - 2),
                            juce::jmax (0, V - 2 * v));

    // Smooth, Gain and Mix under it, a little further down.
    const auto g = juce::jmin (f.rest.getHeight(), clampedPart (f.upper.getHeight(), 0.009f, 12));
    PanelRows::placeKnobColumns (f.rest.withTrimmedTop (g), 0.03f, { captions[0], captions[1], captions[2] },
                                 { knobs[0], knobs[1], knobs[2] });

    FramePath::setAreas (frames, frameAreas, { f.upper, f.lower });
}
