// ClipStreamAudio: a stream's audio heard for one clip, as it arrives,
// through a media-stream output of its own (the audio queue's thread
// plays it). The clip's sound transform chain (its own and those of the
// clips around it) shapes the sound unless the stream's own transform
// replaces it; since messages come on network and feeder threads while
// the chain is the main thread's, the main thread hands over a copy
// whenever the transforms may have changed.
#pragma once

#include <mutex>

#include "media/audio/SoundXform.h"
#include "media/audio/StreamAudioOutput.h"
#include "net/stream/StreamLiveSound.h"

class CorePlayer;
class MediaMessage;
class NetStreamEngine;
class ScriptThread;

class ClipStreamAudio final : public StreamLiveSound {
public:
    // For `clip`, or with null for the player's root timeline (whichever
    // it is at each refresh).
    ClipStreamAudio(CorePlayer* player, ScriptThread* clip, NetStreamEngine* engine);
    ClipStreamAudio(const ClipStreamAudio&) = delete;
    ClipStreamAudio& operator=(const ClipStreamAudio&) = delete;

    void feed(MediaMessage* message, const SoundXform* transform) override;
    void refreshClipTransform() override;
    bool usesJitterBuffer() override { return m_output.usesJitterBuffer(); }
    void setJitterBuffer(bool on) override { m_output.setJitterBuffer(on); }

    StreamAudioOutput& output() { return m_output; }

private:
    CorePlayer* m_player;
    ScriptThread* m_clip;
    std::mutex m_transformLock;
    SoundXform m_clipTransform;
    StreamAudioOutput m_output;
};
