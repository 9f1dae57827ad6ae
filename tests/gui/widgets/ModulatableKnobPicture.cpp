/*
 * Renders three bound knobs with modulation slots, plus two drag handles, into a PNG. Each knob is
 * styled, placed on a board and bound to its own property of one unit tree; its slots are then
 * filled by imitating drops. The board is painted at double size and written out, with checks only
 * on the file.
 */
#include "gui/widgets/DdItem.h"
#include "gui/widgets/NqModulatableKnob.h"
#include "model/PropertyBinder.h"

#include <gtest/gtest.h>

// A picture of knobs with their slots in their states, for a person to look
// at: run with --gtest_also_run_disabled_tests; it writes modknob.png into
// the working folder.
TEST (ModulatableKnobPicture, DISABLED_WritesAPictureOfKnobsAndSlots)
{
    juce::ValueTree unit ("F_C0_");
    juce::UndoManager undo;
    PropertyBinder binder;
    binder.undoManager = &undo;

    juce::Component board;
    board.setBounds (0, 0, 420, 120);

    NqModulatableKnob boxes[3];
    const char* sources[3][2] = { { "LFO1", "" }, { "XY3", "MACRO2" }, { "TDLFO1", "ENV2" } };
    const double amounts[3][2] = { { 0.6, 0.0 }, { -0.5, 1.0 }, { 0.25, -0.8 } };

    for (int i = 0; i < 3; ++i)
    {
        auto& knob = boxes[i];
        knob.numberBoxLayout = true;
        knob.knob.setLookAndFeel (&knob.numboxLook.get());
        knob.knob.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff292929));
        knob.knob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffd0d0d0));
        knob.knob.setColour (juce::Slider::thumbColourId, juce::Colour (0xffbdbdbd));
        knob.knob.getProperties().set ("fontsize", 0.7);
        knob.setSubKnobColour (juce::Colour (0xff393939));
        knob.setBackgroundColour (juce::Colour (0xff4e4e4e));
        board.addAndMakeVisible (knob);
        knob.setBounds (10 + 135 * i, 10, 120, 60);
        // The names end in c, d and e, with start values of 0.3, 0.5 and 0.7, so the knobs do not
        // share a property.
        knob.bindToTree (unit, binder, juce::String ("F_C0_") + (char) ('c' + i), 0.3f + 0.2f * (float) i,
                         { 0.0, 1.0 }, {});
        for (int s = 0; s < 2; ++s)
        {
            knob.slots[(size_t) s].itemDropped ({ juce::var (juce::String (sources[i][s])), nullptr, {} });
            knob.slots[(size_t) s].setAmount (amounts[i][s]);
        }
    }

    DdItem handle ("LFO1", juce::Colour (0xffb0b0b0));
    DdItem2 track ("tsq7", 6);
    board.addAndMakeVisible (handle);
    board.addAndMakeVisible (track);
    handle.setBounds (10, 80, 30, 30);
    track.setBounds (50, 80, 30, 30);

    // Twice the board's 420 x 120, to match the scale of 2 below.
    juce::Image picture (juce::Image::ARGB, 840, 240, true);
    {
        juce::Graphics g (picture);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        g.fillAll (juce::Colour (0xff414141));
        board.paintEntireComponent (g, true);
    }

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile ("modknob.png");
    // A FileOutputStream starts writing at the end of an existing file, so a picture from an
    // earlier run has to go first.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, stream));

    // The sliders hold only a plain pointer to the look, so it is detached before the knobs and
    // their looks are destroyed.
    for (auto& knob : boxes)
        knob.knob.setLookAndFeel (nullptr);
}
