// StreamAudioDecoder: the audio counterpart of the stream video decoders.
// The decode pipeline feeds it a stream's audio samples one at a time on
// its audio thread and drains it of PCM in the stream's layout with the time
// of each block's first byte. It decodes nothing itself: the movie-sound
// decoder of the sound format does. The voice formats (Nellymoser 8 and
// 16 kHz, G.711, Speex) decode a whole packet at once and are stretched to
// 11025 or 22050 Hz, the nearest rates the mixer takes.
//
// AAC has no decoder: opening for it fails.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "media/audio/SoundDecoderCache.h"
#include "media/audio/SoundRecord.h"
#include "media/audio/StreamAudioFlags.h"
#include "media/video/MediaStreamInfo.h"

class MediaSample;
class SoundDecoder;

struct PcmRequest {
    uint8_t* destination = nullptr;
    int32_t capacity = 0;
    int32_t produced = 0;
    int32_t timeMs = 0;
};

class StreamAudioDecoder {
public:
    // The whole-packet buffer: what a packet may decode to, and what its
    // stretch may reach (8192 x 1.378125, rounded up).
    static constexpr int32_t kWholePacketBytes = 8192;
    static constexpr int32_t kStretchedPacketBytes = 11290;

    StreamAudioDecoder() = default;
    ~StreamAudioDecoder();
    StreamAudioDecoder(const StreamAudioDecoder&) = delete;
    StreamAudioDecoder& operator=(const StreamAudioDecoder&) = delete;

    // Refuses unless the stream is decoded ahead (mode 2); the layout comes
    // back adjusted (voice formats to their stretched rate). False when the
    // sound format has no decoder.
    bool open(const MediaStreamInfo& info, AudioStreamFormat& format);
    // While a packet is still being decoded, gives the current layout;
    // otherwise opens again.
    bool reopen(const MediaStreamInfo& info, AudioStreamFormat& format);
    // 1 taken (or consumed), 0 offer it again later.
    int decode(MediaSample* sample);
    // 1 when bytes were produced (or a whole packet decoded to nothing);
    // 0 when the held packet is used up or nothing is pending.
    int produce(PcmRequest& request);
    // Prepares for input after a seek.
    void reset();

    bool busy() const { return m_busy; }
    const AudioStreamFormat& format() const { return m_format; }

private:
    bool decodesWholePackets() const;
    void setUp();
    void dropHeld();
    int produceWholePacket(PcmRequest& request);
    int produceStreaming(PcmRequest& request);

    SoundDecoderCache m_cache;
    SoundDecoder* m_decoder = nullptr;
    SoundRecord m_record;
    uint8_t m_flvByte = 0;
    bool m_firstPacket = true;
    MediaStreamInfo m_info;
    AudioStreamFormat m_format;
    bool m_stretched = false;
    MediaSample* m_held = nullptr;
    bool m_busy = false;
    int32_t m_frameBytes = 4;
    std::vector<uint8_t> m_wholePacket;
    int32_t m_produced = 0;
    int32_t m_read = 0;
};
