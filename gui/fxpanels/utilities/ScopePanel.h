#pragma once

#include "gui/fxpanels/FxPanelKit.h"
#include "gui/fxpanels/utilities/TriggeredScope.h"

//==============================================================================
// The scope's field: a dark rounded rectangle with a 10 x 10 grid, drawn
// into a cached image that is redrawn only when the size changes.
class ScopeDispBgPanel : public juce::Component
{
public:
    ScopeDispBgPanel();

    void resized() override;

    const juce::DrawablePath& getField() const noexcept { return field; }
    const juce::DrawablePath& getGrid() const noexcept { return grid; }

private:
    juce::DrawableComposite composite;
    juce::DrawablePath field, grid, outline;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScopeDispBgPanel)
};

// The "L" / "R" source row of the scope.
class ScopeSrcButton : public FxModeRow
{
public:
    ScopeSrcButton();
};

//==============================================================================
// The scope unit: the trace over its grid, and under it the source row and
// the trace's zoom. The trace drains the processor's scope hand-over, which
// only the editor hands out: the panel picks it up when it is bound inside
// one (or from setScopeSource).
class FX_ScopePanl : public FxKitPanel, private juce::Value::Listener
{
public:
    explicit FX_ScopePanl (FxDataHandler& fxData);
    ~FX_ScopePanl() override;

    struct Layout
    {
        juce::Rectangle<int> scope, sourceRow, zoomLabel, zoomBox;
    };
    static Layout computeLayout (juce::Rectangle<int> body);

    void bindToModel (juce::ValueTree fxMainTree, PropertyBinder& binder) override;
    void resized() override;

    void setScopeSource (ScopeFifo* fifo) { trace.setSource (fifo); }

    ScopeDispBgPanel background;
    TriggeredScope trace;
    ScopeSrcButton sourceRow;
    juce::Label zoomLabel;
    juce::Slider zoomBox;

protected:
    void powerExtras (bool on) override;

private:
    // The zoom box's value changed: a drag, and also undo, a preset or
    // "Initialize", which reach the box without a change notification.
    void valueChanged (juce::Value&) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_ScopePanl)
};
