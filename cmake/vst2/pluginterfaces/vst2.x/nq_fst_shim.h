// VST2 declarations for JUCE's VST2 wrapper and host, taken from Debian's free
// fst headers. fst declares VstSpeakerArrangement with a flexible speaker array,
// while JUCE sizes that struct as if it held eight speakers; a host built on the
// unchanged header corrupts its heap in prepareToPlay. The struct is therefore
// renamed while fst is included and declared here with the layout JUCE expects.
// fst also leaves the pin property flags at 0, so a host sees every channel as
// an inactive mono pin; they get the values VST2 hosts use.
#pragma once

#ifndef FST2VST
 #define FST2VST 1
#endif

#define t_fstSpeakerArrangement nq_fstSpeakerArrangement_flexible
#define kVstPinIsActive nq_fstPinIsActive_unset
#define kVstPinIsStereo nq_fstPinIsStereo_unset
#define kVstPinUseSpeaker nq_fstPinUseSpeaker_unset
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcpp"
#include <pluginterfaces/fst/fst.h>
#pragma GCC diagnostic pop
#undef t_fstSpeakerArrangement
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
