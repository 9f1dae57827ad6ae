#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/widgets/FrameTimer.h"
#include "model/FilterEngineData.h"
#include "gui/widgets/MyConstrainer2.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>
#include <vector>

// One round handle of the dual display, marked "1" or "2". Presses and drags
// go to the display around it, which moves it.
class DualDispPosComp : public juce::Component
{
public:
    explicit DualDispPosComp (int index);
    ~DualDispPosComp() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void resized() override;

    // A disc with a dark digit while hovered or dragged, else a thin ring
    // with the digit in the filter colour.
    void updateLook();
    void setFilterColour (juce::Colour newColour);

    const int index;
    juce::DrawablePath ring, digit, hoverRing;
    juce::Path glyph;
    juce::Rectangle<int> limit;
    MyConstrainer2 constrainer{ limit };
    juce::Colour colour{ 0xffd0d0d0 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DualDispPosComp)
};

// The grid behind the dual display, drawn once per layout into a cached image.
class DualDispBgPanel : public juce::Component
{
public:
    explicit DualDispBgPanel (juce::Colour colour);
    ~DualDispBgPanel() override;

    void paint (juce::Graphics&) override;
    void rebuildGrid();

    const juce::Colour colour;
    juce::DrawableComposite composite;
    std::array<juce::DrawablePath, 6> drawables;

private:
    juce::SharedResourcePointer<GuiColourTheme> theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DualDispBgPanel)
};

// The response of each dual filter that is on, drawn from the stored knob
// values whenever they change (so it is right with no audio running) and,
// while the engine runs, from the modulated values it publishes in
// FilterEngineData (never from an engine, so the display outlives any engine
// the rack builds or deletes), with one draggable handle per filter that sets
// the filter's Cutoff (across) and Reso (up).
class Filter_DualDispPanel : public NqGuiBase, public FrameMultiTimer, public juce::AsyncUpdater
{
public:
    explicit Filter_DualDispPanel (FilterEngineData& engineData);
    ~Filter_DualDispPanel() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void enablementChanged() override;
    void resized() override;

    void timerCallback (int timerId) override;
    void handleAsyncUpdate() override;

    // Redraws the curves at the next redraw tick.
    void requestCurveUpdate();
    void rebuildCurves();
    void handleMoved();

    // A handle press (index 0 or 1), from the handle itself.
    void handlePressed (DualDispPosComp& handle, const juce::MouseEvent& eventInDisplay);

    static constexpr juce::uint32 filterColours[2] = { 0xff48bbef, 0xfffff462 };
    static constexpr int pollTimer = 0, redrawTimer = 1, watchTimer = 2, dragTimer = 3;
    static constexpr int numPoints = 80;

    juce::Rectangle<float> area, handleArea, handleRect;
    bool newData = false;
    std::array<juce::dsp::IIR::Coefficients<float>::Ptr, 2> coefficients;
    std::vector<double> magnitudes, frequencies;
    std::vector<float> coefficientCopy;
    std::array<juce::DrawablePath, 2> curves;
    float strokeWidth = 1.0f;
    FilterEngineData& engineData;
    juce::CriticalSection lock;
    DualDispPosComp* activeHandle = nullptr;
    std::array<std::unique_ptr<DualDispPosComp>, 2> handles;
    juce::ComponentDragger dragger;
    int dragIndex = -1;

private:
    // Copies the engine's newest list when there is one (or, evenWithoutNews,
    // the last one taken); true when it copied.
    bool takePublishedList (bool evenWithoutNews);

    // One look at both sources; the curves are redrawn when what they show changed.
    void pollValues();

    // Whether the stored values of both filters (what the knobs and the
    // handles show) moved since the last look, and the list made from them
    // on this thread.
    bool storedInputsMoved() noexcept;
    void takeStoredList();

    // Whether a modulation slot moves a cutoff, reso, morph or the link, so
    // that only the engine knows the values the curves show.
    bool isModulated() const noexcept;

    FilterEngineData::DualDisplayInputs lastStoredInputs;
    bool storedInputsSeen = false;
    std::vector<float> publishedList;
    bool havePublishedList = false, showingPublishedList = false;
    void applyHandleDrag();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_DualDispPanel)
};
