/*
 * Fills the shared frame of display, mode row and knobs with the biquad's own cells, and keeps the
 * third knob in step with power and mode. The row's callback, the binding step and each power
 * change end in updateGainEnablement(), which reads both inputs afresh.
 */
#include "gui/fxpanels/filtereq/FX_BiquadPnl.h"

#include "gui/fxpanels/FxUnitValueTexts.h"
#include "gui/fxpanels/filtereq/LadderBiquadTexts.h"

FX_BiquadPnl::FX_BiquadPnl (int type, FxDataHandler& data)
    : FilterResponsePanel (type, data, FxFilterDispPanel::biquadDisplay, std::make_unique<BiquadModeButton>())
{
    using namespace FxValueTexts;

    addKnobCells ({ { "c", "Cutoff", "Sets the cutoff frequency", 0.5f, 0.5, logFreqText (20.05, 22001.0) },
                    { "d", "Q", "Sets the q factor", 0.5f, 0.5, FilterDrivePitchTexts::biquadQText },
                    { "e", "Gain", "Sets the gain", 0.5f, 0.5, outputGainText, true } },
                  0.9f);

    controls.push_back (FxControls::modeRow (*modeRow, "f0", 0.0));
    setUpControls (0.55f);

    modeRow->onModeApplied = [this] { updateGainEnablement(); };
}

FX_BiquadPnl::~FX_BiquadPnl() = default;

int FX_BiquadPnl::getDisplayFilterMode() const
{
    return modeRow->getSelectedIndex();
}

void FX_BiquadPnl::updateGainEnablement()
{
    // Of the seven modes, 0 to 6, only 4, 5 and 6 pass this test, so mode 3 greys Gain even while
    // the unit is on.
    const auto on = getPowerButton().getToggleState() && modeRow->getSelectedIndex() >= firstGainMode;
    captions[thirdKnob]->setEnabled (on);
    knobs[thirdKnob]->setEnabled (on);
}

void FX_BiquadPnl::bindExtras (PropertyBinder&)
{
    updateGainEnablement();
}

void FX_BiquadPnl::powerExtras (bool on)
{
    FilterResponsePanel::powerExtras (on);
    updateGainEnablement();
}
