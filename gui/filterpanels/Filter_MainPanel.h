#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/filterpanels/Filter_DualPanel.h"
#include "gui/filterpanels/Filter_FormantPanel.h"
#include "gui/filterpanels/Filter_ResoPanel.h"
#include "gui/filterpanels/Filter_ResonatorPanel.h"
#include "gui/filterpanels/Filter_SvfPanel.h"
#include "gui/filterpanels/Filter_XoverPanel.h"
#include "gui/lookandfeel/NqCLAF_FlatKnobs.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/widgets/NqModulatableKnob.h"
#include "gui/widgets/OwnedDelay.h"
#include "gui/widgets/SelectorButtonRows.h"
#include "gui/widgets/FollowingAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class FilterEngineData;
class PropertyBinder;

// The section's background: one colour under the frame paths the owner lays
// out, cached as an image.
class Filter_MainBgPanel : public juce::Component
{
public:
    explicit Filter_MainBgPanel (juce::Colour background);
    ~Filter_MainBgPanel() override;

    void paint (juce::Graphics&) override;

    juce::Colour backgroundColour;
    std::array<juce::DrawablePath, 4> paths;
    juce::DrawableComposite composite;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_MainBgPanel)
};

// The narrow strip beside the model pages: the section's pan and level.
class Filter_PanLevPanel : public NqGuiBase
{
public:
    explicit Filter_PanLevPanel (juce::ValueTree filterMainTree);
    ~Filter_PanLevPanel() override;

    void resized() override;

    NqModulatableKnob panKnob, levelKnob;
    juce::ValueTree tree;

private:
    juce::SharedResourcePointer<NqCLAF_NormKnobNoBg> knobLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_PanLevPanel)
};

// The filter section of the main panel: a framed area with a header (power,
// the six model buttons, "Mix") over the page of the selected model and the
// pan/level strip. The selected model lives in the host parameter "A0_e0"
// and the power in "A0_a0"; the frame keeps no state of its own.
class Filter_MainPanel : public NqGuiBase
{
public:
    static constexpr int numModels = 6;

    Filter_MainPanel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree filterMainTree,
                      PropertyBinder& binder, FilterEngineData& filterData);
    ~Filter_MainPanel() override;

    void resized() override;

    // Shows the page of the model selected in the type row and connects and
    // refreshes that page.
    void showFilterType();

    // Enables the section's controls as the power button says (the power
    // button itself stays enabled).
    void applyPowerState();

    // Loads a whole filter-section preset tree (the section's own keys and
    // one child per model) into the type row and the six pages.
    void bindFilterPanels (const juce::ValueTree& tree);

    // Part of "Initialize All Param Values": model SVF, pan and level and
    // every page at their defaults; power and mix stay as they are.
    void resetToDefaults();

    // The model index a stored "A0_e0" value selects.
    static int modelIndexFor (const juce::var& storedType);

    // "Mix" shows its value as a whole percentage.
    static juce::String mixText (double value);

    int getShownModel() const { return tabs.getCurrentTabIndex(); }
    juce::Component& getModelPage (int index) const { return *tabs.getTabContentComponent (index); }

    // The header and body pieces as laid out, for the owner and the tests.
    juce::TextButton& getPowerButton() noexcept { return powerButton; }
    FilterTypeButton& getTypeRow() noexcept { return typeRow; }
    NqModulatableKnob& getMixBox() noexcept { return mixBox; }
    juce::Label& getMixLabel() noexcept { return mixLabel; }
    Filter_PanLevPanel& getPanLevel() noexcept { return panLevel; }
    juce::TabbedComponent& getTabs() noexcept { return tabs; }
    const Filter_MainBgPanel& getBackground() const noexcept { return background; }

    Filter_SvfPanel& getSvfPage() noexcept { return svfPage; }
    Filter_ResoPanel& getResoPage() noexcept { return resoPage; }
    Filter_DualPanel& getDualPage() noexcept { return dualPage; }
    Filter_XoverPanel& getXoverPage() noexcept { return xoverPage; }
    Filter_FormantPanel& getFormantPage() noexcept { return formantPage; }
    Filter_ResonatorPanel& getResonatorPage() noexcept { return resonatorPage; }

private:
    void setUpPowerButton();
    void setUpMixLabel();
    void setUpMixBox();
    std::array<juce::Component*, numModels> modelPages() noexcept;

    juce::SharedResourcePointer<NqCLAF_SvgButton> powerLook;
    juce::SharedResourcePointer<NqCLAF_LabelNoBg> labelLook;
    Filter_MainBgPanel background;
    juce::TextButton powerButton;
    FilterTypeButton typeRow{ false };
    juce::TabbedComponent tabs{ juce::TabbedButtonBar::TabsAtTop };
    Filter_SvfPanel svfPage;
    Filter_ResoPanel resoPage;
    Filter_DualPanel dualPage;
    Filter_XoverPanel xoverPage;
    Filter_FormantPanel formantPage;
    Filter_ResonatorPanel resonatorPage;
    Filter_PanLevPanel panLevel;
    juce::Label mixLabel;
    NqModulatableKnob mixBox;
    std::unique_ptr<FollowingButtonAttachment> powerAttachment;

    OwnedDelay storedModelShow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_MainPanel)
};
