#include "content/ContentSniffing.h"

#include <cstring>

#include "media/audio/codecs/MpegAudioDecoder.h"
#include "media/audio/codecs/MpegAudioFrameInfo.h"

namespace contentsniffing {

namespace {

bool startsWith(const uint8_t* bytes, size_t length, const uint8_t* magic, size_t magicLength) {
    return length >= magicLength && std::memcmp(bytes, magic, magicLength) == 0;
}

uint8_t lowerAscii(uint8_t c) {
    return c >= 'A' && c <= 'Z' ? uint8_t(c + 32) : c;
}

// The byte length of the frame whose header starts at `bytes`, or 0 when
// the four bytes are no valid header.
int64_t mp3FrameBytes(const uint8_t* bytes) {
    if (bytes[0] != 0xFF)
        return 0;
    MpegAudioFrameInfo info;
    if (MpegAudioDecoder::parseFrameInfo(bytes, &info) != 1)
        return 0;
    return info.frameLengthBits / 8;
}

}  // namespace

bool startsWithNoCase(const uint8_t* bytes, size_t length, const char* prefix) {
    const size_t prefixLength = std::strlen(prefix);
    if (length < prefixLength)
        return false;
    for (size_t i = 0; i < prefixLength; ++i) {
        if (bytes[i] == 0 || lowerAscii(bytes[i]) != lowerAscii(uint8_t(prefix[i])))
            return false;
    }
    return true;
}

bool passesSwfSignature(const uint8_t* bytes, size_t length) {
    return startsWithNoCase(bytes, length, "FWS") || startsWithNoCase(bytes, length, "CWS") ||
           startsWithNoCase(bytes, length, "ZWS");
}

int64_t findMp3Start(const uint8_t* bytes, size_t length) {
    if (length < 4)
        return -1;
    for (size_t offset = 0; offset + 4 <= length; ++offset) {
        const int64_t frame = mp3FrameBytes(bytes + offset);
        if (frame <= 0)
            continue;
        const size_t rest = length - offset;
        if (size_t(frame) == rest)
            return int64_t(offset);
        if (size_t(frame) + 4 <= rest && mp3FrameBytes(bytes + offset + frame) > 0)
            return int64_t(offset);
    }
    return -1;
}

int32_t sniffBufferedKind(const uint8_t* bytes, size_t length, int32_t contentVersion, uint32_t loadFlags) {
    static const uint8_t kJpeg[] = {0xFF, 0xD8};
    static const uint8_t kPng[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    static const uint8_t kJpegXr[] = {0x49, 0x49, 0xBC, 0x01};
    if (startsWith(bytes, length, kJpeg, sizeof kJpeg))
        return kKindJpeg;
    if (contentVersion >= 8) {
        if (startsWith(bytes, length, kPng, sizeof kPng))
            return kKindPng;
        if (startsWith(bytes, length, reinterpret_cast<const uint8_t*>("GIF87a"), 6) ||
            startsWith(bytes, length, reinterpret_cast<const uint8_t*>("GIF89a"), 6))
            return kKindGif;
        if (startsWith(bytes, length, kJpegXr, sizeof kJpegXr))
            return kKindJpegXr;
        if (startsWith(bytes, length, reinterpret_cast<const uint8_t*>("KXT"), 3))
            return kKindKxt;
    }
    if ((loadFlags & (kLoadStreamedSound | kLoadSound)) != 0 && length >= 4 &&
        !startsWithNoCase(bytes, length, "RIFF") && findMp3Start(bytes, length) >= 0)
        return (loadFlags & kLoadStreamedSound) != 0 ? kKindStreamedMp3 : kKindMp3;
    return kKindUnknown;
}

int32_t wrappedImageType(int32_t kind) {
    switch (kind) {
        case kKindMp3:
            return 0;
        case kKindJpeg:
            return 1;
        case kKindPng:
            return 2;
        case kKindGif:
            return 3;
        case kKindJpegXr:
            return 4;
        case kKindKxt:
            return 5;
        default:
            return -1;
    }
}

}  // namespace contentsniffing
