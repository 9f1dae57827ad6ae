/*
 * Arranges the corner units and the centre panel, and passes binding, preset values, resets and
 * slot connection on to them. The constructor adds the children first and then binds them.
 * resized() places them and also rebuilds the three background paths, since these depend on the
 * same measures.
 */
#include "gui/filterpanels/Filter_FormantPanel.h"

Filter_FormantPanel::Filter_FormantPanel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree filterMainTree,
                                          PropertyBinder& binder, FilterEngineData& filterData)
    : centre (filterData), tree (std::move (filterMainTree))
{
    // JUCE paints children in the order they were added, so the shapes go in first and lie behind
    // the centre and the units.
    for (auto& shape : backgroundShapes)
        addAndMakeVisible (shape);
    addAndMakeVisible (centre);
    for (auto& unit : units)
        addAndMakeVisible (unit);

    backgroundShapes[0].setFill (juce::Colour (0xff070707));
    backgroundShapes[1].setFill (theme->getColour (7));
    backgroundShapes[2].setFill (juce::Colour (0xff050505));

    // The argument filterMainTree was moved from in the initialiser list, so the member has to be
    // passed here.
    bindToModel (parameters, tree, binder);
}

Filter_FormantPanel::~Filter_FormantPanel() = default;

void Filter_FormantPanel::bindToModel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree treeToUse,
                                       PropertyBinder& binder)
{
    // A unit is bound under the same index by which resized() places it: 0 and 1 on top, 2 and 3
    // below.
    for (int i = 0; i < 4; ++i)
        units[(size_t) i].bindToModel (parameters, treeToUse, binder, i);
    centre.bindToModel (parameters, treeToUse, binder);
}

void Filter_FormantPanel::applyTreeValues (const juce::ValueTree& formantTree)
{
    for (auto& unit : units)
        unit.applyTreeValues (formantTree);
    centre.applyTreeValues (formantTree);
}

void Filter_FormantPanel::resetToDefaults()
{
    centre.getRotMotion().resetToDefaults();
    centre.resetKnobs();
    for (auto& unit : units)
        unit.resetToDefaults();
}

void Filter_FormantPanel::connectModSlots()
{
    for (auto& unit : units)
        unit.connectModSlots();
    centre.connectModSlots();
}

void Filter_FormantPanel::refreshXyDisplay() { centre.getPad().updateLiveMarker(); }

void Filter_FormantPanel::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto my = juce::jlimit (1, 10, (int) (0.02f * (float) h));
    const auto mx = juce::jlimit (1, 12, (int) (0.01f * (float) w));
    const auto W = juce::jmax (0, w - 2 * mx), H = juce::jmax (0, h - 2 * my);

    // At 650 by 420 the margins are 6 and 8, so W is 638 and H 404. Each column is then 127 wide,
    // the right one starts at 517, and gaps of 20 leave a centre box 344 wide from x = 153.
    const auto cl = juce::jmin (W, (int) (0.2f * (float) W));
    const auto cr = juce::jmin (W - cl, cl);
    const auto rx = mx + W - cr;
    const auto g = (int) (0.05f * (float) H);
    const auto cx = mx + cl + g;
    const auto cw = juce::jmax (0, W - (cl + cr + 2 * g));
    const auto th = juce::jmin (H, (int) (0.5f * (float) H));
    const auto bh = H - th;

    // The border is 3% of the half height on all four sides, whatever the width: a half of 202
    // gives 6, so a 127 wide column holds a unit of 115 by 190.
    const auto inset = [] (juce::Rectangle<int> area, int halfHeight) {
        const auto p = (int) (0.03f * (float) halfHeight);
        return juce::Rectangle<int> (area.getX() + p, area.getY() + p, juce::jmax (0, area.getWidth() - 2 * p),
                                     juce::jmax (0, area.getHeight() - 2 * p));
    };
    units[0].setBounds (inset ({ mx, my, cl, th }, th));
    units[1].setBounds (inset ({ rx, my, cr, th }, th));
    units[2].setBounds (inset ({ mx, my + th, cl, bh }, bh));
    units[3].setBounds (inset ({ rx, my + th, cr, bh }, bh));

    const auto n = juce::jmax (2, (int) (0.02f * (float) H));
    centre.setBounds (cx + n, my + n, juce::jmax (0, cw - 2 * n), juce::jmax (0, H - 2 * n));

    juce::Path dividers;
    dividers.addRectangle ((float) mx, (float) h / 2.0f - 0.5f, (float) cl, 1.0f);
    dividers.addRectangle ((float) rx, (float) h / 2.0f - 0.5f, (float) cr, 1.0f);
    backgroundShapes[0].setPath (dividers);

    juce::Path box;
    box.addRoundedRectangle ((float) cx, (float) my, (float) cw, (float) H, 2.0f);
    backgroundShapes[1].setPath (box);
    juce::Path outline;
    juce::PathStrokeType (0.5f).createStrokedPath (outline, box);
    backgroundShapes[2].setPath (outline);
}
