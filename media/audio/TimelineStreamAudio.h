// TimelineStreamAudio: a stream's sound attached to a timeline (legacy
// content's attachAudio of a NetStream on a clip). While the stream plays
// without a buffer time its engine hands each audio message to the
// timeline on a network thread, under the engine's timelines lock; the
// timeline plays it through a ClipStreamAudio of its own, shaped by its
// clip's sound transforms. Attaching lists the timeline with the engine,
// detaching (or the timeline's end) takes it off the list before the
// output goes; an engine that goes first tells the timeline.
#pragma once

#include <memory>

#include "media/audio/ClipStreamAudio.h"
#include "net/stream/StreamSoundTimeline.h"

class CorePlayer;
class NetStreamEngine;
class ScriptThread;

class TimelineStreamAudio final : public StreamSoundTimeline {
public:
    // Lists the timeline last among the engine's timelines (main thread).
    TimelineStreamAudio(CorePlayer* player, ScriptThread* timeline, NetStreamEngine* engine);
    // Leaves the engine's list, then the output stops.
    ~TimelineStreamAudio();
    TimelineStreamAudio(const TimelineStreamAudio&) = delete;
    TimelineStreamAudio& operator=(const TimelineStreamAudio&) = delete;

    // The engine while it lasts (main thread).
    NetStreamEngine* engine() const { return m_engine; }
    // Main thread: the clip's transforms as they are now.
    void refreshClipTransform();
    // The output playing the timeline's stream sound, null once the engine
    // went.
    ClipStreamAudio* audio() const { return m_audio.get(); }

    void takeStreamSound(MediaMessage* message) override;
    void forgetStream() override;

private:
    NetStreamEngine* m_engine;
    // Changed only under the engine's timelines lock or once off its list.
    std::unique_ptr<ClipStreamAudio> m_audio;
};
