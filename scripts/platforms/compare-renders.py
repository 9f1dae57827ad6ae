#!/usr/bin/env python3
"""Compares two 24-bit PCM WAV renders sample by sample.

usage: compare-renders.py REFERENCE.wav OTHER.wav TOLERANCE_LSB LABEL

Prints the largest difference in steps of 24 bits and in dBFS, and where the
first difference beyond the tolerance lies; exits 1 when the files differ in
shape or by more than the tolerance.
"""
import math
import sys
import wave


def read_24bit(path):
    with wave.open(path, "rb") as f:
        if f.getsampwidth() != 3:
            raise SystemExit(f"{path}: not a 24-bit PCM file")
        channels, rate, frames = f.getnchannels(), f.getframerate(), f.getnframes()
        data = f.readframes(frames)
    samples = [int.from_bytes(data[i:i + 3], "little", signed=True) for i in range(0, len(data), 3)]
    return channels, rate, samples


def main():
    if len(sys.argv) != 5:
        raise SystemExit(__doc__)
    reference, other, tolerance, label = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    ref_channels, ref_rate, ref = read_24bit(reference)
    channels, rate, samples = read_24bit(other)
    if (channels, rate, len(samples)) != (ref_channels, ref_rate, len(ref)):
        print(f"FAILED {label}: {channels} ch at {rate} Hz, {len(samples)} samples; "
              f"the reference has {ref_channels} ch at {ref_rate} Hz, {len(ref)} samples")
        return 1

    largest, first_over = 0, None
    for index, (a, b) in enumerate(zip(ref, samples)):
        difference = abs(a - b)
        largest = max(largest, difference)
        if difference > tolerance and first_over is None:
            first_over = index

    level = "identical" if largest == 0 else f"{20 * math.log10(largest / 2 ** 23):.1f} dBFS"
    summary = (f"{label}: largest difference {largest} LSB at 24 bits ({level}) over "
               f"{len(ref) // ref_channels} frames x {ref_channels} ch, tolerance {tolerance} LSB")
    if first_over is not None:
        print(f"FAILED {summary}; first beyond it at frame {first_over // ref_channels}")
        return 1
    print(f"ok     {summary}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
