#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/lookandfeel/NqCLAF_Sliders.h"

#include <array>

// The two crossover points: a two-value slider whose lower thumb is the
// low-mid point and whose upper thumb is the mid-high point. A drag keeps
// the two at least minimumDistance apart and inside 0..1.
class XoverSlider : public juce::Slider
{
public:
    XoverSlider() = default;

    double snapValue (double attemptedValue, DragMode dragMode) override;

    // The drag rule for a thumb (1 lower, 2 upper) against the current points.
    static double limitDrag (int thumb, double attemptedValue, double lower, double upper);

    static constexpr double minimumDistance = 0.1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XoverSlider)
};

// The top of the crossover page: the split-point slider across its top strip
// and, below it, the three bands as lanes crossing at the two points, a thin
// line at each point and the two frequencies as text.
//
// The points live in "A4_p0" and "A4_q0" of the filter-section tree. The
// slider is not bound to them through juce::Value: a bound two-value slider
// clamps each point against the other as it arrives, so a preset whose lower
// point lies above the current upper one would lose its points. Instead the
// tree is written whole (both properties) and the slider follows the tree;
// a drag writes the dragged point. Point moves are not undo steps.
class XoverDispPanel : public NqGuiBase, private juce::ValueTree::Listener, private juce::AsyncUpdater
{
public:
    XoverDispPanel();
    ~XoverDispPanel() override;

    // Follows the points of this tree, writing the defaults where missing.
    void bindToTree (juce::ValueTree tree);
    // Both points from a preset's "xover" child (defaults where missing).
    void applyTreeValues (const juce::ValueTree& xoverTree);
    void resetToDefaults();

    void updatePaths();
    void resized() override;

    // The two frequencies shown for the points (Hz).
    static float lowPointFrequency (float point);
    static float highPointFrequency (float point);
    static juce::String frequencyText (float hz);

    XoverSlider& getSlider() noexcept { return slider; }
    juce::Rectangle<int> getTrackRectangle() const noexcept { return trackRect; }
    float getX1() const noexcept { return x1; }
    float getX2() const noexcept { return x2; }
    const juce::DrawablePath& getPath (int index) const { return paths[(size_t) index]; }
    const juce::String& getLowText() const noexcept { return lowText; }
    const juce::String& getHighText() const noexcept { return highText; }

    static constexpr float defaultLowPoint = 0.333333f;
    static constexpr float defaultHighPoint = 0.666666f;
    static const juce::Identifier lowPointId, highPointId;

private:
    void writePoints (double low, double high);
    void followTree();
    void pointsChanged();
    void sliderMoved();
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void handleAsyncUpdate() override;

    juce::SharedResourcePointer<NqCLAF_XoverSlider> sliderLook;
    juce::Rectangle<int> trackRect;
    juce::Rectangle<float> textRect;
    XoverSlider slider;
    std::array<juce::DrawablePath, 3> paths;
    const float textLow = 298.0f, textHigh = 150001.0f;
    float x1 = 0.0f, x2 = 0.0f;
    juce::String lowText, highText;
    juce::ValueTree tree;
    bool followingTree = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XoverDispPanel)
};
