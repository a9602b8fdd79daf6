// SoundMix: the software mixer through which every sound of the player
// reaches the speaker. There is one per process, made on first use by the
// platform globals; the concrete object is the output device, which derives
// from it and supplies the device operations (the virtual slots below).
//
// Whenever the device may refill one of its output buffers it calls
// fillBuffer under the sound lock (the globals' recursive critical section);
// the mixer decodes every audible channel into a scratch buffer, converts it
// to the output format, applies its fade-in, envelope and transforms, and
// sums the channels with clamping into the buffer.
//
// The output thread only marks ended channels stopping; the main thread
// purges them (purgeStopped: before every change of the list and on the
// player's idle pass), since purging releases channels and hands completed
// ones to their players, which only the main thread may touch.
#pragma once

#include <cstdint>

#include "media/audio/SoundXform.h"

class CorePlayer;
class CSoundChannel;
class CTGlobals;
class PlatformCriticalSection;
class ScriptPlayer;
class ScriptThread;
class SecurityContext;
struct SoundRecord;

class SoundMix {
public:
    static constexpr int32_t kMaxBuffers = 8;
    static constexpr int32_t kMaxScratchBuffers = 32;
    static constexpr int32_t kAccumulatorSamples = 1024;
    static constexpr int32_t kSpectrumFrames = 512;
    static constexpr int32_t kMaxLiveChannels = 32;
    static constexpr int32_t kMaxOldContentChannels = 8;
    // Ten seconds of inaudible blocks, in 44.1 kHz samples.
    static constexpr int32_t kIdleCloseSamples = 441000;
    // Playback modes.
    static constexpr int32_t kPlaybackMedia = 0;
    static constexpr int32_t kPlaybackVoice = 1;
    static constexpr int32_t kPlaybackAmbient = 2;

    // One record per output buffer.
    struct BufferRecord {
        int32_t filled;  // 1 from the end of a mix until the device has queued the block
        uint8_t* data;
        int32_t length;  // bytes
        int32_t index;
        int32_t consumed;          // bytes; the device's
        BufferRecord* nextQueued;  // the device's
    };

    SoundMix() = default;
    virtual ~SoundMix();
    SoundMix(const SoundMix&) = delete;
    SoundMix& operator=(const SoundMix&) = delete;

    // ---- Device operations ----
    virtual void setUseSpeakerphone(bool flag) { m_useSpeakerphone = flag; }
    virtual bool getUseSpeakerphone() { return m_useSpeakerphone; }
    // True allows the idle close after ten silent seconds.
    virtual bool canCloseWhenIdle() { return true; }
    virtual void applyPlaybackMode() {}
    // True when the device is open afterwards.
    virtual bool openDevice(uint32_t outputFormat) = 0;
    virtual void closeDevice(bool flag) = 0;
    // Adjusts the output format and answers the buffer count and bytes per
    // buffer the device wants.
    virtual void getFormat(uint32_t* format, int32_t* bufferCount, int32_t* bufferBytes) = 0;
    virtual void destroyDevice() {}
    virtual bool isOpen() = 0;
    virtual void prepareBufferRecord(BufferRecord*) {}
    virtual void beginFill(BufferRecord*) {}
    // The block in the record is ready for the device.
    virtual void onBufferDone(BufferRecord* record) = 0;
    // The application resigns the active state while its sound plays on in
    // the background: the device marks its output suspended and fills every
    // output buffer it can; resuming clears the mark.
    virtual void suspendOutput() {}
    virtual void resumeOutput() {}

    // ---- Life cycle ----
    // Asks the device for its format and buffers; the mixer starts closed.
    void init(CTGlobals* globals);
    // Stops every channel, closes the device, frees the buffers and destroys
    // the device part.
    void destroy();
    // Opens the device when it is closed (the first channel does).
    void open();
    // Closes an open device. Never called with the sound lock held: closing
    // waits for the output thread, which takes it.
    void close(bool flag);
    // A pausing player that owns every listed channel closes the device.
    void pausePlayer(CorePlayer* player);
    // A resuming player with a listed channel reopens a closed device; its
    // channels fade in again.
    void resumePlayer(CorePlayer* player);
    // After ten seconds of inaudible blocks, closes the device when it
    // allows it.
    void idleCheck();
    void setPlaybackMode(int32_t mode);
    int32_t getPlaybackMode() const { return m_playbackMode; }

    // ---- Channels (main thread) ----
    // Lists the channel; false when it was refused or could not start.
    bool addChannel(CSoundChannel* channel, int32_t contentVersion);
    bool startChannel(CSoundChannel* channel);
    void stopSound(const SoundRecord* sound);
    void stopAll();
    void stopChannelsOfPlayer(CorePlayer* player);
    void stopChannelsOfData(const void* dataOwner);
    // The channels of a content that goes away: those its timelines started
    // or stream, those of its sound characters, and those of Sounds its
    // code made.
    void stopChannelsOfContent(const ScriptPlayer* content);
    // The event sounds the timeline started; with an export name, only
    // those of characters exported under it (ASCII case ignored).
    void stopChannelsStartedBy(const ScriptThread* timeline, const char* exportName);
    // The player's channels whose creator `caller` may reach (all of them
    // for the engine's own calls, a null caller).
    void stopAccessibleChannels(CorePlayer* player, const SecurityContext* caller);
    // Whether a listed channel was made by content `caller` may not reach.
    bool hasInaccessibleChannel(const SecurityContext* caller);
    bool isSoundPlaying(const SoundRecord* sound);
    // The timeline's stream sound: whether a channel that is not stopping
    // plays it; stops it.
    bool isStreamPlaying(const ScriptThread* timeline);
    void stopStream(const ScriptThread* timeline);
    // Keeping timelines in step with their stream sounds (under the sound
    // lock, since the output thread moves the channels' counts). The
    // player's first stream that plays on (listed, started, not stopping,
    // its tags not ended, with a format): its timeline, and its current
    // frame in `frame`; null when none.
    ScriptThread* firstPlayingStream(const CorePlayer* player, int32_t* frame);
    // The current frame of the timeline's stream, when one plays: false
    // when none does.
    bool streamFrameOf(const ScriptThread* timeline, int32_t* frame);
    // The timelines of the player's listed streams, up to `room` of them.
    int32_t streamTimelinesOf(const CorePlayer* player, ScriptThread** timelines, int32_t room);
    // Hands each of the player's timeline sounds the transforms of its
    // timeline's clips, as `chain` computes them.
    void refreshClipTransforms(const CorePlayer* player, SoundXform (*chain)(const ScriptThread* timeline));
    // The player's idle pass: purges what the output thread stopped and
    // starts deferred channels whose sounds now have a format.
    void startDeferredChannels(CorePlayer* player);
    // Marks the channel stopping (and the mixer's channelStopped).
    void markStopping(CSoundChannel* channel);
    // Unlinks every stopping channel: completed channels with a channel
    // object or a legacy Sound go to their player's completion list, the
    // others are released.
    void purgeStopped();

    // ---- The device's entry (under the sound lock) ----
    // Mixes output buffer i (or fills it with silence) and hands it to the
    // device.
    void fillBuffer(int32_t i, bool silence);

    // ---- Buffer management (the device's) ----
    void allocateBuffers();
    void freeBuffers();
    bool addExtraBuffer(int32_t i);
    void releaseExtraBuffer(int32_t i);
    bool isBufferFree(int32_t i) const;
    // The block of buffer i was queued and starts playing after `latencyMs`.
    void markBufferQueued(int32_t i, int32_t latencyMs);
    // The next per-channel work buffer of this mix, allocated zero-filled on
    // first use.
    uint8_t* nextScratchBuffer();
    void resetScratchBuffers() { m_nextScratch = 0; }

    // ---- Queries ----
    PlatformCriticalSection& soundLock() const;
    CSoundChannel* firstChannel() const { return m_channels; }
    int32_t blockSamples44() const { return m_blockSamples44; }
    int32_t blockSamples() const { return m_blockSamples; }
    int32_t bufferBytes() const { return m_bufferBytes; }
    int32_t bufferCount() const { return m_bufferCount; }
    uint32_t outputFormat() const { return m_outputFormat; }
    int32_t idleBlocks() const { return m_idleBlocks; }
    BufferRecord& bufferRecord(int32_t i) { return m_bufferRecords[i]; }
    bool capturesSpectrum() const { return m_captureSpectrum; }
    const int16_t* spectrumLeft() const { return m_spectrumLeft; }
    const int16_t* spectrumRight() const { return m_spectrumRight; }
    // Under the sound lock: the first kSpectrumFrames frames of the last
    // mixed block, and the content contexts of the channels heard in it
    // (kMaxScratchBuffers of them; null where none, or where its channel is
    // gone since).
    void readSpectrum(int16_t* left, int16_t* right, SecurityContext** contexts);
    CTGlobals* globals() const { return m_globals; }

protected:
    int32_t m_playbackMode = kPlaybackMedia;
    bool m_useSpeakerphone = false;

private:
    // Marks every channel the predicate picks and purges, under the lock.
    template <class Pick>
    void stopMatching(Pick&& pick);
    void unlinkChannel(CSoundChannel* channel);
    void mixBuffer(int32_t i);
    // Produces the channel's n samples into `block` (null: advances only).
    void mixStreamingChannel(CSoundChannel* channel, int32_t i, uint8_t* block, int32_t n);
    void mixScriptChannel(CSoundChannel* channel, int32_t i, uint8_t* block, int32_t n);
    void mixEventChannel(CSoundChannel* channel, uint8_t* block, int32_t n);
    // Restarts the channel's decoder at its in-point.
    void rewindChannel(CSoundChannel* channel);
    void convertToOutput(CSoundChannel* channel, uint8_t* block, int32_t n);
    void applyTransforms(CSoundChannel* channel, uint8_t* block);
    void trackPeaks(CSoundChannel* channel, const uint8_t* block);
    void sumInto(int32_t i, uint8_t* const* blocks, int32_t count);
    void captureSpectrum(const uint8_t* output, SecurityContext* const* contexts, int32_t count);

    CSoundChannel* m_channels = nullptr;
    int32_t m_idleBlocks = 0;
    int32_t m_blockSamples44 = 0;
    int32_t m_bufferCount = 0;
    bool m_ready = false;
    bool m_opening = false;
    int32_t m_blockSamples = 0;
    int32_t m_bufferBytes = 0;
    uint8_t* m_buffers[kMaxBuffers] = {};
    int32_t m_scratchBytes = 0;
    int32_t m_nextScratch = 0;
    uint8_t* m_scratch[kMaxScratchBuffers] = {};
    int32_t m_accumulator[kAccumulatorSamples] = {};
    bool m_captureSpectrum = false;
    int16_t m_spectrumLeft[kSpectrumFrames] = {};
    int16_t m_spectrumRight[kSpectrumFrames] = {};
    SecurityContext* m_spectrumContexts[kMaxScratchBuffers] = {};
    bool m_channelStopped = false;
    bool m_completionQueued = false;
    BufferRecord m_bufferRecords[kMaxBuffers] = {};
    CTGlobals* m_globals = nullptr;
    uint32_t m_outputFormat = 0;
    int32_t m_bufferStartTime[kMaxBuffers] = {};
};
