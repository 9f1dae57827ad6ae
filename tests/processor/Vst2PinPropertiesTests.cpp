// The VST2 declarations the plug-in's wrapper and the render tool are built on.
#include "cmake/vst2/pluginterfaces/vst2.x/aeffectx.h"

#include <gtest/gtest.h>

#include <cstddef>

// Hosts hand the plug-in a pin-properties struct with 48 reserved bytes after
// the 8-byte short label, and JUCE's wrapper writes up to 9 bytes there (8
// characters and the terminator, "Sidechain" cut to "Sidechai"): the struct
// must have the hosts' layout, or a host built on it overflows its stack.
TEST (Vst2Headers, PinPropertiesHaveTheHostsLayoutWithRoomForTheShortLabel)
{
    EXPECT_EQ (offsetof (VstPinProperties, flags), 64u);
    EXPECT_EQ (offsetof (VstPinProperties, arrangementType), 68u);
    EXPECT_EQ (offsetof (VstPinProperties, shortLabel), 72u);
    EXPECT_EQ (sizeof (VstPinProperties), 128u);

    constexpr std::size_t shortLabelWrite = 8 + 1;
    EXPECT_LE (offsetof (VstPinProperties, shortLabel) + shortLabelWrite, sizeof (VstPinProperties));
}
