#include "gui/fxpanels/filtereq/Eq3DispPanel.h"

#include "engine/effects/filtereq/Nq3BandEqEngine.h"
#include "model/FxDataHandler.h"

namespace
{
    constexpr float topDb = 10.9f, spanDb = 21.8f;
} // namespace

Eq3DispPanel::Eq3DispPanel (NqRackUnitPanelBase& ownerPanel, FxDataHandler& data)
    : EqResponseDisplay (ownerPanel, data, { 0xff161616, 0xff3a3a3a, 0xff3c3c3c, 0xff454545, 0xff454545 })
{
}

Eq3DispPanel::~Eq3DispPanel() = default;

void Eq3DispPanel::buildGrid (std::vector<juce::Path>& paths, float W, float H) const
{
    paths[0].addRoundedRectangle (1.0f, 1.0f, W, H, 2.0f, 2.0f, true, true, true, true);
    EqResponseGrid::addFineRows (paths[1], W, H);
    EqResponseGrid::addMinorColumns (paths[2], W, H);
    EqResponseGrid::addDecadeColumns (paths[3], W, H);
    paths[3].addLineSegment ({ 1.0f, H + 1.0f, W + 1.0f, H + 1.0f }, 0.3f);
    EqResponseGrid::addZeroDbLine (paths[4], W, H);
}

float Eq3DispPanel::levelY (float levelDb, float H) const
{
    return (1.0f - (levelDb + topDb) / spanDb) * H;
}

bool Eq3DispPanel::takeResponse()
{
    // A display that has nothing yet takes what was handed over last, even
    // if an earlier display of the unit already took it.
    return Nq3BandEqEngine::takeDisplayMagnitudes (fxData.threeBandEqParams, response, response.size() < 2);
}
