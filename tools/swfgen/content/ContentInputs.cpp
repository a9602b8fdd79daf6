#include "tools/swfgen/content/ContentInputs.h"

#include <fstream>
#include <iterator>

namespace SwfGen::content {

namespace {

constexpr uint32_t kDefineFont2 = 48;
constexpr uint32_t kDefineFont3 = 75;

// Layer III bit rates in kbit/s by index, for MPEG-1 and for MPEG-2 and 2.5.
constexpr int32_t kBitRatesV1[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr int32_t kBitRatesV2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
constexpr int32_t kSampleRatesV1[3] = {44100, 48000, 32000};

}  // namespace

std::vector<uint8_t> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw SourceError("cannot read " + path);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

FontTagFile readFontTagFile(const std::string& path) {
    const std::vector<uint8_t> bytes = readWholeFile(path);
    if (bytes.size() < 2)
        throw SourceError(path + ": not a font tag");
    const uint32_t head = bytes[0] | (uint32_t(bytes[1]) << 8);
    FontTagFile font;
    font.code = head >> 6;
    size_t length = head & 0x3F;
    size_t start = 2;
    if (length == 0x3F) {
        if (bytes.size() < 6)
            throw SourceError(path + ": a long tag header is cut short");
        length = bytes[2] | (size_t(bytes[3]) << 8) | (size_t(bytes[4]) << 16) | (size_t(bytes[5]) << 24);
        start = 6;
    }
    if ((font.code != kDefineFont2 && font.code != kDefineFont3) || length < 2 ||
        bytes.size() - start != length)
        throw SourceError(path + ": not one DefineFont2 or DefineFont3 tag");
    font.body.assign(bytes.begin() + std::ptrdiff_t(start), bytes.end());
    font.id = uint16_t(font.body[0] | (font.body[1] << 8));
    return font;
}

Mp3Stream readMp3Stream(const std::string& path) {
    Mp3Stream stream;
    stream.frames = readWholeFile(path);
    const std::vector<uint8_t>& b = stream.frames;
    size_t at = 0;
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF || (b[at + 1] & 0xE0) != 0xE0)
            throw SourceError(path + ": no frame header at byte " + std::to_string(at));
        const int version = (b[at + 1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
        const int layer = (b[at + 1] >> 1) & 3;    // 1: layer III
        const int bitRateIndex = b[at + 2] >> 4;
        const int rateIndex = (b[at + 2] >> 2) & 3;
        const int padding = (b[at + 2] >> 1) & 1;
        if (version == 1 || layer != 1 || bitRateIndex == 0 || bitRateIndex == 15 || rateIndex == 3)
            throw SourceError(path + ": not a layer III frame at byte " + std::to_string(at));
        const bool mpeg1 = version == 3;
        const int32_t rate = kSampleRatesV1[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
        const int32_t bitRate = (mpeg1 ? kBitRatesV1 : kBitRatesV2)[bitRateIndex] * 1000;
        const int32_t samples = mpeg1 ? 1152 : 576;
        const size_t length = size_t(samples / 8 * bitRate / rate + padding);
        if (stream.sampleRate == 0) {
            stream.sampleRate = rate;
            stream.channels = (b[at + 3] >> 6) == 3 ? 1 : 2;
        } else if (rate != stream.sampleRate) {
            throw SourceError(path + ": the sample rate changes at byte " + std::to_string(at));
        }
        stream.sampleCount += uint32_t(samples);
        at += length;
    }
    if (at != b.size() || stream.sampleCount == 0)
        throw SourceError(path + ": the last frame is cut short");
    return stream;
}

}  // namespace SwfGen::content
