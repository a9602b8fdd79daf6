#include "media/audio/codecs/MpegAudioFrameInfo.h"

#include <cstring>

#include "media/audio/codecs/MpegAudioDecoder.h"
#include "media/audio/codecs/MpegAudioTables.h"

int32_t MpegAudioDecoder::parseFrameInfo(const uint8_t* bytes, MpegAudioFrameInfo* info) {
    std::memset(info, 0, sizeof *info);
    if (bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0)
        return 0;
    const int version = (bytes[1] >> 3) & 3;
    const int layerBits = (bytes[1] >> 1) & 3;
    const int bitRateIndex = bytes[2] >> 4;
    const int sampleRateIndex = (bytes[2] >> 2) & 3;
    if (layerBits == 0 || version == 1 || bitRateIndex == 0 || bitRateIndex == 15 || sampleRateIndex == 3)
        return 0;

    const bool lower = version != 3;
    const int layer = 4 - layerBits;
    const int64_t padding = (bytes[2] >> 1) & 1;
    const int32_t sampleRate = mpegSampleRate(lower, version == 0, sampleRateIndex);
    const int64_t bitRate = int64_t{mpegBitRateKbps(lower, layer, bitRateIndex)} * 1000;
    int64_t lengthBits;
    if (layer == 1) {
        lengthBits = (12 * bitRate / sampleRate + padding) * 32;
    } else if (layer == 2) {
        lengthBits = (144 * bitRate / sampleRate + padding) * 8;
    } else {
        lengthBits = ((lower ? 72 : 144) * bitRate / sampleRate + padding) * 8;
    }
    info->frameLengthBits = static_cast<int32_t>(lengthBits);
    info->samplesPerFrame = mpegSamplesPerFrame(layer, lower);
    info->versionIndex = version == 3 ? 0 : version == 2 ? 1 : 2;
    info->sampleRateIndex = sampleRateIndex;
    info->sampleRate = sampleRate;
    info->channels = bytes[3] >= 0xC0 ? 1 : 2;
    info->durationMs = static_cast<float>(info->samplesPerFrame) * 1000.0f / static_cast<float>(sampleRate);
    return 1;
}
