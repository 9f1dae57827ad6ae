/*
 * Runs the band-pass page: it creates the controls, binds them, formats frequencies and lays
 * everything out. The band knobs, the mode, the pre/post switch and the four main knobs are
 * attached to host parameters, while the LFO, the envelope follower, the slots and the frequency
 * range live in the section's tree. Moving the range slider changes tree values, which starts a
 * short timer; when it fires, the caption and the cached range limits are renewed and the band
 * knobs repainted, since their texts depend on those limits. Loading and resetting feed values
 * through the same controls and properties.
 */
#include "gui/filterpanels/Filter_ResoPanel.h"
#include "gui/filterpanels/FreshSectionValue.h"
#include "gui/widgets/EditorEdit.h"
#include "model/DefaultFill.h"

#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/lookandfeel/FaceText.h"
#include "model/FilterEngineData.h"
#include "model/FiniteTreeValue.h"
#include "model/PropertyBinder.h"
#include "gui/widgets/FollowingAttachment.h"

#include <cmath>

namespace
{
    namespace Style = ComponentStyleProperties;

    const juce::Identifier rangeLowId ("A2_w0"), rangeHighId ("A2_x0");

    constexpr double lowestBandHz = 50.0, highestBandHz = 20001.0;

    // Share of a size in whole pixels, held between two limits: 0.009 of 800 with limits 1 and 12
    // gives 7, and of 2000 gives 12. The lower limit applies even to a size of 0.
    int clampedPart (float fraction, int size, int low, int high)
    {
        return juce::jlimit (low, high, (int) (fraction * (float) size));
    }

    double treeNumber (const juce::ValueTree& tree, const char* name, double fallback)
    {
        // The fallback is handed over twice: getProperty returns it for a missing property, and
        // FiniteTreeValue::number receives it along with the value found.
        return FiniteTreeValue::number (tree.getProperty (name, fallback), fallback);
    }
} // namespace

// The order matters here: the controls are styled, then attached, then the range is seeded and
// tied to the tree, and listeners are added last. The frequency table maps 0..1 exponentially onto
// the band limits, so 0 is 50 Hz and the halfway point is their geometric mean, about 1000 Hz.
Filter_ResoPanel::Filter_ResoPanel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree filterMainTree,
                                    PropertyBinder& binder, FilterEngineData& filterData)
    : display (filterData), modeNames (ResoModeButton::modeNames()), stateTree (filterMainTree),
      frequencyScale ([] (double x) { return std::exp (std::log (lowestBandHz) + (std::log (highestBandHz) - std::log (lowestBandHz)) * x); },
                      0.0, 1.0, 128)
{
    // Added before the sub-panels so that the boxes are painted behind them.
    panelBoxes.setFill (juce::Colour (0xff3e3e3e));
    addAndMakeVisible (panelBoxes);
    rangeCaption.setFill (juce::Colour (0xffcccccc));
    addAndMakeVisible (rangeCaption);
    // Both drawables are decoration; without this they could catch clicks meant for the page
    // around them.
    rangeCaption.setInterceptsMouseClicks (false, false);
    panelBoxes.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (lfoPanel);
    addAndMakeVisible (envPanel);
    addAndMakeVisible (display);
    addAndMakeVisible (modeSelector);

    // Labels.
    modeLabel.setText (modeNames[0], juce::dontSendNotification);
    ResoPanelStyle::setUpLabel (modeLabel, *labelLook, juce::Colour (0xff4e4e4e), 0.65, "Regular");
    addAndMakeVisible (modeLabel);
    const char* captionTexts[] = { "Smooth", "Stereo Pan" };
    for (size_t i = 0; i < captionLabels.size(); ++i)
    {
        captionLabels[i].setText (captionTexts[i], juce::dontSendNotification);
        ResoPanelStyle::setUpLabel (captionLabels[i], *labelLook, juce::Colour (0xff4e4e4e), 0.6, "Regular");
        addAndMakeVisible (captionLabels[i]);
    }

    // Frequency range.
    rangeSlider.setLookAndFeel (&rangeLook.get());
    rangeSlider.setSliderStyle (juce::Slider::TwoValueHorizontal);
    rangeSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    // The slider works in positions from 0 to 1, with an interval of 0 for no stepping. Hertz
    // appear only when updateRangeCaption runs the positions through frequencyScale.
    rangeSlider.setRange (0.0, 1.0, 0.0);
    rangeSlider.setColour (juce::Slider::trackColourId, juce::Colour (0xff858585));
    rangeSlider.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff101010));
    rangeSlider.setColour (juce::Slider::thumbColourId, juce::Colour (0xffffffff));
    rangeSlider.setTooltip ("Sets the frequency range of bandpass filters");
    addAndMakeVisible (rangeSlider);

    // Band knobs.
    const char* bandNames[] = { "BP1", "BP2", "BP3" };
    for (size_t i = 0; i < bandKnobs.size(); ++i)
    {
        auto& knob = bandKnobs[i];
        knob.setLookAndFeel (&bandKnobLook.get());
        knob.setName (bandNames[i]);
        knob.setTooltip ("Adjusts the bandpass frequency");
        knob.getProperties().set ("fontsize", 1.2);
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        // JUCE measures these angles clockwise from the top, so the knob turns from 225 to 495
        // degrees: a sweep of 270 degrees from lower left over the top to lower right, stopping at
        // both ends.
        knob.setRotaryParameters (1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, true);
        knob.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff4e4e4e));
        knob.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xffa0a0a0));
        knob.setColour (juce::Slider::thumbColourId, juce::Colour (0xffd0d0d0));
        knob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffdddddd));
        addAndMakeVisible (knob);
    }

    setUpMainKnob (knobs[driveKnob], "Drive", "Sets the drive amount", 1.4);
    setUpMainKnob (knobs[resoKnob], "Reso", "Sets the resonance level", 1.4);
    setUpNumberBox (knobs[smoothKnob], "Smooth", "Sets the smoothness of the cutoff changes");
    setUpNumberBox (knobs[spreadKnob], "Stereo Spread",
                    "Stereo spreads, BP1 will go to left channel, BP3 will go to right channel");
    for (auto& knob : knobs)
        addAndMakeVisible (knob);

    prePostButton.setButtonText ({});
    prePostButton.setLookAndFeel (&prePostLook.get());
    prePostButton.setClickingTogglesState (true);
    prePostButton.getProperties().set ("fontsize", 0.6);
    Style::setColour (prePostButton, "bgcolor", juce::Colour (0xff4e4e4e));
    Style::setColour (prePostButton, "outlinecolor", juce::Colour (0xffa0a0a0));
    prePostButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffdfdfdf));
    prePostButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff343434));
    prePostButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffbdbdbd));
    prePostButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff121212));
    addAndMakeVisible (prePostButton);

    addAndMakeVisible (bpModPanel);

    // Bindings.
    const char* bandIds[] = { "A2_b0", "A2_c0", "A2_d0" };
    for (size_t i = 0; i < bandKnobs.size(); ++i)
    {
        bandAttachments[i] = std::make_unique<FollowingSliderAttachment> (parameters, bandIds[i], bandKnobs[i]);
        // Reads the range limits at the time of the call, so the same knob position gives a new
        // text once the range has moved.
        bandKnobs[i].textFromValueFunction = [this] (double x) { return formatBandFrequency (x); };
    }

    bpModPanel.bindToTree (stateTree, binder, "A2_");
    prePostAttachment = std::make_unique<FollowingButtonAttachment> (parameters, "A2_n0", prePostButton);

    // Prefix i belongs to knobs[i], so the order has to be drive, reso, smooth, spread, the same
    // pairing loadFromTree uses with "A2_f0", "A2_e0", "A2_m0" and "A2_g0".
    const char* knobPrefixes[] = { "A2_f", "A2_e", "A2_m", "A2_g" };
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i].attachToParameter (parameters, stateTree, binder, knobPrefixes[i]);
    knobs[smoothKnob].knob.textFromValueFunction = [] (double x) { return juce::String (std::floor (100.0 * x)); };
    knobs[spreadKnob].knob.textFromValueFunction = [] (double x) { return juce::String (std::floor (100.0 * x)) + "%"; };

    modeSelector.attachToParameter (parameters, "A2_a0");
    lfoPanel.bindToTree (stateTree, binder);
    envPanel.bindToTree (stateTree, binder);

    // The range is the panel's own: written without undo, as the engine
    // and the caption follow it while the slider moves.
    const auto freshLow = freshSectionValue (rangeLowId), freshHigh = freshSectionValue (rangeHighId);
    if (stateTree.isValid())
    {
        // Held until the end of this block, so it covers both writes below. Only missing ends are
        // filled in; a range already stored stays untouched.
        const DefaultFill filling;
        if (! stateTree.hasProperty (rangeLowId))
            stateTree.setProperty (rangeLowId, freshLow, nullptr);
        if (! stateTree.hasProperty (rangeHighId))
            stateTree.setProperty (rangeHighId, freshHigh, nullptr);
    }
    // The slider takes the stored range first, so binding it finds nothing
    // to write back: a loaded state holds the values as text, and the
    // slider's own numbers written over them would tell the host the state
    // changed when the editor merely opened.
    const auto stored = [this] (const juce::Identifier& id, double fallback) {
        // The fallback serves two cases: a property that is missing, also because the tree is
        // invalid, and a stored value that is NaN or infinite.
        const auto value = (double) stateTree.getProperty (id, fallback);
        return std::isfinite (value) ? value : fallback;
    };
    rangeSlider.setMinAndMaxValues (stored (rangeLowId, freshLow), stored (rangeHighId, freshHigh),
                                    juce::dontSendNotification);
    rangeSlider.getMinValueObject().referTo (
        binder.guarded (FiniteTreeValue::of (stateTree, rangeLowId, nullptr, freshLow)));
    rangeSlider.getMaxValueObject().referTo (
        binder.guarded (FiniteTreeValue::of (stateTree, rangeHighId, nullptr, freshHigh)));
    // Listeners are added after referTo, because referring a Value to a new source notifies the
    // listeners it already has. Opening the page therefore does not start the range timer through
    // this binding.
    rangeSlider.getMinValueObject().addListener (this);
    rangeSlider.getMaxValueObject().addListener (this);

    // Called directly because no change has been reported yet. The caption area is still empty, so
    // no text is drawn, but the range limits in hertz are set and formatBandFrequency can use
    // them.
    updateRangeCaption();
}

Filter_ResoPanel::~Filter_ResoPanel()
{
    // Timers and listeners go first, so that no callback reaches the page while the rest is being
    // taken apart.
    stopTimer (rangeTimer);
    modeSelector.stopTimer (ResoModeButton::mirrorTimer);
    modeSelector.stopTimer (ResoModeButton::nameTimer);
    rangeSlider.getMinValueObject().removeListener (this);
    rangeSlider.getMaxValueObject().removeListener (this);

    // The attachments are released here, while the sliders and the button they refer to certainly
    // still exist, whatever the order of the members.
    for (auto& attachment : bandAttachments)
        attachment.reset();
    prePostAttachment.reset();

    // The controls hold plain pointers to these looks, so each one set by this page is cleared
    // before the members are destroyed.
    modeLabel.setLookAndFeel (nullptr);
    for (auto& label : captionLabels)
        label.setLookAndFeel (nullptr);
    rangeSlider.setLookAndFeel (nullptr);
    for (auto& knob : bandKnobs)
        knob.setLookAndFeel (nullptr);
    for (auto& knob : knobs)
        knob.knob.setLookAndFeel (nullptr);
    prePostButton.setLookAndFeel (nullptr);
}

void Filter_ResoPanel::setUpMainKnob (NqModulatableKnob& knob, const juce::String& name, const juce::String& tooltip,
                                      double fontSize)
{
    // Common styling for all four knobs; setUpNumberBox starts from it and changes parts.
    auto& slider = knob.knob;
    knob.setName (name);
    slider.setName (name);
    knob.setBackgroundColour (juce::Colour (0xff4e4e4e));
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffc0c0c0));
    knob.label.setColour (juce::Label::textColourId, juce::Colour (0xffc0c0c0));
    slider.setColour (juce::Slider::thumbColourId, juce::Colour (0xffbdbdbd));
    knob.setSubKnobColour (juce::Colour (0xff434343));
    knob.slotSizeFraction = 0.25f;

    slider.setLookAndFeel (&mainKnobLook.get());
    slider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xffd0d0d0));
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff3c3c3c));
    slider.getProperties().set ("fontface", "Medium");
    slider.getProperties().set ("fontsize", fontSize);
    // Tunes velocity dragging with the theme's offset, where the small knobs of the sub-panels use
    // a fixed 0.033.
    slider.setVelocityModeParameters (1.0, 1, theme->knobVelocityOffset, true);
    knob.setKnobTooltip (tooltip);
}

void Filter_ResoPanel::setUpNumberBox (NqModulatableKnob& knob, const juce::String& name, const juce::String& tooltip)
{
    // Has to run first: the look, the thumb, background and outline colours set below replace the
    // ones it assigns.
    setUpMainKnob (knob, name, tooltip, 0.7);
    knob.numberBoxLayout = true;
    knob.slotCount = 2;
    knob.slotsBeside = 0;

    auto& slider = knob.knob;
    slider.setLookAndFeel (&numboxLook.get());
    slider.setColour (juce::Slider::thumbColourId, juce::Colour (0xffdfdfdf));
    knob.setBackgroundColour (juce::Colour (0xff393939));
    slider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff6d6d6d));
    slider.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

//==============================================================================
juce::String Filter_ResoPanel::frequencyText (double f)
{
    // Rounds down with fewer decimals as the value grows: 87.654 becomes 87.65Hz, 440.37 becomes
    // 440.3Hz and 12345 becomes 12.34kHz. Because nothing is rounded up, 999.99 reads 999.9Hz and
    // does not reach 1000 in the hertz form.
    if (f < 100.0)
        return juce::String (std::floor (f * 100.0) * 0.01) + "Hz";
    if (f < 1000.0)
        return juce::String (std::floor (f * 10.0) * 0.1) + "Hz";
    return juce::String (std::floor (f * 0.1) * 0.01) + "kHz";
}

juce::String Filter_ResoPanel::formatBandFrequency (double x) const
{
    // Interpolates between the logarithms of the limits, so equal turns of the knob multiply the
    // frequency by equal factors. With limits of 100 and 10000 Hz the middle position is 1000 Hz.
    // Both limits must be above 0; if they are equal, every position shows the same frequency.
    const auto lowLog = std::log (rangeLowHz);
    return frequencyText (std::exp (lowLog + (std::log (rangeHighHz) - lowLog) * x));
}

void Filter_ResoPanel::updateRangeCaption()
{
    // Besides drawing, this refreshes rangeLowHz and rangeHighHz, on which the texts of the band
    // knobs depend. It therefore has to run even when there is no room for the caption.
    const auto area = captionArea.toFloat();
    const auto fontHeight = 0.75f * area.getHeight();
    juce::Path glyphs;

    auto addText = [&] (const juce::String& text, juce::Justification justification)
    {
        // Skips only the text; the limits below are still updated.
        if (area.isEmpty())
            return;
        juce::Path path;
        // All three texts use the same area and differ in justification alone, and their outlines
        // are joined in one path so that a single fill colours them.
        layoutFaceText (text, "Medium", area, fontHeight, justification, 0.5f).createPath (path);
        glyphs.addPath (path);
    };

    addText ("Freq Range", juce::Justification::centred);

    rangeLowHz = frequencyScale.processSample (rangeSlider.getMinValue());
    // The high limit still holds its earlier value at this point. Going from 100..500 to
    // 1000..5000, the low limit becomes 1000 and lifts the high one to 1000, and a few lines
    // further on the high limit takes its real 5000. At no step is low above high.
    if (rangeLowHz > rangeHighHz)
        rangeHighHz = rangeLowHz;
    addText (frequencyText (rangeLowHz), juce::Justification::centredLeft);

    rangeHighHz = frequencyScale.processSample (rangeSlider.getMaxValue());
    if (rangeHighHz < rangeLowHz)
        rangeLowHz = rangeHighHz;
    addText (frequencyText (rangeHighHz), juce::Justification::centredRight);

    rangeCaption.setPath (glyphs);
    // A drawable does not grey itself out, so the disabled state is turned into a colour here;
    // enablementChanged calls this method for that reason.
    rangeCaption.setFill (juce::Colour (isEnabled() ? 0xffcccccc : 0xff808080));
}

//==============================================================================
void Filter_ResoPanel::loadFromTree (const juce::ValueTree& tree)
{
    // The slots are cleared before any values are loaded, so nothing from the previous state stays
    // in them.
    bpModPanel.clearSlots();
    lfoPanel.loadFromTree (tree);
    envPanel.loadFromTree (tree);

    const double bandDefaults[] = { 0.33, 0.5, 0.66 };
    const char* bandIds[] = { "A2_b0", "A2_c0", "A2_d0" };
    // The value is set at once, but listeners hear of it later from the message loop;
    // resetToDefaults notifies them synchronously instead.
    for (size_t i = 0; i < bandKnobs.size(); ++i)
        bandKnobs[i].setValue ((float) treeNumber (tree, bandIds[i], bandDefaults[i]), juce::sendNotificationAsync);

    knobs[driveKnob].setValueAndClearModulation ((float) treeNumber (tree, "A2_f0", 0.0));
    knobs[resoKnob].setValueAndClearModulation ((float) treeNumber (tree, "A2_e0", 0.0));
    knobs[smoothKnob].setValueAndClearModulation ((float) treeNumber (tree, "A2_m0", 0.3));
    knobs[spreadKnob].setValueAndClearModulation ((float) treeNumber (tree, "A2_g0", 0.5));

    // The switch is stored as a number, and anything above 0.5 counts as on.
    prePostButton.setToggleState (treeNumber (tree, "A2_n0", 0.0) > 0.5, juce::sendNotification);
    modeSelector.selectMode ((int) treeNumber (tree, "A2_a0", 0.0));

    // A tree without the range moves both ends to 0, as older states expect.
    setRangeValues (treeNumber (tree, "A2_w0", 0.0), treeNumber (tree, "A2_x0", 0.0));
}

void Filter_ResoPanel::setRangeValues (double low, double high)
{
    // Through the properties the slider refers to, so each end takes its
    // value as given: the slider itself would hold one end against the
    // other while they pass each other.
    if (stateTree.isValid())
    {
        // Lives until the return, so both property writes happen within the same edit.
        const EditorEdit edit (*this);
        stateTree.setProperty (rangeLowId, low, nullptr);
        stateTree.setProperty (rangeHighId, high, nullptr);
        return;
    }

    // Used only without a valid tree. The final true lets one end push the other: going from
    // 0.2..0.4 to 0.6..0.9, the new low first moves the high end up to 0.6, and then the high end
    // goes to 0.9.
    rangeSlider.setMinValue (low, juce::sendNotificationSync, true);
    rangeSlider.setMaxValue (high, juce::sendNotificationSync, true);
}

void Filter_ResoPanel::resetToDefaults()
{
    // Unlike loadFromTree, this reads no tree: the page's own controls get fixed values and the
    // two sub-panels apply their own resets. Changes are sent with notification, so whatever is
    // attached to the controls hears of them.
    prePostButton.setToggleState (false, juce::sendNotification);
    bpModPanel.clearSlots();
    modeSelector.selectMode (0);
    lfoPanel.resetToDefaults();
    envPanel.resetToDefaults();

    const double bandDefaults[] = { 0.33, 0.5, 0.66 };
    // The same positions as the fallbacks in loadFromTree; keep the two tables equal. They are
    // positions within the current range, not frequencies.
    for (size_t i = 0; i < bandKnobs.size(); ++i)
        bandKnobs[i].setValue (bandDefaults[i], juce::sendNotificationSync);

    knobs[driveKnob].setValueAndClearModulation (0.0f);
    knobs[resoKnob].setValueAndClearModulation (0.0f);
    knobs[smoothKnob].setValueAndClearModulation (0.3f);
    knobs[spreadKnob].setValueAndClearModulation (0.5f);

    // Ends at the page's reset range, whereas loading a tree without a stored range moves both
    // ends to 0.
    setRangeValues (resetRangeLow, resetRangeHigh);
}

void Filter_ResoPanel::connectModulationSlots()
{
    for (auto& knob : knobs)
        knob.connectSlotsToEditorValues();

    lfoPanel.connectModulationSlots();
    envPanel.connectModulationSlots();
    bpModPanel.connectModulationSlots();
    // Comes last, so the refresh is requested after every slot has been connected.
    requestDisplayRefresh();
}

void Filter_ResoPanel::requestDisplayRefresh()
{
    display.requestDisplayRefresh();
}

//==============================================================================
void Filter_ResoPanel::valueChanged (juce::Value&)
{
    // Starting a running timer begins its delay anew, so a burst of changes, or both ends moving
    // together, leads to one update after the last of them.
    startTimer (rangeTimer, rangeDelayMs);
}

void Filter_ResoPanel::timerCallback (int timerId)
{
    // JUCE timers repeat until they are stopped; stopping first turns this into a single shot.
    stopTimer (timerId);
    if (timerId != rangeTimer)
        return;

    updateRangeCaption();
    // The knobs' values have not changed, so they would not redraw by themselves, yet their
    // frequency texts depend on the limits just renewed.
    for (auto& knob : bandKnobs)
        knob.repaint();
}

void Filter_ResoPanel::enablementChanged()
{
    updateRangeCaption();
}

void Filter_ResoPanel::resized()
{
    // The numbers in the comments below follow a page of 800 by 400: mx is 7, innerW 786, top 12
    // and usable 387, which ends at row 399.
    const auto W = getWidth(), H = getHeight();
    const auto mx = clampedPart (0.009f, W, 1, 12);
    const auto innerW = W - 2 * mx;
    const auto innerH = H - 2;
    const auto top = clampedPart (0.03f, innerH, 1, 14) + 1;
    // 99 % of the inner height, but never past the page's last row: the top
    // margin comes out of it.
    const auto usable = juce::jmax (0, juce::jmin ((int) (0.99f * (float) innerH), H - 1 - top));

    // Left column: the LFO box over the envelope box.
    const auto leftW = (int) (0.22f * (float) innerW);
    // The lower box gets what the upper box and the gap leave: 193, a gap of 9 and 185 add up to
    // 387. Subtracting instead of taking a second share keeps the column's end exact.
    const auto upperH = usable / 2;
    const auto lowerGap = clampedPart (0.05f, usable - upperH, 1, 12);
    const juce::Rectangle<int> upperBox (mx, top, leftW, upperH);
    const juce::Rectangle<int> lowerBox (mx, top + upperH + lowerGap, leftW, juce::jmax (0, usable - upperH - lowerGap));
    juce::Path boxes;
    boxes.addRoundedRectangle (upperBox.toFloat(), 2.0f);
    boxes.addRoundedRectangle (lowerBox.toFloat(), 2.0f);
    panelBoxes.setPath (boxes);
    const auto boxInset = clampedPart (0.02f, leftW, 1, 10);
    lfoPanel.setBounds (upperBox.reduced (boxInset));
    envPanel.setBounds (lowerBox.reduced (boxInset));

    // Right column: mode selector, then the two number boxes with captions.
    const auto rightW = (int) (0.55f * (float) leftW);
    const auto rightX = W - mx - rightW;
    // The two caption-and-box blocks share what the selector and the gaps
    // leave, so the column ends with the usable height.
    const auto modeH = (int) (0.4f * (float) usable);
    modeSelector.setBounds (rightX, top, rightW, modeH);
    const auto gapAbove = (int) (0.04f * (float) usable);
    const auto gapBetween = (int) (0.02f * (float) usable);
    // With 387 usable the selector takes 154 and the gaps 15 and 7, so 211 remain and each block
    // gets 105. The halving can leave a single pixel unused at the bottom.
    const auto blockH = juce::jmax (0, usable - modeH - gapAbove - gapBetween) / 2;
    const auto captionH = (int) (0.3f * (float) blockH);
    const auto boxH = blockH - captionH;
    auto y = top + modeH + gapAbove;
    captionLabels[0].setBounds (rightX, y, rightW, captionH);
    knobs[smoothKnob].setBounds (rightX, y + captionH, rightW, boxH);
    y += blockH + gapBetween;
    captionLabels[1].setBounds (rightX, y, rightW, captionH);
    knobs[spreadKnob].setBounds (rightX, y + captionH, rightW, boxH);

    // Middle column.
    const auto rawMiddleW = rightX - (mx + leftW);
    // The left column ends at 179 and the right one starts at 699, which leaves 520. The inset
    // reaches its limit of 12, the middle column starts at 199 and is 488 wide.
    const auto sideInset = clampedPart (0.035f, rawMiddleW, 1, 12);
    const auto midX = mx + leftW + clampedPart (0.05f, leftW, 1, 12) + sideInset;
    const auto midW = juce::jmax (0, rightX - sideInset - midX);

    const auto displayH = (int) (0.3f * (float) usable);
    display.setBounds (midX, top, midW, displayH);

    const auto rowY = top + displayH + clampedPart (0.125f, displayH, 1, 10);
    const auto bottom = top + usable;
    const auto rowH = (int) (0.41f * (float) (bottom - rowY));
    // Drive (with its switch) and Reso stand at the row's ends, where nothing
    // lies under the row: they may reach below it, so their captions get a
    // readable height. Drive and its switch end with the usable height.
    const auto sideKnobW = (int) (0.155f * (float) midW);
    // The factor 1.45 is the full stack in knob heights: the knob itself, a gap of 0.15 and the
    // switch with 0.3. Dividing the available height by it makes room for all three. In the
    // example the row gives 73, the knob's width of 75 is larger and still fits, so the height is
    // 75. Change the factor together with the two shares used for the switch.
    const auto sideKnobH =
        juce::jmax ((int) ((float) rowH / 1.45f), juce::jmin (sideKnobW, (int) ((float) (bottom - rowY) / 1.45f)));
    knobs[driveKnob].setBounds (midX, rowY, sideKnobW, sideKnobH);
    knobs[resoKnob].setBounds (midX + midW - sideKnobW, rowY, sideKnobW, sideKnobH);

    const auto switchW = (int) (0.9f * (float) sideKnobW);
    prePostButton.setBounds (midX + (sideKnobW - switchW) / 2, rowY + sideKnobH + (int) (0.15f * (float) sideKnobH),
                             switchW, (int) (0.3f * (float) sideKnobH));

    const auto betweenX = midX + sideKnobW;
    const auto betweenW = juce::jmax (0, midW - 2 * sideKnobW);
    // Each band knob is a square limited by the row's height or by 29 percent of the width,
    // whichever is smaller. Three knobs and two gaps of 3 percent take about 93 percent, so they
    // normally fit. Here the side is 98, the gap 10 and the group 314 of 338 wide, starting 12 in.
    const auto side = juce::jmin (rowH, (int) (0.29f * (float) betweenW));
    const auto bandGap = clampedPart (0.03f, betweenW, 1, 24);
    auto bandX = betweenX + (betweenW - (3 * side + 2 * bandGap)) / 2;
    for (auto& knob : bandKnobs)
    {
        knob.setBounds (bandX, rowY + (rowH - side) / 2, side, side);
        bandX += side + bandGap;
    }

    // Under the knob row: band-modulation slots, range slider, caption.
    const auto lowX = betweenX + bandGap;
    const auto lowW = juce::jmax (0, betweenW - 2 * bandGap);
    const auto lowY = rowY + rowH;
    const auto lowH = juce::jmax (0, bottom - lowY);
    const auto modH = (int) (0.5f * (float) lowH);
    bpModPanel.setBounds (lowX, lowY, lowW, modH);
    // This gap scales with the height of the whole page and not with the space under the row, so
    // it comes off the room left for the caption.
    const auto sliderY = lowY + modH + clampedPart (0.05f, H, 1, 16);
    const auto sliderH = (int) (0.2f * (float) lowH);
    rangeSlider.setBounds (lowX, sliderY, lowW, sliderH);
    const auto captionTop = sliderY + sliderH;
    // The caption gets whatever remains above the bottom edge. If nothing remains its area is
    // empty, and updateRangeCaption then draws no text.
    const auto captionHeight = juce::jmax (0, bottom - captionTop);
    const auto captionInset = clampedPart (0.1f, lowW, 1, 18);
    captionArea = { lowX + captionInset, captionTop, juce::jmax (0, lowW - 2 * captionInset),
                    (int) (0.9f * (float) captionHeight) };

    // The caption's glyphs are placed by captionArea and not by component bounds, so they have to
    // be rebuilt after each new layout.
    updateRangeCaption();
}
