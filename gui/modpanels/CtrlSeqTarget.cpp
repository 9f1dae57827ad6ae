/*
 * Shows and edits one track number held in trackSlider, a slider that is never added as a child. A
 * drop or a menu result ends in assignTrack, which sets the slider, redraws the box and tells the
 * enclosing rack unit. A change from outside arrives in valueChanged, which redraws. A second,
 * shared value is joined a second after binding; it carries the hovered track and starts or stops
 * the blink timer.
 */
#include "gui/modpanels/CtrlSeqTarget.h"

#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/editor/racks/NqRackUnitPanelBase.h"
#include "gui/lookandfeel/FaceText.h"
#include "gui/widgets/RealtimeModifiers.h"
#include "model/PropertyBinder.h"

namespace
{
    constexpr int blinkTimer = 1;
    constexpr int menuIdBase = 1000;
    constexpr int numTracks = 16;

    // Moves each colour channel towards white by scaling its distance from 255; alpha is kept.
    // With keep 0.5 the box's green of 108 becomes 255 - 147 * 0.5 = 181.5, cut to 181; keep 1
    // changes nothing.
    juce::Colour lightened (juce::Colour c, float keep)
    {
        const auto channel = [keep] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) * keep); };
        return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
    }

    // Scales each colour channel towards black: keep 0.9090909 takes the box's blue from 250 to
    // 227.
    juce::Colour darkened (juce::Colour c, float keep)
    {
        const auto channel = [keep] (juce::uint8 v) { return (juce::uint8) ((float) v * keep); };
        return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
    }
}

CtrlSeqTarget::CtrlSeqTarget()
    : FrameMultiTimer (this)
{
    // The paths cover the box, so they must let the mouse through for mouseDown and the hover
    // methods to be called on the box itself.
    for (auto* drawable : { &backgroundPath, &bracketPath, &numberPath, &highlightPath })
    {
        drawable->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*drawable);
    }

    highlightPath.setVisible (false);
    trackSlider.setRange (0.0, 16.0, 1.0);

    // An undo or a unit preset changes the property behind the box: the
    // shown number follows at once.
    trackSlider.getValueObject().addListener (this);
}

CtrlSeqTarget::~CtrlSeqTarget()
{
    stopTimer (blinkTimer);
    hoveredTrack.removeListener (this);
    trackSlider.getValueObject().removeListener (this);
}

void CtrlSeqTarget::bindToTree (juce::ValueTree unitTree, PropertyBinder& binder, const juce::Identifier& property)
{
    binder.bindSlider (unitTree, property, 0.0f, juce::NormalisableRange<double> (0.0, 16.0, 1.0), trackSlider);
    updateDisplay();

    hoverLink.start (1000, [this] { linkHoveredTrack(); });
}

void CtrlSeqTarget::linkHoveredTrack()
{
    if (! FrameMultiTimer::isShowingCached (*this))
        return;

    if (auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>())
    {
        // referTo calls the listeners when the source changes. With the box off the list during
        // the switch, joining the shared value does not run valueChanged by itself.
        hoveredTrack.removeListener (this);
        hoveredTrack.referTo (editor->getSharedGuiValue (3));
        hoveredTrack.addListener (this);
    }
}

int CtrlSeqTarget::getTrack() const { return (int) trackSlider.getValue(); }

juce::String CtrlSeqTarget::getShownText() const
{
    return getTrack() >= 1 ? juce::String (getTrack()) : juce::String ("--");
}

void CtrlSeqTarget::assignTrack (int track)
{
    // Out-of-range tracks are clamped, so 20 becomes 16. Only the notification is asynchronous:
    // the slider holds the new value on return, and updateDisplay already draws it.
    trackSlider.setValue ((double) juce::jlimit (0, numTracks, track), juce::sendNotificationAsync);
    updateDisplay();
    notifyUnit();
}

void CtrlSeqTarget::notifyUnit()
{
    if (auto* unit = findParentComponentOfClass<NqRackUnitPanelBase>())
        unit->refreshDependentControls();
}

void CtrlSeqTarget::handleMenuResult (int result)
{
    // A dismissed menu gives 0, which becomes -1000 here and is ignored. 1000 becomes track 0 and
    // clears the box, 1016 becomes track 16.
    const auto track = result - menuIdBase;

    if (track >= 0 && track <= numTracks)
        assignTrack (track);
}

juce::PopupMenu CtrlSeqTarget::buildTrackMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (menuIdBase, "Clear");

    for (int track = 1; track <= numTracks; ++track)
        menu.addItem (menuIdBase + track, "Track" + juce::String (track));

    return menu;
}

void CtrlSeqTarget::mouseDown (const juce::MouseEvent&)
{
    auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>();

    if (editor == nullptr || ! RealtimeModifiers::get().isRightButtonDown())
        return;

    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (this)
                             .withParentComponent (editor)
                             .withMinimumWidth ((int) (editor->getWidth() * 0.07))
                             .withStandardItemHeight ((int) (editor->getWidth() * 0.018));

    // The menu outlives this call and the box may be deleted while it is open, so the callback
    // checks a SafePointer.
    buildTrackMenu().showMenuAsync (options, [safeThis = juce::Component::SafePointer<CtrlSeqTarget> (this)] (int r) {
        if (safeThis != nullptr)
            safeThis->handleMenuResult (r);
    });
}

void CtrlSeqTarget::mouseEnter (const juce::MouseEvent&)
{
    bracketPath.setFill (lightened (boxColour, 0.5f));
}

void CtrlSeqTarget::mouseExit (const juce::MouseEvent&)
{
    // The resting fill must match the one updateDisplay sets.
    bracketPath.setFill (darkened (boxColour, 0.9090909f));
}

void CtrlSeqTarget::enablementChanged()
{
    const auto on = isEnabled();
    bracketPath.setVisible (on);
    numberPath.setVisible (on);

    // Enabling the box again does not bring the highlight back; it reappears with the next
    // matching hover change.
    if (! on)
        highlightPath.setVisible (false);
}

void CtrlSeqTarget::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    juce::Path background;
    background.addRoundedRectangle (1.0f, 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f), 2.0f);
    backgroundPath.setPath (background);
    backgroundPath.setFill (juce::Colour (0xff101010));
    updateDisplay();
}

void CtrlSeqTarget::updateDisplay()
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    // The margin is 13 % of the height but at least 1.5 pixels, and each bracket arm is 28 % of
    // the inner height. A 40 x 20 box gets m = 2.6, an inner area of 34.8 x 14.8 and arms of about
    // 4.1.
    const auto m = juce::jmax (0.13f * H, 1.5f);
    const auto w = juce::jmax (W - 2.0f * m, 0.0f), h = juce::jmax (H - 2.0f * m, 0.0f);
    const auto r = m + w, b = m + h, k = 0.28f * h;

    juce::Path brackets;
    const auto corner = [&brackets] (float x0, float y0, float x1, float y1, float x2, float y2) {
        brackets.startNewSubPath (x0, y0);
        brackets.lineTo (x1, y1);
        brackets.lineTo (x2, y2);
    };
    corner (m, m + k, m, m, m + k, m);
    corner (r - k, m, r, m, r, m + k);
    corner (r, b - k, r, b, r - k, b);
    corner (m + k, b, m, b, m, b - k);

    juce::Path outline;
    // The brackets are open lines and the drawable is coloured by its fill, so they are turned
    // into a closed outline first.
    juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (outline, brackets, {}, 1.0f);
    bracketPath.setPath (outline);
    bracketPath.setFill (darkened (boxColour, 0.9090909f));

    juce::Path highlight;
    highlight.addRoundedRectangle (m, m, w, h, 2.0f);
    highlightPath.setPath (highlight);

    juce::Path number;

    if (w > 0.0f && h > 0.0f)
        layoutFaceText (getShownText(), "Numb", { m, m, w, h }, 0.88f * h, juce::Justification::centred, 0.8f)
            .createPath (number);

    numberPath.setPath (number);
    numberPath.setFill (lightened (boxColour, 0.7692308f));
}

bool CtrlSeqTarget::isInterestedInDragSource (const SourceDetails& details)
{
    return isEnabled() && sourceNames->trackNames.contains (details.description.toString());
}

void CtrlSeqTarget::itemDropped (const SourceDetails& details)
{
    const auto index = sourceNames->trackNames.indexOf (details.description.toString());

    // Names are indexed from 0 and tracks from 1. An unknown name gives -1 and must stop here, or
    // it would assign track 0 and clear the box.
    if (index >= 0)
        assignTrack (index + 1);
}

void CtrlSeqTarget::valueChanged (juce::Value& value)
{
    // A listener is handed a copy of the Value, so the two sources are told apart by what they
    // refer to, not by address.
    if (value.refersToSameSourceAs (trackSlider.getValueObject()))
    {
        updateDisplay();
        return;
    }

    if (! value.refersToSameSourceAs (hoveredTrack))
        return;

    const auto own = getTrack();
    // The shared value counts tracks from 0 and is negative for none. A hover value of 4 becomes 5
    // and matches a box on track 5, while -1 stays -1 and ends the blinking.
    auto hovered = value.toString().getIntValue();
    hovered = hovered >= 0 ? hovered + 1 : hovered;

    if (own < 1 || hovered == -1 || hovered != own)
    {
        stopTimer (blinkTimer);
        highlightPath.setVisible (false);
        return;
    }

    highlightPath.setVisible (true);
    // The short first interval makes the blink react almost at once; timerCallback then slows it
    // down.
    startTimer (blinkTimer, 10);
}

void CtrlSeqTarget::timerCallback (int timerId)
{
    if (timerId != blinkTimer)
        return;

    // Restarting the same timer replaces the 10 ms interval with 350 ms. Each tick sets the alpha
    // to one minus the current one, so the highlight alternates between 1 and 0.
    startTimer (blinkTimer, 350);
    const auto currentAlpha = highlightPath.getFill().colour.getFloatAlpha();
    highlightPath.setFill (lightened (boxColour, 0.9090909f).withAlpha (juce::jlimit (0.0f, 1.0f, 1.0f - currentAlpha)));
}
