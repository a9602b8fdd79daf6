// PublishedMediaSource: a device whose media a publishing stream sends (a
// camera or a microphone). The device keeps the streams attached to it and
// a link word in each; a stream that goes detaches itself from both, so no
// device is left holding a dead stream.
#pragma once

class NetStreamEngine;

class PublishedMediaSource {
public:
    // The stream leaves the device and its link word is cleared. Safe from
    // a stream's teardown: nothing is drawn, sent or dispatched.
    virtual void detachStream(NetStreamEngine* stream) = 0;

protected:
    ~PublishedMediaSource() = default;
};
