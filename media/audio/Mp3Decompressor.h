// Mp3Decompressor: the sound decoder of MP3 sounds (codec 2). It feeds the
// bound record's bytes to the MPEG audio decoder, keeps the decoded PCM,
// converts it to the sound's nominal rate and channel count, drops the seek
// latency at the start, skips quickly by frame headers, and follows a data
// buffer that moves while the sound is still arriving.
#pragma once

#include "media/audio/SoundDecoder.h"

class MpegAudioDecoder;

class Mp3Decompressor final : public SoundDecoder {
public:
    // Statuses of the MPEG decoder, as state() reports them.
    static constexpr int32_t kStatusFine = 0;
    static constexpr int32_t kStatusNeedInput = 1;
    static constexpr int32_t kStatusNoOutput = 2;
    static constexpr int32_t kStatusError = 3;
    static constexpr int32_t kStatusEnd = 4;
    static constexpr int32_t kHoldingBytes = 10240;
    static constexpr int32_t kHistoryFrames = 32;

    Mp3Decompressor();
    ~Mp3Decompressor() override;

    // Binds the record; with countSamples the record's sampleCount becomes
    // the count of its frames at the nominal rate.
    void setup(SoundRecord* sound, bool reset, bool countSamples) override;
    void resync(SoundRecord* sound) override { setup(sound, true, false); }
    // The MPEG decoder keeps a copy of the input it has not consumed: the
    // next set-up's data is fed after it.
    void detachData() override;
    // Without a destination the skip is only recorded; it is done before the
    // next delivery.
    int32_t decompress(uint8_t* destination, int32_t samples) override;
    int32_t state() override { return m_status; }
    bool refersToData(const uint8_t* begin, const uint8_t* end) override;

private:
    // Decodes `samples` nominal-rate samples into the destination (null:
    // skips them); answers the samples delivered.
    int32_t decodeSamples(uint8_t* destination, int32_t samples);
    // Passes whole frames by their headers while `framesToSkip` (at the
    // stream's rate) stays above the last 4608; answers the output bytes
    // passed, -1 when no header is left.
    int64_t passFrames(int64_t& framesToSkip);
    // Moves up to `bytes` output bytes from the holding buffer through the
    // rate converter (null destination: dropped); answers the bytes written.
    int32_t convert(uint8_t* destination, int32_t bytes);
    void clearConverter();
    int32_t nominalRate() const;
    int32_t nominalChannels() const;

    double m_phase = 0;
    int32_t m_historyCount = 0;
    float m_history[kHistoryFrames][2] = {};
    MpegAudioDecoder* m_core = nullptr;
    int32_t m_readPos = 0;
    int32_t m_pendingBytes = 0;
    int32_t m_pendingSkip = 0;
    double m_inputRate = 44100.0;
    int32_t m_inputChannels = 2;
    int32_t m_knownLength = 0;
    int32_t m_status = kStatusFine;
    const uint8_t* m_lastData = nullptr;
    int16_t m_holding[kHoldingBytes / 2] = {};
};
