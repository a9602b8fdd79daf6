// StreamAudioOutput: a media stream's audio, played through an output
// audio queue of its own instead of the mixer. Each audio message (a
// format byte, the codec payload and a millisecond time stamp) is decoded
// into blocks of PCM, transformed and queued. The output keeps the
// milliseconds queued against an estimate of the stream's network jitter:
// it waits until that much is buffered, drops messages past the stream's
// buffer limit and speeds playback up through a catch-up stage when far
// ahead. Voice codecs (Speex, G.711) and streams that ask for it go
// through a jitter buffer instead, decoded a frame at a time on the audio
// queue's thread, with loss concealment.
//
// Threads: messages come on the stream's thread or the main thread; blocks
// are consumed on the audio queue's callback thread. `m_lock` guards the
// counters and the block list, `m_jitterLock` the jitter buffer and the
// decoder. Locks are taken in that order, never the other way round, and
// neither is held while the player queue's lock is taken from the
// callback's side.
#pragma once

#include <cstdint>
#include <memory>

#include "media/audio/AudioQueueStreamPlayer.h"
#include "media/audio/JitterEstimator.h"
#include "media/audio/SoundRecord.h"
#include "media/audio/SoundXform.h"
#include "media/audio/VoiceTranscoder.h"
#include "platform/ios/system/PlatformCriticalSection.h"

class CorePlayer;
class MediaMessage;
class NetStreamEngine;
class SampleStage;
class SoundDecoder;
struct StreamAudioBlock;

class StreamAudioOutput {
public:
    // Frames a voice packet is put into the jitter buffer for, until the
    // packets tell their own length.
    static constexpr int32_t kInitialPacketSpanMs = 40;
    // Jitter buffer steps: Speex, and the other codecs.
    static constexpr int32_t kSpeexJitterStepMs = 10;
    static constexpr int32_t kJitterStepMs = 20;
    // Lost frames concealed in a row; later ones stay silent.
    static constexpr int32_t kMaxConcealedLosses = 5;

    StreamAudioOutput(CorePlayer* player, NetStreamEngine* mediaStream);
    ~StreamAudioOutput();
    StreamAudioOutput(const StreamAudioOutput&) = delete;
    StreamAudioOutput& operator=(const StreamAudioOutput&) = delete;

    // Takes the message (released here). `clipTransform` is the chain of
    // the stream's clip transforms, `transform` one that replaces every
    // other; either may be null. Answers the milliseconds decoded, or the
    // format's 44.1 kHz samples per packet when none were.
    int32_t pushMessage(MediaMessage* message, const SoundXform* clipTransform, const SoundXform* transform);
    // The stream's audio time (ms).
    int32_t currentTime();
    bool hasAudio();
    bool usesJitterBuffer();
    void setJitterBuffer(bool on);
    void flush(bool full);

    static int32_t outputRate(uint32_t format);
    // The catch-up stage's factor while more than 1.2 times the delay
    // estimate is queued: the further beyond, the faster.
    static int32_t catchUpFactorFor(int32_t queuedMs, int32_t estimate);
    int32_t messageDuration(const MediaMessage& message);

    // ---- The player queue's side ----
    // Decodes one voice frame into the block: the frame's sample count;
    // -1 when the block is too small or the codec plays otherwise, 0
    // without a jitter buffer.
    int32_t decodeFrame(StreamAudioBlock* block);
    // A free block of exactly `bytes`, reused or made.
    StreamAudioBlock* takeBlock(int32_t bytes);
    void freeBlock(StreamAudioBlock* block);
    void blockPlayed(StreamAudioBlock* block);
    uint32_t format();
    bool isVoice();

    // ---- Read by the registry and by tests ----
    bool isEnded();
    bool isWaiting();
    int32_t queuedMs();
    int32_t jitterStepMs();
    // The delay estimator (the output's lock guards it).
    JitterEstimator& delay() { return m_delay; }
    AudioQueueStreamPlayer& playerQueue() { return *m_playerQueue; }

private:
    friend class StreamAudioRegistry;

    bool usesJitterBufferLocked() const;
    int32_t decodeToBlocks(const SoundXform* clipTransform, const MediaMessage& message,
                           const SoundXform* transform);
    // The transform a message carries behind its payload (a microphone's
    // packets for a loopback); false when it carries none.
    static bool readTrailer(const MediaMessage& message, SoundXform* xform);
    void applyTransforms(const SoundXform* clipTransform, StreamAudioBlock* block,
                         const SoundXform* transform);
    void putPacket(const MediaMessage& message);
    // Makes the codec's decoder, set up on the record as it stands (both
    // locks held); false when the codec has none.
    bool makeDecoderLocked(uint8_t formatByte);
    // The record and the decoder stop pointing into a message that is
    // about to go.
    void forgetMessageData();
    void makeJitterBuffer(int32_t stepMs);
    void resetJitterBuffer();
    int32_t bufferLimitMs() const;

    int32_t m_queuedMs = 0;
    uint8_t m_waiting = 1;
    uint8_t m_ended = 1;
    JitterEstimator m_delay;
    int32_t m_lastBlockEnd = 0;
    int32_t m_currentTime = 0;
    int32_t m_lastBlockAt = 0;
    NetStreamEngine* m_mediaStream;
    StreamAudioOutput* m_nextOutput = nullptr;
    CorePlayer* m_player;
    SoundRecord m_sound;
    SoundDecoder* m_decoder = nullptr;
    int32_t m_skipMs = 0;
    PlatformCriticalSection m_lock;
    std::unique_ptr<AudioQueueStreamPlayer> m_playerQueue;
    VoiceTranscoder m_transcoder;
    bool m_transcodeDisabled = false;
    SampleStage* m_sampleStage = nullptr;
    uint8_t m_useJitterBuffer = 0;
    void* m_jitter = nullptr;  // libspeexdsp's JitterBuffer
    int32_t m_jitterStepMs = 0;
    int32_t m_jitterTime = 0;
    int32_t m_packetSpan = kInitialPacketSpanMs;
    PlatformCriticalSection m_jitterLock;
    int32_t m_lastPacketMs = 0;
    int32_t m_concealLeftMs = 0;
    int32_t m_concealTime = 0;
    int32_t m_lossCount = 0;
    // The last voice message's own transform, for its frames (the jitter
    // lock guards both).
    bool m_hasVoiceTransform = false;
    SoundXform m_voiceTransform;
    StreamAudioBlock* m_blocks = nullptr;
    // The voice packet the decoder reads (a copy out of the jitter buffer).
    uint8_t m_packet[2048] = {};
};
