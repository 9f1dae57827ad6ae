// VST2 declarations for JUCE's VST2 wrapper and host, taken from Debian's free
// fst headers. fst declares VstSpeakerArrangement with a flexible speaker array,
// while JUCE sizes that struct as if it held eight speakers; a host built on the
// unchanged header corrupts its heap in prepareToPlay. The struct is therefore
// renamed while fst is included and declared here with the layout JUCE expects.
// fst also leaves the pin property flags at 0, so a host sees every channel as
// an inactive mono pin; they get the values VST2 hosts use. And fst's pin
// properties end at the 8-byte short label, while hosts' own headers add 48
// reserved bytes: JUCE's wrapper writes a short label of up to 9 bytes (8
// characters and the terminator), which a host built on fst's struct would
// take as a stack overflow. The struct is declared here with the reserved bytes.
#pragma once

#ifndef FST2VST
 #define FST2VST 1
#endif

#define t_fstSpeakerArrangement nq_fstSpeakerArrangement_flexible
#define t_fstPinProperties nq_fstPinProperties_short
#define kVstPinIsActive nq_fstPinIsActive_unset
#define kVstPinIsStereo nq_fstPinIsStereo_unset
#define kVstPinUseSpeaker nq_fstPinUseSpeaker_unset
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcpp"
#include <pluginterfaces/fst/fst.h>
#pragma GCC diagnostic pop
#undef t_fstSpeakerArrangement
#undef t_fstPinProperties
#undef kVstPinIsActive
#undef kVstPinIsStereo
#undef kVstPinUseSpeaker

enum
{
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2
};

typedef struct nqVstSpeakerArrangement_
{
    int type;
    int numChannels;
    VstSpeakerProperties speakers[8];
} t_fstSpeakerArrangement;

#define VstSpeakerArrangement t_fstSpeakerArrangement

typedef struct nqVstPinProperties_
{
    char label[64];
    int flags;
    int arrangementType;
    char shortLabel[8];
    char future[48];
} t_fstPinProperties;

#define VstPinProperties t_fstPinProperties
