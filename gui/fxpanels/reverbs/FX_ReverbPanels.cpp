/*
 * Builds three reverb panels from a common base that owns six knobs, the decay bar and the ducking
 * boxes. The base constructor fills and sets up the shared control list; the split panels then
 * append a side column with a position row and two knobs, and one of them adds a tempo-synced
 * rate. On resizing, the base lays out the reverb part and returns its row positions, which the
 * split panels use to line up their side column. Property letters tie each control to its stored
 * value, with 0 for the value and 1 to 4 for modulation slots.
 */
#include "gui/fxpanels/reverbs/FX_ReverbPanels.h"

#include "gui/filterpanels/FilterPageTexts.h"
#include "gui/fxpanels/DelayReverbLayout.h"
#include "gui/fxpanels/DelayReverbTexts.h"
#include "gui/fxpanels/DuckingControls.h"
#include "model/PropertyBinder.h"

namespace
{
    using DelayReverbLayout::part;
    namespace T = DelayReverbTexts;

    // The order counts: the captions, the first six controls and the layout's two rows of three
    // all go by the same index.
    const char* const knobNames[] = { "PreDelay", "HiDamp", "Gain", "HP", "LP", "Mix" };

    FX_ReverbPanelBase::Proportions splitProportions()
    {
        return { 0.55f, 0.24f, 0.62f, false, 0.3f };
    }
} // namespace

// Sets up what all three reverb panels share. Subclasses append their own controls afterwards, so
// the setUpControls() call in here sees just these nine.
FX_ReverbPanelBase::FX_ReverbPanelBase (int type, FxDataHandler& data, const juce::String& title, float titleFontSize,
                                        Proportions p)
    : FxKitPanel (type, data)
    , proportions (p)
{
    setUpTitleLabel (titleLabel, title, accentColour, theme->getColour (8), titleFontSize);

    // Added before the controls that sit on it, because JUCE draws later children on top.
    addAndMakeVisible (plates);
    plates.setFill (theme->getColour (7));

    addAndMakeVisible (decaySlots);
    decaySlots.setColours (theme->getColour (7).brighter (0.2f), theme->getColour (7));

    for (size_t i = 0; i < knobCaptions.size(); ++i)
        setUpCaption (knobCaptions[i], knobNames[i], 5, 0.9f);
    setUpCaption (decayLabel, "Decay", 7, 0.79f);
    decayLabel.setJustificationType (juce::Justification::centred);
    setUpCaption (duckCaptions[0], "Sens", 7, 0.99f);
    setUpCaption (duckCaptions[1], "Rel", 7, 0.99f);
    // The look draws the duck icon the text names, in the text colour.
    setUpCaption (duckLabel, "Duck", 7, 1.1f);
    // This look and the decay bar's are detached again in the destructor.
    duckLabel.setLookAndFeel (&svgLabelLook.get());

    addAndMakeVisible (decayBar);
    decayBar.setLookAndFeel (&decayBarLook.get());
    decayBar.setSliderStyle (juce::Slider::LinearHorizontal);
    // The two sizes have no effect while there is no text box.
    decayBar.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    decayBar.setColour (juce::Slider::backgroundColourId, theme->getColour (7));
    decayBar.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff686868));
    decayBar.setColour (juce::Slider::thumbColourId, juce::Colour (0xffcccccc));
    // The last argument lets the user hold a modifier key to switch the drag to velocity mode.
    decayBar.setVelocityModeParameters (1.0, 1, theme->knobVelocityOffset, true);
    decayBar.setTooltip ("Sets the decay time");

    using namespace FxControls;
    // The six knobs must stay first and in the order of knobNames, since the captions are attached
    // by index below.
    controls = {
        modKnob (knobs[preDelayKnob], "c", "PreDelay", "Sets the pre-delay time", 0.0f, 0.0, T::preDelay),
        modKnob (knobs[hiDampKnob], "d", "HiDamp", "Sets the hi damp factor, reduces the high-frequency in the reverb",
                 0.5f, 0.5, FilterPageTexts::percent),
        modKnob (knobs[gainKnob], "e", "Gain", "Sets the output gain", 0.5f, 0.5, T::reverbGain, true),
        modKnob (knobs[highPassKnob], "f", "HP", "Sets the cutoff frequency of the highpass filter", 0.0f, 0.0,
                 FxValueTexts::logFreqText (20.01, 1300.0, FxValueTexts::FreqVariant::twoDecimals)),
        modKnob (knobs[lowPassKnob], "g", "LP", "Sets the cutoff frequency of the lowpass filter", 1.0f, 1.0,
                 FxValueTexts::logFreqText (300.01, 20000.1, FxValueTexts::FreqVariant::twoDecimals)),
        modKnob (knobs[mixKnob], "h", "Mix", "Adjusts the mix balance", 0.3f, 0.3, FxValueTexts::percentText),
        choice (decayBar, "i0", 0.35,
                [this] (juce::ValueTree& tree, PropertyBinder& binder, const juce::String& property)
                {
                    // The start value repeats the 0.35 given to choice() above; change both
                    // together.
                    binder.bindSlider (tree, property, 0.35f, { 0.0, 1.0 }, decayBar);
                    // The property ends in "i0". Dropping the last character leaves the stem
                    // ending in "i", under which the slots i1 to i4 are bound.
                    decaySlots.bindToTree (tree, binder, property.dropLastCharacters (1));
                })
            .withCaptionLabel (decayLabel)
            .withCaptionLabel (decaySlots),
        DuckingControls::sensitivity (duckBoxes[0], duckCaptions[0], "k0"),
        DuckingControls::release (duckBoxes[1], duckCaptions[1], "l0"),
    };
    for (size_t i = 0; i < knobCaptions.size(); ++i)
        controls[i] = controls[i].withCaptionLabel (knobCaptions[i]);

    // Runs after the loop above, so the controls already carry their captions.
    setUpControls (0.65f, 0.7f);

    applyUnitColour();
}

FX_ReverbPanelBase::~FX_ReverbPanelBase()
{
    duckLabel.setLookAndFeel (nullptr);
    decayBar.setLookAndFeel (nullptr);
}

void FX_ReverbPanelBase::setUpCaption (juce::Label& label, const juce::String& text, int backgroundIndex,
                                       float fontSize)
{
    kit.setUpPanelLabel (label, text, theme->getColour (backgroundIndex), theme->getColour (15), fontSize);
}

void FX_ReverbPanelBase::bindExtras (PropertyBinder&)
{
    // The decay slots i1 to i4 belong to no knob in the list, so their suffixes are excluded by
    // hand, just as resetExtras() clears them by hand.
    for (int i = 1; i <= 4; ++i)
        addExcludedPresetSuffix ("i" + juce::String (i));
}

void FX_ReverbPanelBase::resetExtras()
{
    for (int i = 1; i <= 4; ++i)
        unitTree.setProperty (prefix + "i" + juce::String (i), 0.0, nullptr);
}

void FX_ReverbPanelBase::powerExtras (bool on)
{
    // The icon label is not a caption of any control in the list, so it has to follow the power
    // state here.
    duckLabel.setEnabled (on);
}

juce::Rectangle<int> FX_ReverbPanelBase::insetBody() const
{
    return DelayReverbLayout::insetBody (getBodyArea());
}

// Places the shared controls in the left `width` pixels of inner, using inner for the origin and
// height alone. The two plates are appended to platePath and not shown yet, so a caller can add
// its own plate before handing the path to `plates`. The returned rows let the split panels align
// their side column. Sizes are capped by the room left, so a tiny body gives empty bounds and not
// negative ones.
FX_ReverbPanelBase::Rows FX_ReverbPanelBase::layoutReverbPart (juce::Rectangle<int> inner, int width,
                                                               juce::Path& platePath)
{
    const auto x1 = inner.getX(), y1 = inner.getY(), h1 = inner.getHeight();
    Rows rows{};

    // Top strip: the decay plate on the left, the duck plate on the right.
    const auto tH = part (0.26f, h1);
    // part() takes the fraction first here. The strip gives up 1 to 8 pixels of its height as a
    // gap: h1 = 155 gives tH = 40 and tHs = 38.
    const auto tHs = tH - juce::jmin (tH, juce::jlimit (1, 8, part (0.05f, tH)));
    rows.stripHeight = tHs;

    const auto duckW = part (proportions.duckPlate, width);
    // The gap between the plates is cut from the duck plate, so the decay plate keeps its full
    // width.
    const auto k = juce::jmin (duckW, juce::jlimit (1, 12, part (0.055f, tHs)));
    const juce::Rectangle<int> decayPlate (x1, y1, width - duckW, tHs);
    const juce::Rectangle<int> duckPlate (x1 + width - duckW + k, y1, duckW - k, tHs);
    platePath.addRoundedRectangle (decayPlate.toFloat(), 2.0f);
    platePath.addRoundedRectangle (duckPlate.toFloat(), 2.0f);

    {
        // The slots take the right end at full height; the label stands over the bar in what
        // remains.
        const auto a = decayPlate.reduced (part (0.03f, tHs), part (0.09f, tHs));
        const auto slotsW = part (proportions.decaySlots, a.getWidth());
        decaySlots.setBounds (a.getRight() - slotsW, a.getY(), slotsW, a.getHeight());
        const auto gap = juce::jmin (a.getWidth() - slotsW, part (0.05f, slotsW));
        const auto r = a.getWidth() - slotsW - gap;
        const auto labelH = part (0.48f, a.getHeight());
        const auto inset = part (0.01f, r);
        decayLabel.setBounds (a.getX() + inset, a.getY(), juce::jmax (0, r - 2 * inset), labelH);
        const auto gap2 = juce::jmin (a.getHeight() - labelH, part (0.12f, labelH));
        decayBar.setBounds (a.getX(), a.getY() + labelH + gap2, r, a.getHeight() - labelH - gap2);
    }

    {
        const auto a = duckPlate.reduced (part (0.09f, tHs), part (0.13f, tHs));
        const auto h = a.getHeight();
        // The icon cell's width follows the plate's height, so the icon keeps its proportions when
        // the panel gets wider, until the plate itself is too narrow.
        const auto cellW = juce::jmin (a.getWidth(), part (proportions.duckCell, h));
        const auto cell = a.withWidth (cellW);
        duckLabel.setBounds (proportions.insetDuckIcon ? cell.reduced (part (0.01f, cellW)) : cell);
        const auto gap = juce::jmin (a.getWidth() - cellW, part (0.11f, h));
        const auto r = a.getWidth() - cellW - gap;
        const auto colW = part (0.47f, r);
        const auto labelH = part (0.4f, h);
        const auto boxGap = part (0.1f, h - labelH);
        // The second column is aligned to the right edge. As each column takes 47% of r, about 6%
        // stays free between them.
        const int columnX[] = { a.getX() + cellW + gap, a.getRight() - colW };

        for (size_t i = 0; i < 2; ++i)
        {
            duckCaptions[i].setBounds (columnX[i], a.getY(), colW, labelH);
            duckBoxes[i].setBounds (columnX[i], a.getY() + labelH + boxGap, colW, h - labelH - boxGap);
        }
    }

    // Two rows of three captioned knobs, centred in the reverb part.
    const auto gap = juce::jmin (h1 - tH, juce::jlimit (1, 12, part (0.08f, tHs)));
    // Carrying on with h1 = 155: a gap of 3 leaves R = 112, and both rows become 55 high. Row 1
    // starts 43 below the top.
    const auto R = h1 - tH - gap;
    rows.row1Y = y1 + tH + gap;
    rows.row1Height = part (0.492f, R);
    rows.row2Height = juce::jmin (R - rows.row1Height, rows.row1Height);
    // Counted from the bottom edge, so the rounding rest falls between the rows: row 2 starts at
    // 100, 2 below the end of row 1 at 98.
    rows.row2Y = y1 + h1 - rows.row2Height;

    const auto cw = part (proportions.knobColumn, width), cg = part (0.04f, width);
    rows.columnWidth = cw;
    // Half of the unused width goes to the left. With a knobColumn of 0.3 and a width of 260, cw =
    // 78 and cg = 10 leave 6, so the first column starts 3 in.
    const auto c0 = x1 + part (0.5f, width - 2 * cg - 3 * cw);

    const auto l1 = part (0.28f, rows.row1Height), l2 = part (0.28f, rows.row2Height);
    for (int i = 0; i < 3; ++i)
    {
        const auto cx = c0 + i * (cw + cg);
        const auto top = (size_t) i, bottom = (size_t) (i + 3);
        // The top captions end 1 to 8 pixels above their knobs, while the bottom ones below use
        // the whole of l2.
        knobCaptions[top].setBounds (cx, rows.row1Y, cw, l1 - juce::jmin (l1, juce::jlimit (1, 8, part (0.1f, l1))));
        knobs[top].setBounds (cx, rows.row1Y + l1, cw, rows.row1Height - l1);
        knobCaptions[bottom].setBounds (cx, rows.row2Y, cw, l2);
        knobs[bottom].setBounds (cx, rows.row2Y + l2, cw, rows.row2Height - l2);
    }

    return rows;
}

//==============================================================================
FX_ReverbPnl::FX_ReverbPnl (int type, FxDataHandler& data)
    : FX_ReverbPanelBase (type, data, "REVERB", 0.85f, { 0.57f, 0.22f, 0.66f, true, 0.29f })
{
}

FX_ReverbPnl::~FX_ReverbPnl() = default;

void FX_ReverbPnl::resized()
{
    // The frame comes first because insetBody() reads the body area. A minimised panel keeps its
    // last bounds and plates.
    layoutFrame();
    if (isMinimised())
        return;

    const auto inner = insetBody();
    juce::Path path;
    // The reverb part takes the whole width, and with no side column to align the returned rows
    // are not needed.
    layoutReverbPart (inner, inner.getWidth(), path);
    plates.setPath (path);
}

//==============================================================================
FX_SplitReverbPanel::FX_SplitReverbPanel (int type, FxDataHandler& data, const juce::String& title, float titleFontSize)
    : FX_ReverbPanelBase (type, data, title, titleFontSize, splitProportions())
{
    addAndMakeVisible (divider);
    divider.setFill (juce::Colour (0xff080808));
    // It was added after the base's controls and would otherwise be drawn over them.
    divider.toBack();
}

FX_SplitReverbPanel::~FX_SplitReverbPanel() = default;

// Splits the body into the reverb part, a divider gap and the side column. The reverb part must be
// laid out before the side column, because the side plate's height, the column width and the knob
// rows all come from the rows it returns.
void FX_SplitReverbPanel::resized()
{
    layoutFrame();
    if (isMinimised())
        return;

    const auto inner = insetBody();
    const auto x1 = inner.getX(), y1 = inner.getY(), w1 = inner.getWidth(), h1 = inner.getHeight();
    // The reverb part's width follows its height, so extra width goes to the side. With h1 = 105
    // and w1 = 315, cL = 115 and g = 27, which leaves wR = 173. If the body is narrower than cL,
    // the side column shrinks to nothing.
    const auto cL = juce::jmin (w1, part (1.09524f, h1));
    const auto g = part (0.135f, w1 - cL);
    const auto xR = x1 + cL + g, wR = w1 - cL - g;

    divider.setPath (DelayReverbLayout::dividerLine (x1 + cL, g, y1, h1));

    juce::Path path;
    const auto rows = layoutReverbPart (inner, cL, path);
    const juce::Rectangle<int> sidePlate (xR, y1, wR, rows.stripHeight);
    path.addRoundedRectangle (sidePlate.toFloat(), 2.0f);
    plates.setPath (path);

    const auto d = part (0.08f, rows.stripHeight);
    // Each subclass fills its own side plate; this class just decides where the plate goes.
    layoutSidePlate (sidePlate.reduced (d));

    // One column in the middle of the right part: the captions as tall as a
    // second-row caption, the knobs as tall as a second-row knob.
    const auto cw = rows.columnWidth;
    const auto x = xR + wR / 2 - cw / 2;
    const auto l1 = part (0.28f, rows.row1Height), l2 = part (0.28f, rows.row2Height);
    // Both side knobs get this height, although the rate knob stands in the first row, so the two
    // look the same size.
    const auto knobH = rows.row2Height - l2;
    layoutSideKnobs ({ x, rows.row1Y + l1, cw, knobH }, { x, rows.row1Y, cw, l2 }, { x, rows.row2Y + l2, cw, knobH },
                     { x, rows.row2Y, cw, l2 });
}

// Called from the subclass constructors, after the base has already set up its own list; the two
// knobs therefore get their look and tooltip directly here. The position row is stored under m0
// and the knobs under n and o. The binding lambda keeps a reference to positionRow, so pass a
// member of the panel and not a local.
void FX_SplitReverbPanel::setUpSideColumn (ModVerbModButton& positionRow, juce::Label& positionCaption,
                                           const juce::StringArray& captions, const juce::StringArray& tooltips,
                                           double defaultValue, FxValueTexts::ValueText rateText)
{
    const char* const names[] = { "Mod Rate", "Mod Depth" };
    for (size_t i = 0; i < 2; ++i)
    {
        setUpCaption (sideCaptions[i], captions[(int) i], 5, 0.83f);
        kit.setUpModKnob (sideKnobs[i], names[i], 0.65f);
        sideKnobs[i].setKnobTooltip (tooltips[(int) i]);
    }

    using namespace FxControls;
    controls.push_back (
        choice (positionRow, "m0", 0.0,
                [&positionRow] (juce::ValueTree& tree, PropertyBinder& binder, const juce::String& property)
                { positionRow.bindToTree (tree, binder, property); })
            .withCaptionLabel (positionCaption));
    // The default is passed twice, once for a new unit and once for "Initialize"; here the two are
    // equal.
    controls.push_back (
        modKnob (sideKnobs[0], "n", names[0], tooltips[0], (float) defaultValue, defaultValue, std::move (rateText))
            .withCaptionLabel (sideCaptions[0]));
    controls.push_back (modKnob (sideKnobs[1], "o", names[1], tooltips[1], (float) defaultValue, defaultValue,
                                 FxValueTexts::percentText)
                            .withCaptionLabel (sideCaptions[1]));
}

// Virtual, so that a panel with a second rate knob can place it together with the first.
void FX_SplitReverbPanel::layoutSideKnobs (juce::Rectangle<int> rate, juce::Rectangle<int> rateCaption,
                                           juce::Rectangle<int> depth, juce::Rectangle<int> depthCaption)
{
    sideCaptions[0].setBounds (rateCaption);
    sideKnobs[0].setBounds (rate);
    sideCaptions[1].setBounds (depthCaption);
    sideKnobs[1].setBounds (depth);
}

//==============================================================================
FX_ModVerbPnl::FX_ModVerbPnl (int type, FxDataHandler& data)
    : FX_SplitReverbPanel (type, data, "MODVERB", 0.8f)
{
    addAndMakeVisible (modPosRow);
    const juce::String posTip ("Modulation effect will be applied into input or tail signal");
    modPosRow.setTooltips (posTip, posTip);

    setUpCaption (modPosLabel, "Mod Pos", 7, 0.79f);
    modPosLabel.setJustificationType (juce::Justification::centred);
    // Both knobs start at 0.3. The position row has to be a child of the panel by itself, as this
    // call binds it but does not add it.
    setUpSideColumn (modPosRow, modPosLabel, { "ModRate", "ModDep" },
                     { "Sets the modulation speed", "Sets the modulation depth" }, 0.3,
                     FxValueTexts::expRateText (300.0, 496.0, 5.0));
}

FX_ModVerbPnl::~FX_ModVerbPnl() = default;

void FX_ModVerbPnl::layoutSidePlate (juce::Rectangle<int> a)
{
    const auto labelH = part (0.46f, a.getHeight());
    const auto inset = part (0.01f, a.getWidth());
    modPosLabel.setBounds (a.getX() + inset, a.getY(), juce::jmax (0, a.getWidth() - 2 * inset), labelH);
    // The gap cannot exceed what the caption leaves, so the row's height never drops below zero.
    const auto gap = juce::jmin (a.getHeight() - labelH, part (0.12f, labelH));
    modPosRow.setBounds (a.withTrimmedTop (labelH + gap));
}

//==============================================================================
const juce::StringArray& FX_TremVerbPnl::divisionNames()
{
    // The slower half of the shared divisions: 4/1 .. 1/64.
    static const juce::StringArray names (FxValueTexts::noteDivisionNames().strings.getRawDataPointer() + 5, 9);
    // The nine names match the synced knob's range of 0 to 8: index 0 is 4/1, 3 is 1/2 and 4 is
    // 1/4. Changing the count means changing that range too. The list is built once, on the first
    // call.
    return names;
}

FX_TremVerbPnl::FX_TremVerbPnl (int type, FxDataHandler& data)
    : FX_SplitReverbPanel (type, data, "TREMVERB", 0.8f)
{
    addAndMakeVisible (prePostRow);
    prePostRow.setButtonTexts ("Pre", "Post");
    const juce::String posTip ("Tremolo effect will be applied into pre or post reverb process");
    prePostRow.setTooltips (posTip, posTip);
    addAndMakeVisible (clockTypeRow);

    setUpCaption (tremoloLabel, "Tremolo", 7, 0.65f);
    tremoloLabel.setJustificationType (juce::Justification::centred);
    setUpSideColumn (prePostRow, tremoloLabel, { "Rate", "Depth" },
                     { "Sets the tremolo speed", "Sets the tremolo depth" }, 0.5,
                     FxValueTexts::tremoloRateText());

    const juce::String rateTip ("Sets the tremolo speed");
    // Set up by hand for the same reason as the side knobs: the base's setUpControls() has already
    // run.
    kit.setUpModKnob (syncedRateKnob, "Mod S-Rate", 0.65f);
    syncedRateKnob.setKnobTooltip (rateTip);
    kit.setUpSyncButton (syncButton, "sync", "BPM sync");

    using namespace FxControls;
    // A new unit starts the synced rate at 1/4, "Initialize" at 1/2.
    auto synced = sharedSlotKnob (syncedRateKnob, "p", "n", "Mod S-Rate", 4.0f, 3.0, { 0.0, 8.0, 1.0 },
                                  FxValueTexts::syncDivisionText (syncedRateKnob.knob, clockTypeRow, divisionNames()));
    synced.tooltip = rateTip;
    // Both rate knobs name sideCaptions[0], as they share one place and one caption.
    controls.push_back (synced.withCaptionLabel (sideCaptions[0]));
    controls.push_back (syncToggle (syncButton, "q0", "BPM sync"));
    controls.push_back (clockRow (clockTypeRow, "r0", 0, 0));

    useTempoSync (rateSync);
    // The first update comes last, once the free knob, the synced knob and the sync button have
    // all been set up and listed.
    rateSync.update();
}

FX_TremVerbPnl::~FX_TremVerbPnl() = default;

void FX_TremVerbPnl::resetExtras()
{
    // Without the inherited call the decay slots i1 to i4 would keep their values.
    FX_SplitReverbPanel::resetExtras();
    // The synced rate shows the free rate's slots; its own are cleared too.
    for (int i = 1; i <= 4; ++i)
        unitTree.setProperty (prefix + "p" + juce::String (i), 0.0, nullptr);
}

// The upper part holds the caption with the Pre/Post row at its right, the lower part the sync
// button followed by the clock row, which takes the remaining width.
void FX_TremVerbPnl::layoutSidePlate (juce::Rectangle<int> a)
{
    const auto x = a.getX(), y = a.getY(), w = a.getWidth(), h = a.getHeight();

    const auto top = part (0.46f, h);
    const auto inset = part (0.01f, w);
    const auto wi = w - 2 * inset;
    const auto rowW = part (0.52f, wi);
    prePostRow.setBounds (x + inset + wi - rowW, y, rowW, top);
    // One pixel stays free before the row. For w = 120, inset = 1 and wi = 118 give rowW = 61: the
    // caption covers 1 to 57 and the row starts at 58.
    tremoloLabel.setBounds (x + inset, y, juce::jmax (0, wi - rowW - 1), top);

    // At least one pixel, unless the upper part has used up the whole height.
    const auto gap = juce::jmin (h - top, juce::jmax (1, part (0.1f, h - top)));
    const auto hb = h - top - gap, yb = y + top + gap;
    const auto cell = juce::jmin (w, part (0.9f, hb));
    syncButton.setBounds (juce::Rectangle<int> (x, yb, cell, hb).reduced (part (0.1f, cell)));
    const auto gap2 = juce::jmin (w - cell, part (0.12f, hb));
    const auto dy = part (0.14f, hb);
    clockTypeRow.setBounds (x + cell + gap2, yb + dy, w - cell - gap2, juce::jmax (0, hb - 2 * dy));
}

void FX_TremVerbPnl::layoutSideKnobs (juce::Rectangle<int> rate, juce::Rectangle<int> rateCaption,
                                      juce::Rectangle<int> depth, juce::Rectangle<int> depthCaption)
{
    FX_SplitReverbPanel::layoutSideKnobs (rate, rateCaption, depth, depthCaption);
    // The synced knob lies exactly over the free one, so switching sync does not move the control.
    syncedRateKnob.setBounds (rate);
}
