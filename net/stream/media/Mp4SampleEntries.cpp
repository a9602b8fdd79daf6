// The sample description box: visual, audio, 3GPP text, image and data
// entries, and the decoder configurations (avcC, esds) inside them.
#include <algorithm>
#include <limits>

#include "net/stream/MediaByteStream.h"
#include "net/stream/media/Mp4FourCC.h"
#include "net/stream/media/Mp4Parser.h"

namespace {

constexpr uint32_t kMostSampleEntries = 155344;
// size, format, 4 reserved bytes and a word that is not used.
constexpr int64_t kSampleEntryHeader = 16;
// The object type indications of MPEG-2 and MPEG-1 audio (the layers, MP3
// among them) in an elementary stream descriptor.
constexpr int kMpeg2AudioObject = 0x69;
constexpr int kMpeg1AudioObject = 0x6B;
constexpr uint32_t kAacRates[16] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050,
                                    16000, 12000, 11025, 8000,  0,     0,     0,     0};

bool isVisualFormat(uint32_t format) {
    switch (format) {
        case fourCC("avc1"):
        case fourCC("H264"):
        case fourCC("h264"):
        case fourCC("VP60"):
        case fourCC("VP61"):
        case fourCC("VP62"):
        case fourCC("VP6F"):
        case fourCC("VP6A"):
            return true;
        default:
            return false;
    }
}

int32_t displaySize(int64_t scaled) {
    return int32_t(std::clamp<int64_t>(scaled / 65536, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

}  // namespace

void Mp4Parser::readSampleDescriptions(const BoxHeader& box) {
    if (tracks.empty() || !tracks.back().descriptions.empty()) {
        markInvalid();
        return;
    }
    Mp4Track& track = tracks.back();
    const int trackIndex = int(tracks.size()) - 1;
    if (readUnsigned(1) != 0)
        return;
    skip(3);
    const uint32_t count = uint32_t(readUnsigned(4));
    if (m_shortRead)
        return;
    if (count < 1 || count > kMostSampleEntries || int64_t(count) * kSampleEntryHeader > box.end - position()) {
        markInvalid();
        return;
    }
    track.descriptions.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const int64_t entryStart = position();
        const int64_t size = int64_t(readUnsigned(4));
        const uint32_t format = uint32_t(readUnsigned(4));
        skip(4);
        readUnsigned(4);
        if (m_shortRead)
            return;
        if (size < kSampleEntryHeader || size > box.end - entryStart) {
            markInvalid();
            return;
        }
        const int64_t entryEnd = entryStart + size;
        currentDescription = &track.descriptions[i];
        currentDescription->format = format;
        readSampleEntry(track, trackIndex, entryEnd);
        if (invalid || m_shortRead)
            return;
        if (position() > entryEnd) {
            markInvalid();
            return;
        }
        seekTo(entryEnd);
    }
    currentDescription = nullptr;
    ++track.tablesRead;
}

void Mp4Parser::readSampleEntry(Mp4Track& track, int trackIndex, int64_t entryEnd) {
    const uint32_t format = currentDescription->format;
    if (isVisualFormat(format)) {
        readVisualEntry(track, trackIndex, format, entryEnd);
        return;
    }
    switch (format) {
        case fourCC(".mp3"):
        case fourCC("mp4a"):
            readAudioEntry(track, trackIndex, format, entryEnd);
            return;
        case fourCC("tx3g"):
            track.hasTextEntry = track.usable = hasTextTrack = true;
            readTextEntry(entryEnd);
            return;
        case fourCC("text"):
            track.hasTextEntry = track.usable = hasTextTrack = true;
            return;
        case fourCC("jpeg"):
        case fourCC("png "):
        case fourCC("gif "):
            track.usable = hasImageTrack = true;
            return;
        case fourCC("amf0"):
        case fourCC("amf3"):
            if (!hasDataTrack)
                track.usable = hasDataTrack = true;
            return;
        default:
            return;
    }
}

void Mp4Parser::readVisualEntry(Mp4Track& track, int trackIndex, uint32_t format, int64_t entryEnd) {
    // The fixed fields of a visual entry after its header.
    if (entryEnd - position() < 70) {
        markInvalid();
        return;
    }
    track.hasVisualEntry = true;
    videoTrack = trackIndex;
    skip(16);
    const int64_t width = int64_t(readUnsigned(2));
    const int64_t height = int64_t(readUnsigned(2));
    const int32_t* m = track.matrix;
    // a, b, u, c, d, v, x, y, w: computed in 64 bits.
    currentDescription->displayWidth = displaySize(int64_t(m[0]) * width + int64_t(m[3]) * height + 0x8000);
    currentDescription->displayHeight = displaySize(int64_t(m[1]) * width + int64_t(m[4]) * height + 0x8000);
    track.displayWidth = currentDescription->displayWidth;
    track.displayHeight = currentDescription->displayHeight;
    skip(8);
    const bool reservedZero = readUnsigned(4) == 0;
    const bool oneFrame = readUnsigned(2) == 1;
    skip(34);
    const bool endMark = readUnsigned(2) == 0xFFFF;
    if (m_shortRead || !reservedZero || !oneFrame || !endMark)
        return;
    if (format != fourCC("avc1")) {
        track.usable = hasVideo = true;
        return;
    }
    const int64_t configStart = scanFor(fourCC("avcC"), entryEnd);
    if (configStart < 0 || !seekTo(configStart))
        return;
    const int64_t size = int64_t(readUnsigned(4));
    readUnsigned(4);
    if (m_shortRead)
        return;
    if (size < 8 || size > entryEnd - configStart) {
        markInvalid();
        return;
    }
    readAvcConfig(track, configStart + size);
}

void Mp4Parser::readAudioEntry(Mp4Track& track, int trackIndex, uint32_t format, int64_t entryEnd) {
    if (entryEnd - position() < 20) {
        markInvalid();
        return;
    }
    track.hasAudioEntry = true;
    const uint64_t version = readUnsigned(2);
    skip(6);
    currentDescription->channels = uint32_t(readUnsigned(2));
    currentDescription->sampleSize = uint32_t(readUnsigned(2));
    skip(4);
    currentDescription->sampleRate = double(readUnsigned(4)) / 65536.0;
    if (version == 1)
        skip(16);
    if (m_shortRead)
        return;
    if (format == fourCC(".mp3")) {
        takeMp3Track(track, trackIndex);
        return;
    }
    if (position() > entryEnd) {
        markInvalid();
        return;
    }
    const int64_t configStart = scanFor(fourCC("esds"), entryEnd);
    if (configStart < 0 || !seekTo(configStart))
        return;
    const int64_t size = int64_t(readUnsigned(4));
    readUnsigned(4);
    if (m_shortRead)
        return;
    if (size < 8 || size > entryEnd - configStart) {
        markInvalid();
        return;
    }
    readEsds(track, trackIndex, configStart + size);
}

void Mp4Parser::takeMp3Track(Mp4Track& track, int trackIndex) {
    // The first audio track found plays.
    if (audioCodec != 0)
        return;
    audioCodec = kAudioMp3;
    audioTrack = trackIndex;
    track.usable = true;
}

int64_t Mp4Parser::scanFor(uint32_t type, int64_t entryEnd) {
    const int64_t from = position();
    if (from < 0 || entryEnd - from < 4)
        return -1;
    std::vector<uint8_t> rest(size_t(entryEnd - from));
    if (!readBytes(rest.data(), int64_t(rest.size())))
        return -1;
    for (size_t i = 0; i + 4 <= rest.size(); ++i)
        if (bigEndian32(rest.data() + i) == type)
            return from + int64_t(i) - 4;
    return -1;
}

void Mp4Parser::readAvcConfig(Mp4Track& track, int64_t boxEnd) {
    const int64_t payload = position();
    if (boxEnd - payload < 4) {
        markInvalid();
        return;
    }
    currentDescription->configOffset = uint64_t(payload);
    currentDescription->configLength = uint32_t(boxEnd - payload);
    uint8_t head[4];
    if (!readBytes(head, 4))
        return;
    if (head[0] != 1) {
        markInvalid();
        return;
    }
    track.avcProfile = head[1];
    track.avcLevel = head[3];
    if (!hasAvc)
        track.usable = hasAvc = hasVideo = true;
}

void Mp4Parser::readEsds(Mp4Track& track, int trackIndex, int64_t boxEnd) {
    // Every byte read stays inside the box.
    auto byte = [&]() -> int {
        if (position() >= boxEnd) {
            markInvalid();
            return -1;
        }
        const uint64_t value = readUnsigned(1);
        return m_shortRead ? -1 : int(value);
    };
    auto skipInside = [&](int64_t count) {
        if (boxEnd - position() < count) {
            markInvalid();
            return false;
        }
        skip(count);
        return true;
    };
    int value = byte();
    if (value != 0)
        return;
    if (!skipInside(3))
        return;
    int tag = byte();
    if (tag < 0)
        return;
    if (tag == 3) {
        do {
            value = byte();
        } while (value >= 0x80);
        if (value < 0 || !skipInside(3))
            return;
    } else if (!skipInside(2)) {
        return;
    }
    if (byte() != 4)
        return;
    do {
        value = byte();
    } while (value >= 0x80);
    if (value < 0)
        return;
    // The decoder configuration: the object type, then the stream type,
    // buffer size and bit rates.
    const int objectTypeIndication = byte();
    if (objectTypeIndication < 0 || !skipInside(12))
        return;
    if (objectTypeIndication == kMpeg1AudioObject || objectTypeIndication == kMpeg2AudioObject) {
        currentDescription->mpegAudio = true;
        takeMp3Track(track, trackIndex);
        return;
    }
    if (byte() != 5)
        return;
    uint64_t length = 0;
    uint64_t before = 0;
    do {
        value = byte();
        if (value < 0)
            return;
        before = length;
        length = (length << 7) | uint64_t(value & 0x7F);
    } while (value >= 0x80 && before < (uint64_t(1) << 40));
    if (before >= 8192)
        return;
    const int64_t configAt = position();
    if (int64_t(length) > boxEnd - configAt) {
        markInvalid();
        return;
    }
    currentDescription->configOffset = uint64_t(configAt);
    currentDescription->configLength = uint32_t(length);
    if (length < 2)
        return;
    uint8_t config[5] = {};
    if (!readBytes(config, std::min<int64_t>(int64_t(length), 5)))
        return;
    const int objectType = config[0] >> 3;
    track.aacObjectType = objectType;
    if (objectType != 1 && objectType != 2 && objectType != 5)
        return;
    const int frequencyIndex = (config[0] & 7) << 1 | config[1] >> 7;
    if (frequencyIndex == 15) {
        if (length < 5)
            return;
        const uint32_t rate = uint32_t(config[1] & 0x7F) << 17 | uint32_t(config[2]) << 9 | uint32_t(config[3]) << 1 |
                              uint32_t(config[4] >> 7);
        currentDescription->sampleRate = rate;
        currentDescription->channels = (config[4] >> 3) & 15;
    } else {
        currentDescription->sampleRate = kAacRates[frequencyIndex];
        currentDescription->channels = (config[1] >> 3) & 15;
    }
    if (audioCodec == 0) {
        audioCodec = kAudioAac;
        track.usable = true;
        audioTrack = trackIndex;
    }
}

void Mp4Parser::readTextEntry(int64_t entryEnd) {
    // Display flags to the text colour of the default style.
    if (entryEnd - position() < 30) {
        markInvalid();
        return;
    }
    Mp4SampleDescription& d = *currentDescription;
    d.displayFlags = uint32_t(readUnsigned(4));
    d.horizontalJustification = uint8_t(readUnsigned(1));
    d.verticalJustification = uint8_t(readUnsigned(1));
    d.backgroundColor = uint32_t(readUnsigned(4));
    d.defaultTextBox.top = uint16_t(readUnsigned(2));
    d.defaultTextBox.left = uint16_t(readUnsigned(2));
    d.defaultTextBox.bottom = uint16_t(readUnsigned(2));
    d.defaultTextBox.right = uint16_t(readUnsigned(2));
    d.defaultStyle.startChar = uint16_t(readUnsigned(2));
    d.defaultStyle.endChar = uint16_t(readUnsigned(2));
    d.defaultStyle.fontId = uint16_t(readUnsigned(2));
    d.defaultStyle.faceStyleFlags = uint8_t(readUnsigned(1));
    d.defaultStyle.fontSize = uint8_t(readUnsigned(1));
    d.defaultStyle.textColor = uint32_t(readUnsigned(4));
    // The font table box: size, 'ftab', a count and the entries.
    if (m_shortRead || entryEnd - position() < 10)
        return;
    readUnsigned(4);
    if (uint32_t(readUnsigned(4)) != fourCC("ftab"))
        return;
    const uint32_t count = uint32_t(readUnsigned(2));
    for (uint32_t i = 0; i < count && !m_shortRead; ++i) {
        if (entryEnd - position() < 3) {
            markInvalid();
            return;
        }
        Mp4FontEntry font;
        font.fontId = uint16_t(readUnsigned(2));
        const int64_t length = int64_t(readUnsigned(1));
        if (entryEnd - position() < length) {
            markInvalid();
            return;
        }
        font.name.resize(size_t(length));
        readBytes(font.name.data(), length);
        d.fonts.push_back(std::move(font));
    }
}
