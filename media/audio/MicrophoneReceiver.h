// MicrophoneReceiver: what a CoreMicrophone hands its audio to (the script
// instances of the microphone): how much they want of it, and the coded
// packets and activity changes it produces on its capture thread.
#pragma once

#include <cstdint>

class MediaMessage;

class MicrophoneReceiver {
public:
    virtual ~MicrophoneReceiver() = default;
    // 0..4: publishing streams and loopback targets, 1 or 2 each.
    virtual int32_t demand() = 0;
    // A "sampleData" listener waits for the raw samples.
    virtual bool wantsSampleData() = 0;
    // On the capture thread; the receiver owns the packet from here.
    virtual void deliver(MediaMessage* packet, int32_t time) = 0;
    // On the capture thread: speech began or ended; scripts hear of it on
    // their own thread.
    virtual void activityChanged() = 0;
};
