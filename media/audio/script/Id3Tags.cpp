#include "media/audio/script/Id3Tags.h"

#include <algorithm>
#include <cstring>

#include <zlib.h>

namespace id3 {

namespace {

constexpr int32_t kId3HeaderBytes = 10;
constexpr int32_t kTrailingTagBytes = 128;
constexpr uint8_t kFlagExtendedHeader = 0x40;
constexpr uint8_t kFlagFooter = 0x10;
constexpr uint8_t kFlagUnsynchronised = 0x80;
// The largest inflated frame read: a text frame is never near it.
constexpr int64_t kInflateCeiling = 1 << 20;

// Seven bits of each of four bytes; false when a top bit is set.
bool syncSafe(const uint8_t* p, int64_t* value) {
    if ((p[0] | p[1] | p[2] | p[3]) & 0x80)
        return false;
    *value = int64_t(p[0]) << 21 | int64_t(p[1]) << 14 | int64_t(p[2]) << 7 | p[3];
    return true;
}

int64_t bigEndian32(const uint8_t* p) {
    return int64_t(p[0]) << 24 | int64_t(p[1]) << 16 | int64_t(p[2]) << 8 | p[3];
}

void appendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// A text of the encoding (0 Latin-1, 1 UTF-16 with its byte-order mark, 2
// UTF-16 big-endian, 3 UTF-8) up to its terminator or end; `used` receives
// the bytes read, terminator included.
std::string decodeText(int encoding, const uint8_t* p, int32_t length, int32_t* used) {
    std::string out;
    int32_t at = 0;
    if (encoding == 1 || encoding == 2) {
        bool bigEndian = true;
        if (encoding == 1 && length >= 2) {
            // 0xFEFF, 0xFFFE and 0xFFFF are marks; only 0xFFFE turns the order.
            const uint32_t first = uint32_t(p[0] << 8 | p[1]);
            if (first == 0xFEFF || first == 0xFFFE || first == 0xFFFF) {
                bigEndian = first != 0xFFFE;
                at = 2;
            }
        }
        uint32_t pendingHigh = 0;
        for (; at + 1 < length; at += 2) {
            const uint32_t unit =
                bigEndian ? uint32_t(p[at] << 8 | p[at + 1]) : uint32_t(p[at + 1] << 8 | p[at]);
            if (unit == 0) {
                at += 2;
                break;
            }
            if (unit >= 0xD800 && unit < 0xDC00 && pendingHigh == 0) {
                pendingHigh = unit;
                continue;
            }
            if (pendingHigh != 0) {
                // A held high surrogate pairs with a low one or goes with the unit.
                if (unit >= 0xDC00 && unit < 0xE000)
                    appendUtf8(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (unit - 0xDC00));
                pendingHigh = 0;
                continue;
            }
            appendUtf8(out, unit);
        }
    } else {
        for (; at < length; at++) {
            if (p[at] == 0) {
                at++;
                break;
            }
            if (encoding == 3)
                out += char(p[at]);
            else
                appendUtf8(out, p[at]);
        }
    }
    *used = std::min(at, length);
    return out;
}

// Unsynchronisation: a zero byte right after 0xFF is dropped.
std::vector<uint8_t> resynchronised(const uint8_t* p, int32_t length) {
    std::vector<uint8_t> out;
    out.reserve(size_t(length));
    for (int32_t i = 0; i < length; i++) {
        if (p[i] == 0 && i > 0 && p[i - 1] == 0xFF)
            continue;
        out.push_back(p[i]);
    }
    return out;
}

// zlib data inflated to exactly `expected` bytes; false otherwise, and for
// an expected length above the ceiling (a header may claim up to 4 GiB).
bool inflateFrame(const uint8_t* p, int32_t length, int64_t expected, std::vector<uint8_t>& out) {
    if (expected <= 0 || expected > kInflateCeiling)
        return false;
    out.assign(size_t(expected) + 1, 0);
    uLongf produced = uLongf(out.size());
    if (uncompress(out.data(), &produced, p, uLong(length)) != Z_OK || produced != uLongf(expected))
        return false;
    out.resize(size_t(expected));
    return true;
}

// The text of a selected frame's data; false to skip the frame.
bool frameText(const std::string& id, const uint8_t* body, int32_t length, std::string& text) {
    if (id[0] == 'W' && id != "WXXX") {
        int32_t used = 0;
        text = decodeText(0, body, length, &used);
        return true;
    }
    if (length < 1 || body[0] > 3)
        return false;
    const int encoding = body[0];
    int32_t at = 1;
    if (id == "COMM")
        at += 3;  // the language
    if (at > length)
        return false;
    int32_t used = 0;
    text = decodeText(encoding, body + at, length - at, &used);
    if (id == "TXXX" || id == "WXXX" || id == "COMM") {
        // The description came first: the value follows it.
        at += used;
        text = decodeText(id == "WXXX" ? 0 : encoding, body + at, length - at, &used);
    }
    return true;
}

// An ID3v1 text: cut at its first NUL, without trailing white space.
std::string trailingText(const uint8_t* p, int32_t length) {
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(p, 0, size_t(length)));
    std::string text(reinterpret_cast<const char*>(p), end != nullptr ? size_t(end - p) : size_t(length));
    while (!text.empty() && std::strchr("\t\n\r ", text.back()) != nullptr)
        text.pop_back();
    return text;
}

}  // namespace

int32_t declaredTagSize(const uint8_t* bytes, int32_t length) {
    int64_t body;
    if (length < kId3HeaderBytes || std::memcmp(bytes, "ID3", 3) != 0 || !syncSafe(bytes + 6, &body))
        return 0;
    // Versions 2 to 4 only, and no flag they do not define.
    if (bytes[3] < 2 || bytes[3] > 4 || (bytes[5] & ~(kFlagUnsynchronised | kFlagExtendedHeader | kFlagFooter)) != 0)
        return 0;
    return int32_t(kId3HeaderBytes + body + ((bytes[5] & kFlagFooter) ? kId3HeaderBytes : 0));
}

int32_t leadingTagSize(const uint8_t* bytes, int32_t length) {
    if (length < 3)
        return -1;  // too few bytes to tell
    if (std::memcmp(bytes, "ID3", 3) != 0)
        return 0;
    if (length < kId3HeaderBytes)
        return -1;
    const int32_t size = declaredTagSize(bytes, length);
    if (size == 0)
        return 0;
    return size <= length ? size : -1;
}

int leadingTagVersion(const uint8_t* bytes) {
    return bytes[3];
}

bool hasTrailingTag(const uint8_t* bytes, int32_t length) {
    return length >= kTrailingTagBytes && std::memcmp(bytes + length - kTrailingTagBytes, "TAG", 3) == 0;
}

void readTrailingTag(const uint8_t* bytes, int32_t length, std::vector<Field>& fields) {
    if (!hasTrailingTag(bytes, length))
        return;
    const uint8_t* tag = bytes + length - kTrailingTagBytes;
    fields.push_back({"songName", trailingText(tag + 3, 30)});
    fields.push_back({"artist", trailingText(tag + 33, 30)});
    fields.push_back({"album", trailingText(tag + 63, 30)});
    fields.push_back({"year", trailingText(tag + 93, 4)});
    if (tag[125] != 0) {
        fields.push_back({"comment", trailingText(tag + 97, 30)});
    } else {
        fields.push_back({"comment", trailingText(tag + 97, 28)});
        fields.push_back({"track", std::to_string(tag[126])});
    }
    fields.push_back({"genre", std::to_string(tag[127])});
}

void readLeadingTag(const uint8_t* bytes, int32_t length, std::vector<Field>& fields) {
    const int32_t size = leadingTagSize(bytes, length);
    const int version = size > 0 ? leadingTagVersion(bytes) : 0;
    if (version != 3 && version != 4)
        return;
    const bool unsynchronised = (bytes[5] & kFlagUnsynchronised) != 0;
    const int32_t tagEnd = size - ((bytes[5] & kFlagFooter) ? kId3HeaderBytes : 0);
    // Version 3 unsynchronises the whole tag, frame headers included.
    std::vector<uint8_t> body;
    if (version == 3 && unsynchronised)
        body = resynchronised(bytes + kId3HeaderBytes, tagEnd - kId3HeaderBytes);
    else
        body.assign(bytes + kId3HeaderBytes, bytes + tagEnd);
    const uint8_t* tag = body.data();
    const int32_t end = int32_t(body.size());
    int32_t at = 0;
    if (bytes[5] & kFlagExtendedHeader) {
        if (end - at < 4)
            return;
        int64_t extended = bigEndian32(tag + at) + 4;
        if (version == 4 && !syncSafe(tag + at, &extended))
            return;
        if (extended > end - at)
            return;
        at += int32_t(extended);
    }
    while (end - at >= kId3HeaderBytes && tag[at] != 0) {
        const std::string id(reinterpret_cast<const char*>(tag + at), 4);
        int64_t frameSize = bigEndian32(tag + at + 4);
        if (version == 4 && !syncSafe(tag + at + 4, &frameSize))
            return;
        const uint8_t status = tag[at + 8];
        const uint8_t format = tag[at + 9];
        at += kId3HeaderBytes;
        if (frameSize > end - at)
            return;
        const uint8_t* data = tag + at;
        int32_t dataLength = int32_t(frameSize);
        at += dataLength;
        if (id[0] != 'T' && id[0] != 'W' && id != "COMM")
            continue;
        // Unknown flags and encrypted frames are skipped; grouping bytes and
        // stated lengths come before the data.
        bool compressed = false;
        int64_t inflated = 0;
        std::vector<uint8_t> plain;
        if (version == 4) {
            if ((status & ~0x70) != 0 || (format & ~0x4F) != 0 || (format & 0x04) != 0)
                continue;
            int32_t extra = (format & 0x40) ? 1 : 0;
            if (format & 0x01) {
                if (dataLength < extra + 4 || !syncSafe(data + extra, &inflated))
                    continue;
                extra += 4;
            }
            if (dataLength < extra)
                continue;
            data += extra;
            dataLength -= extra;
            if (unsynchronised || (format & 0x02)) {
                plain = resynchronised(data, dataLength);
                data = plain.data();
                dataLength = int32_t(plain.size());
            }
            compressed = (format & 0x08) != 0;
            if (compressed && (format & 0x01) == 0)
                inflated = frameSize;
        } else {
            if ((status & ~0xE0) != 0 || (format & ~0xE0) != 0 || (format & 0x40) != 0)
                continue;
            int32_t extra = 0;
            if (format & 0x80) {
                if (dataLength < 4)
                    continue;
                inflated = bigEndian32(data);
                extra += 4;
            }
            extra += (format & 0x20) ? 1 : 0;
            if (dataLength < extra)
                continue;
            data += extra;
            dataLength -= extra;
            compressed = (format & 0x80) != 0;
        }
        if (dataLength < 1)
            continue;
        std::vector<uint8_t> expanded;
        if (compressed) {
            if (!inflateFrame(data, dataLength, inflated, expanded))
                return;
            data = expanded.data();
            dataLength = int32_t(expanded.size());
        }
        std::string text;
        if (frameText(id, data, dataLength, text))
            fields.push_back({id, std::move(text)});
    }
}

}  // namespace id3
