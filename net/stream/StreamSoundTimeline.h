// StreamSoundTimeline: a timeline a stream's sound is attached to (legacy
// content's attachAudio of a stream). Without a buffer time the stream's
// audio messages go to its timelines as they arrive, as the timeline's
// streaming sound. Network threads hand the messages over.
#pragma once

class MediaMessage;

class StreamSoundTimeline {
public:
    // Takes the message over.
    virtual void takeStreamSound(MediaMessage* message) = 0;
    // The stream's engine goes (main thread): the timeline forgets it and
    // is handed nothing more.
    virtual void forgetStream() = 0;

protected:
    ~StreamSoundTimeline() = default;
};
