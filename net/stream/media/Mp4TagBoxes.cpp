// The descriptive boxes of an MP4 file: 3GPP asset strings, the iTunes-style
// item list, chapters and progressive-download information.
#include <algorithm>

#include "net/stream/MediaByteStream.h"
#include "net/stream/media/Mp4FourCC.h"
#include "net/stream/media/Mp4Parser.h"

namespace {

constexpr int64_t kMostTagText = 65535;
constexpr int64_t kMostTagData = 4194304;
constexpr size_t kMostTagIntegers = 64;
constexpr uint32_t kMostProgressiveEntries = 2097151;

}  // namespace

void Mp4Parser::readTextTag(const BoxHeader& box) {
    if (tags.size() >= size_t(kMostTags))
        return;
    // Header, version and flags, language.
    if (box.end - box.start < 14) {
        markInvalid();
        return;
    }
    if (readUnsigned(1) != 0)
        return;
    skip(3);
    Mp4Tag tag;
    tag.name = box.type;
    tag.type = kMp4TagText;
    tag.language = uint16_t(readUnsigned(2));
    const int64_t length = std::min(box.end - position(), kMostTagText);
    tag.text.resize(size_t(std::max<int64_t>(length, 0)));
    if (!readBytes(tag.text.data(), int64_t(tag.text.size())))
        return;
    tags.push_back(std::move(tag));
}

void Mp4Parser::readItemList(const BoxHeader& box) {
    if (tags.size() >= size_t(kMostTags) || box.end - box.payload < 8)
        return;
    int64_t item = box.payload;
    while (box.end - item >= 8) {
        seekTo(item);
        const int64_t itemSize = int64_t(readUnsigned(4));
        const uint32_t itemType = uint32_t(readUnsigned(4));
        if (m_shortRead || itemSize == 0 || itemSize > box.end - item)
            break;
        const int64_t itemEnd = item + itemSize;
        int64_t sub = item + 8;
        while (itemEnd - sub >= 8 && tags.size() < size_t(kMostTags)) {
            seekTo(sub);
            const int64_t subSize = int64_t(readUnsigned(4));
            const uint32_t subType = uint32_t(readUnsigned(4));
            if (m_shortRead || subSize == 0 || subSize > itemEnd - sub)
                break;
            if (subType == fourCC("data"))
                readItemData(itemType, sub + subSize);
            if (m_shortRead)
                return;
            sub += subSize;
        }
        item = itemEnd;
    }
    seekTo(box.end);
}

void Mp4Parser::readItemData(uint32_t itemType, int64_t dataEnd) {
    if (dataEnd - position() < 8)
        return;
    Mp4Tag tag;
    tag.name = itemType;
    tag.type = uint32_t(readUnsigned(4));
    if (itemType == fourCC("purl") || itemType == fourCC("egid"))
        tag.type = kMp4TagText;
    skip(4);
    if (m_shortRead)
        return;
    const int64_t length = dataEnd - position();
    std::vector<uint8_t> bytes(size_t(std::min(length, kMostTagData)));
    if (!readBytes(bytes.data(), int64_t(bytes.size())))
        return;
    switch (tag.type) {
        case kMp4TagImplicit:
            if ((itemType == fourCC("disk") || itemType == fourCC("trkn")) && bytes.size() >= 6) {
                tag.integers = {bigEndian16(bytes.data() + 2), bigEndian16(bytes.data() + 4)};
                break;
            }
            [[fallthrough]];
        case kMp4TagInteger:
            for (size_t at = 0; at < bytes.size() && tag.integers.size() < kMostTagIntegers; at += 4) {
                uint32_t value = 0;
                for (size_t i = at; i < std::min(at + 4, bytes.size()); ++i)
                    value = value << 8 | bytes[i];
                tag.integers.push_back(int32_t(value));
            }
            break;
        case kMp4TagText:
            tag.text.assign(bytes.begin(), bytes.begin() + std::min<int64_t>(int64_t(bytes.size()), kMostTagText));
            break;
        case kMp4TagJpeg:
        case kMp4TagPng:
            tag.data = std::move(bytes);
            break;
        default:
            return;
    }
    tags.push_back(std::move(tag));
}

void Mp4Parser::readChapters(const BoxHeader& box) {
    if (tracks.empty()) {
        markInvalid();
        return;
    }
    if (!chapters.empty() || readUnsigned(1) != 0)
        return;
    skip(3);
    const uint32_t count = uint32_t(readUnsigned(1));
    for (uint32_t i = 0; i < count && !m_shortRead; ++i) {
        if (box.end - position() < 9) {
            markInvalid();
            return;
        }
        Mp4Chapter chapter;
        chapter.time = readUnsigned(8);
        const int64_t length = int64_t(readUnsigned(1));
        if (int64_t(chapter.time) < 0 || box.end - position() < length) {
            markInvalid();
            return;
        }
        chapter.title.resize(size_t(length));
        if (!readBytes(chapter.title.data(), length)) {
            markInvalid();
            return;
        }
        chapters.push_back(std::move(chapter));
    }
}

void Mp4Parser::readProgressiveDownload(const BoxHeader& box) {
    if (!progressiveDownload.empty()) {
        markInvalid();
        return;
    }
    if (readUnsigned(1) != 0)
        return;
    skip(3);
    const int64_t rest = box.end - position();
    if (m_shortRead || rest < 0 || rest % 8 != 0)
        return;
    const int64_t count = rest / 8;
    if (count < 1 || count > kMostProgressiveEntries) {
        markInvalid();
        return;
    }
    progressiveDownload.resize(size_t(count));
    readTable(nullptr, uint32_t(count), 8, [&](uint32_t first, uint32_t n, const uint8_t* p) {
        for (uint32_t i = 0; i < n; ++i, p += 8)
            progressiveDownload[first + i] = {bigEndian32(p), bigEndian32(p + 4)};
        return true;
    });
}
