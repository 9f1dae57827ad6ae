#include "gui/lookandfeel/KnobCaption.h"
#include "gui/lookandfeel/NqCLAF_FlatKnobs.h"
#include "gui/lookandfeel/NqCLAF_KnobLooks.h"
#include "support/HeadlessJuce.h"

#include "gui/OnScreen.h"

#include <gtest/gtest.h>

namespace
{
    // A knob on screen, so the pointer can really be over it. The pointer is
    // the X server's own, shared with every test process on that display:
    // ctest runs this test alone, and it goes back where it was found.
    template <typename Look> struct KnobOnScreen
    {
        const juce::Point<float> pointerFound =
            juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
        juce::SharedResourcePointer<Look> look;
        juce::Component window;
        juce::Slider slider{ juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };

        KnobOnScreen()
        {
            nqtest::ignoreXErrors();
            slider.setName ("Cutoff");
            slider.setLookAndFeel (&look.get());
            slider.setRange (0.0, 1.0);
            slider.textFromValueFunction = [] (double v) { return juce::String (juce::roundToInt (v * 22)) + "k"; };
            slider.setValue (1.0, juce::dontSendNotification);
            slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffffffff));
            slider.setBounds (10, 10, 60, 70);
            window.setBounds (0, 0, 200, 100);
            window.addAndMakeVisible (slider);
            window.addToDesktop (0);
            window.setVisible (true);
        }

        ~KnobOnScreen()
        {
            moveMouseTo ({ 150, 50 });
            slider.setLookAndFeel (nullptr);
            juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (pointerFound);
        }

        // The pointer itself (JUCE asks the display where it is) and the
        // event that tells the window it moved there.
        void moveMouseTo (juce::Point<float> position)
        {
            juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (window.localPointToGlobal (position));
            if (auto* peer = window.getPeer())
                peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, {},
                                        juce::MouseInputSource::defaultPressure,
                                        juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
        }

        // The middle of the caption strip: the hover frame's corners lie
        // outside it.
        juce::Image caption (juce::Rectangle<float> strip)
        {
            const auto middle = strip.reduced (0.3f * strip.getWidth(), 0.0f);
            return slider.createComponentSnapshot (middle.getSmallestIntegerContainer(), false);
        }
    };

    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    template <typename Look> void checkCaptionShowsTheValueWhileHovered (juce::Rectangle<float> strip)
    {
        KnobOnScreen<Look> knob;
        auto& slider = knob.slider;
        ASSERT_NE (knob.window.getPeer(), nullptr);

        const auto atRest = knob.caption (strip);
        EXPECT_EQ (KnobCaption::textFor (slider), "Cutoff");

        // What the caption strip looks like with "22k" written in it.
        slider.setName ("22k");
        const auto valueWritten = knob.caption (strip);
        slider.setName ("Cutoff");

        knob.moveMouseTo ({ 30, 30 });
        ASSERT_TRUE (slider.isMouseOver());
        EXPECT_EQ (KnobCaption::textFor (slider), "22k");
        EXPECT_TRUE (samePixels (knob.caption (strip), valueWritten));
        EXPECT_FALSE (samePixels (atRest, valueWritten));

        // A host moving the value under the resting pointer shows too.
        slider.setValue (0.5, juce::sendNotificationSync);
        EXPECT_EQ (KnobCaption::textFor (slider), "11k");

        // A disabled knob keeps its name; so does one the pointer left.
        slider.setEnabled (false);
        EXPECT_EQ (KnobCaption::textFor (slider), "Cutoff");
        slider.setEnabled (true);
        knob.moveMouseTo ({ 150, 50 });
        EXPECT_FALSE (slider.isMouseOver());
        EXPECT_EQ (KnobCaption::textFor (slider), "Cutoff");
        slider.setValue (1.0, juce::sendNotificationSync);
        EXPECT_TRUE (samePixels (knob.caption (strip), atRest));
    }
} // namespace

// Both looks in one test: ctest runs it by itself (see tests/CMakeLists.txt),
// as another process moving the shared pointer would move this one's too.
TEST (KnobCaption, KnobsShowTheirValueInPlaceOfTheirNameWhileHovered)
{
    {
        SCOPED_TRACE ("filter section knob");
        checkCaptionShowsTheValueWhileHovered<NqCLAF_NormKnobNoBg> (
            NqCLAF_NormKnobNoBg::geometryFor (60, 70, 60).nameStrip);
    }
    {
        SCOPED_TRACE ("master knob");
        checkCaptionShowsTheValueWhileHovered<NqCLAF_MasterKnob> (
            NqCLAF_MasterKnob::geometryFor (60, 70, 60).nameStrip);
    }
}
