// CSoundChannel: one playing sound in the mixer's list. Its starter fills it
// in (sound, envelope, loops, points, transform) and hands it to
// SoundMix::addChannel; the mixer decodes it block by block and marks it
// stopping when it ends or is stopped; the main thread's purge then hands a
// completed channel to its player or releases it.
//
// The channel is a collector root for the collected objects it refers to
// (its channel object, its security contexts, its sound character, the
// timeline that started it, the timeline of its stream and the handle of
// the legacy Sound it plays for). It traces them exactly
// rather than being scanned as a whole: the output thread writes its sample
// bookkeeping while the collector may run on the main thread, and the
// collector must never read those words.
//
// Reference counted: the mixer's list holds one reference, the player's
// completion list another; the last release deletes. Counts, flags and
// positions change only under the sound lock or on the main thread before
// the channel is listed.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "media/audio/SoundEnvelope.h"
#include "media/audio/SoundXform.h"
#include "memory/GCMember.h"
#include "memory/GCRoot.h"
#include "memory/RCMember.h"

class CorePlayer;
class NetStreamEngine;
class SampleStage;
class SCharacter;
class ScriptObjectHandle;
class ScriptPlayer;
class ScriptThread;
class SecurityContext;
class SoundDecoder;
class SoundMix;
struct SoundRecord;

namespace TXgc {
class RCObject;
}

class CSoundChannel : public TXgc::GCRoot {
public:
    static constexpr int32_t kOutputBuffers = 8;
    // syncFlags bits.
    static constexpr int32_t kSyncNoMultiple = 1;
    static constexpr int32_t kSyncStop = 2;
    static constexpr int32_t kNoOutPoint = 2147483647;

    // Installs the next stream block of a streaming channel into its sound
    // record (data, length, sample count) and sets blockRemaining; 1 when it
    // made progress, 0 when there is nothing more now.
    using StreamBlockSupplier = int (*)(CSoundChannel* channel);
    // Asks the channel object of a sound that script generates to top up
    // its samples (main thread only: it runs script).
    using DataRequest = void (*)(TXgc::RCObject* channelObject);

    // Registers the root with the player's collector.
    CSoundChannel(CorePlayer* player, SecurityContext* creatorContext);
    // A channel still listed is stopped and purged first; then its decoder,
    // transform and channel object reference go.
    ~CSoundChannel() override;

    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    void addRef() { refCount++; }
    // The last release deletes the channel.
    void release();

    // Marks a listed channel stopping and purges.
    void stop();
    // The channel's own transform, identity until set.
    void setTransform(const SoundXform& xform);
    // The output buffer i, whose block started playing at `time` (ms of
    // getMillisecondsSinceStart), has been consumed.
    void bufferConsumed(int i, int32_t time);
    // ---- Catching up with a media stream ----
    // Makes the catch-up stage for the sound's format unless there is one:
    // frames dropped from stereo and 8-bit sound, 16-bit mono sound
    // time-scaled (shorter, at the same pitch).
    void ensureRateAdapter();
    // `decoded` frames were written at `frames`, with `capacityBytes` of
    // room there; answers the frames now there. Without a stage that is
    // the decoded count; output that does not fit waits in adapterBuffer.
    int32_t runRateAdapter(uint8_t* frames, int32_t capacityBytes, int32_t decoded, int32_t factor);
    // Copies frames waiting in adapterBuffer to `destination` (at most
    // `bytes`' worth) and answers how many.
    int32_t drainRateAdapter(uint8_t* destination, int32_t bytes);
    // How many frames to decode ahead into adapterBuffer so that catching
    // up by `factor` yields `room` frames, at most `available`: whole runs
    // of `factor` frames, so that one frame in `factor` goes however the
    // mixer cuts its blocks. 0 when the channel is not catching up (no
    // stage, or a factor below 2), when the frames are decoded in place.
    int32_t catchUpDecodeCount(int32_t room, int32_t available, int32_t factor) const;
    // The `decoded` frames in adapterBuffer go through the stage; as many
    // as fit `room` are copied to `destination` and the rest wait in
    // adapterBuffer. Answers the frames copied.
    int32_t runCatchUp(uint8_t* destination, int32_t room, int32_t decoded, int32_t factor);
    // The catch-up factor of the channel's media stream (0 without one).
    int32_t catchUpFactor() const;

    // The current frame of a streaming sound (samplesPerFrame of its record),
    // extrapolated by at most 63 ms beyond the last consumed buffer; 0 when
    // the channel is not in a mixer.
    int32_t streamFrame() const;

    // The script's channel object (a counted reference); a channel with one
    // plays as a script sound, is reported on completion and turns the
    // spectrum capture on.
    TXgc::RCObject* channelObject() const { return m_channelObject.value(); }
    void setChannelObject(TXgc::RCObject* object) { m_channelObject = object; }
    void dropChannelObject() { m_channelObject = nullptr; }
    // The sound character a timeline's event sound plays; the channel keeps
    // it (and so the content bytes its record points into) alive.
    SCharacter* character() const { return m_character; }
    void setCharacter(SCharacter* character) { m_character = character; }
    // The timeline whose tag started an event sound; the channel keeps it
    // alive while it exists.
    ScriptThread* startedBy() const { return m_startedBy; }
    void setStartedBy(ScriptThread* timeline) { m_startedBy = timeline; }
    // The content whose code made the Sound a script channel plays: only
    // compared, never followed (the content stops its channels when it
    // goes).
    const ScriptPlayer* creatorContent() const { return m_creatorContent; }
    void setCreatorContent(const ScriptPlayer* content) { m_creatorContent = content; }
    // The timeline whose stream sound a streaming channel plays; the channel
    // keeps it alive while it exists.
    ScriptThread* streamTimeline() const { return m_streamTimeline; }
    void setStreamTimeline(ScriptThread* timeline) { m_streamTimeline = timeline; }
    // The timeline whose clips' transforms a timeline sound takes: the one
    // that started an event sound or whose stream it plays; null for the
    // other sounds.
    ScriptThread* clipTimeline() const { return m_startedBy != nullptr ? m_startedBy : m_streamTimeline; }
    // The handle of the legacy Sound the channel plays for, or null: a
    // channel that plays to its end calls the Sound's "onSoundComplete".
    // Main thread only (the output thread keeps legacyPosition instead).
    ScriptObjectHandle* legacySound() const { return m_legacySound; }
    void setLegacySound(ScriptObjectHandle* handle) { m_legacySound = handle; }
    SecurityContext* creatorContext() const { return m_creatorContext; }
    SecurityContext* contentContext() const { return m_contentContext; }
    void setContentContext(SecurityContext* context) { m_contentContext = context; }

    // ---- Set by the starter, read by the mixer ----
    CorePlayer* player;
    SoundMix* mix = nullptr;  // while listed
    CSoundChannel* next = nullptr;
    int32_t refCount = 0;
    uint8_t stopping = 0;
    SoundRecord* sound = nullptr;
    SoundEnvelope envelope;
    int32_t syncFlags = 0;
    int32_t loops = 0;    // plays left, counted down at every end
    int32_t inPoint = 0;  // 44.1 kHz samples
    int32_t outPoint = kNoOutPoint;
    StreamBlockSupplier supplier = nullptr;
    DataRequest requestData = nullptr;
    // The position counter (44.1 kHz samples) of the legacy Sound the
    // channel plays for, or null: the output thread keeps it, an event
    // sound's at its place, a stream's a block further at every block.
    std::shared_ptr<std::atomic<int64_t>> legacyPosition;

    // ---- Playback bookkeeping ----
    int32_t bufferSamples[kOutputBuffers] = {};  // 44.1 kHz samples put into each output buffer
    int32_t playedSamples = 0;
    int32_t lastBufferSamples = 0;
    int32_t lastBufferTime = 0;  // ms
    int32_t blockRemaining = 0;  // samples left in the current stream block
    int32_t pendingBlock = 0;    // a block size handed over in advance, negated
    uint8_t pendingBlockFlag = 0;
    uint8_t fadeIn = 1;
    uint8_t blockEmpty = 0;
    uint8_t ended = 0;           // the supplier had nothing the last time
    uint8_t sourceEnded = 0;     // the supplier's stream has no more blocks
    int32_t contentVersion = 0;  // SWF version of the content that started it
    int32_t drained = 0;
    int32_t envelopeClock = 0;  // 44.1 kHz samples mixed since the start, while an envelope is set
    int32_t position = 0;       // at the sound's rate
    int32_t endPosition = 0;
    uint8_t haveLastFrame = 0;
    uint8_t lastFrame[4] = {};        // last source frame of the previous block
    SoundDecoder* decoder = nullptr;  // owned
    SoundXform* transform = nullptr;  // owned, null until set
    // A timeline sound's chain of clip transforms, which the main thread
    // refreshes under the sound lock (the output thread never walks the
    // display tree).
    SoundXform clipTransform;
    uint8_t deferredStart = 0;
    uint8_t trackPeaks = 0;
    int32_t leftPeak = 0;
    int32_t rightPeak = 0;
    uint8_t completed = 0;
    // The media stream the channel plays, if any (not owned).
    NetStreamEngine* mediaStream = nullptr;
    static constexpr int32_t kAdapterBufferBytes = 8192;
    SampleStage* rateAdapter = nullptr;  // owned, null until a stream needs one
    alignas(int16_t) uint8_t adapterBuffer[kAdapterBufferBytes] = {};  // the stages read 16-bit samples
    uint8_t* adapterReadPos = adapterBuffer;
    int32_t adapterFrames = 0;

private:
    TXgc::RCMember<TXgc::RCObject> m_channelObject;
    SecurityContext* m_creatorContext;
    SCharacter* m_character = nullptr;
    ScriptThread* m_startedBy = nullptr;
    const ScriptPlayer* m_creatorContent = nullptr;
    ScriptThread* m_streamTimeline = nullptr;
    SecurityContext* m_contentContext = nullptr;
    ScriptObjectHandle* m_legacySound = nullptr;
};
