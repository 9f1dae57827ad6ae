// Delay-time mappings shared by the delay and reverb engines.
#pragma once

// Length of a tempo-synced note in seconds: division 0..9 is 1/128 .. 4/1,
// kind 1 triplet (x 0.666667), 2 dotted (x 1.5), any other straight;
// inverseTempo is 1 / beats per minute. A division outside 0..9 gives 0.
float noteLengthToSeconds (int division, int kind, float inverseTempo) noexcept;

// The value between low and high (both > 0) at position 0..1 on a
// logarithmic scale, through the [4/4] Pade exponential so that stored free
// times keep their exact values (0.03013 at 0 for 0.03 .. 1, exactly high at 1).
float logInterpolate (float position, float low, float high) noexcept;
