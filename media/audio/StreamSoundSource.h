// A NetStream's audio on the player's mixer. MixerStreamSound starts, for
// its engine, one streaming channel at a time whose decoder is a
// StreamSoundSource: each block the mixer decodes is the engine's pull of
// PCM from its media component, so the mixer converts, transforms and
// mixes the stream like any streaming sound. The channel plays while the
// stream streams; a component that drained leaves it silent until the
// engine stops it. Once the stream falls behind its bufferTimeMax the
// channel gets the stage that drops or resamples frames at the stream's
// catch-up rate.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "media/audio/SoundDecoder.h"
#include "media/audio/SoundRecord.h"
#include "net/stream/StreamSoundOutput.h"

class CorePlayer;
class CSoundChannel;
class MixerStreamSound;
class NetStreamEngine;
class SecurityContext;

class StreamSoundSource final : public SoundDecoder {
public:
    StreamSoundSource(NetStreamEngine* engine, MixerStreamSound* owner, CSoundChannel* channel);

    // The channel's record: the decoded PCM's format. The decoder owns it,
    // so it lasts as long as the channel that points at it.
    SoundRecord record;
    MixerStreamSound* owner() const { return m_owner; }

    // The mixer's thread, under its sound lock.
    int32_t decompress(uint8_t* destination, int32_t samples) override;

private:
    NetStreamEngine* m_engine;
    MixerStreamSound* m_owner;
    CSoundChannel* m_channel;
    // Where skipped samples are decoded (the mixer passes no destination).
    std::vector<uint8_t> m_scratch;
};

class MixerStreamSound final : public StreamSoundOutput, private StreamAudioChannel {
public:
    MixerStreamSound(CorePlayer* player, SecurityContext* context, NetStreamEngine* engine);
    // A playing channel stops.
    ~MixerStreamSound() override;
    MixerStreamSound(const MixerStreamSound&) = delete;
    MixerStreamSound& operator=(const MixerStreamSound&) = delete;

    StreamAudioChannel* startChannel(int32_t formatFlags, const SoundXform& transform) override;
    void stopChannel() override;
    void setTransform(const SoundXform& transform) override;
    // A ClipStreamAudio for the player's root.
    std::unique_ptr<StreamLiveSound> makeLiveSound() override;

    // The played count the engine's clock reads, taken at each pull.
    void notePlayed(int32_t played) { m_played.store(played); }
    // The channel's supplier: a stream channel goes on until its source
    // drained.
    static int restart(CSoundChannel* channel);

private:
    // ---- StreamAudioChannel (the played count from any thread, the rest
    // on the mixer's thread inside a pull) ----
    int64_t playedSamples() override { return m_played.load(); }
    void subtractPlayedSamples(int64_t samples) override;
    int32_t formatFlags() override { return m_flags.load(); }
    void markStarved() override { m_starved.store(true); }
    void markDrained() override;
    void enableCatchUp() override;

    CorePlayer* m_player;
    SecurityContext* m_context;
    NetStreamEngine* m_engine;
    CSoundChannel* m_channel = nullptr;  // counted
    std::atomic<int64_t> m_played{0};
    std::atomic<int32_t> m_flags{0};
    std::atomic<bool> m_starved{false};
    std::atomic<bool> m_drained{false};
};
