#include "media/audio/codecs/MpegAudioTables.h"

#include "media/audio/codecs/MpegAudioHeader.h"

namespace {

constexpr int16_t kBitRates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 layer III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // lower rates, layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // lower rates, II and III
};

constexpr int32_t kSampleRates[3] = {44100, 48000, 32000};

}  // namespace

int32_t mpegBitRateKbps(bool lowerSampleRate, int32_t layer, int32_t index) {
    const int row = lowerSampleRate ? (layer == 1 ? 3 : 4) : layer - 1;
    return kBitRates[row][index];
}

int32_t mpegSampleRate(bool lowerSampleRate, bool mpeg25, int32_t index) {
    const int32_t rate = kSampleRates[index];
    return mpeg25 ? rate / 4 : lowerSampleRate ? rate / 2 : rate;
}

int32_t mpegFrameBytes(const MpegAudioHeader& header) {
    const int64_t rate = header.bitRate;
    const int32_t padding = header.padding();
    switch (header.layer) {
        case 1:
            return static_cast<int32_t>((12 * rate / header.sampleRate + padding) * 4);
        case 2:
            return static_cast<int32_t>(padding + 144 * rate / header.sampleRate);
        default:
            return static_cast<int32_t>(padding +
                                        (header.lowerSampleRate() ? 72 : 144) * rate / header.sampleRate);
    }
}

int32_t mpegSamplesPerFrame(int32_t layer, bool lowerSampleRate) {
    if (layer == 1)
        return 384;
    if (layer == 3 && lowerSampleRate)
        return 576;
    return 1152;
}
