#include "media/audio/script/Id3Tags.h"

#include <algorithm>
#include <cstring>

namespace id3 {

namespace {

constexpr int32_t kId3HeaderBytes = 10;
constexpr int32_t kTrailingTagBytes = 128;
constexpr uint8_t kFlagExtendedHeader = 0x40;
constexpr uint8_t kFlagFooter = 0x10;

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
        if (encoding == 1 && length >= 2 &&
            ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF))) {
            bigEndian = p[0] == 0xFE;
            at = 2;
        }
        uint32_t pendingHigh = 0;
        for (; at + 1 < length; at += 2) {
            const uint32_t unit =
                bigEndian ? uint32_t(p[at] << 8 | p[at + 1]) : uint32_t(p[at + 1] << 8 | p[at]);
            if (unit == 0) {
                at += 2;
                break;
            }
            if (unit >= 0xD800 && unit < 0xDC00) {
                pendingHigh = unit;
                continue;
            }
            if (unit >= 0xDC00 && unit < 0xE000 && pendingHigh != 0)
                appendUtf8(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (unit - 0xDC00));
            else if (unit < 0xD800 || unit >= 0xE000)
                appendUtf8(out, unit);
            pendingHigh = 0;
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

// An ID3v1 text: cut at its first NUL, without trailing white space.
std::string trailingText(const uint8_t* p, int32_t length) {
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(p, 0, size_t(length)));
    std::string text(reinterpret_cast<const char*>(p), end != nullptr ? size_t(end - p) : size_t(length));
    while (!text.empty() && std::strchr("\t\n\r ", text.back()) != nullptr)
        text.pop_back();
    return text;
}

}  // namespace

int32_t leadingTagSize(const uint8_t* bytes, int32_t length) {
    if (length < 3)
        return -1;  // too few bytes to tell
    if (std::memcmp(bytes, "ID3", 3) != 0)
        return 0;
    int64_t body;
    if (length < kId3HeaderBytes)
        return -1;
    if (!syncSafe(bytes + 6, &body))
        return 0;
    const int64_t size = kId3HeaderBytes + body + ((bytes[5] & kFlagFooter) ? kId3HeaderBytes : 0);
    return size <= length ? int32_t(size) : -1;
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
    const int32_t end = size - ((bytes[5] & kFlagFooter) ? kId3HeaderBytes : 0);
    int32_t at = kId3HeaderBytes;
    if (bytes[5] & kFlagExtendedHeader) {
        if (end - at < 4)
            return;
        int64_t extended = bigEndian32(bytes + at) + 4;
        if (version == 4 && !syncSafe(bytes + at, &extended))
            return;
        if (extended > end - at)
            return;
        at += int32_t(extended);
    }
    while (end - at >= kId3HeaderBytes && bytes[at] != 0) {
        const std::string id(reinterpret_cast<const char*>(bytes + at), 4);
        int64_t frameSize = bigEndian32(bytes + at + 4);
        if (version == 4 && !syncSafe(bytes + at + 4, &frameSize))
            return;
        at += kId3HeaderBytes;
        if (frameSize > end - at)
            return;
        const uint8_t* body = bytes + at;
        const int32_t bodyLength = int32_t(frameSize);
        at += bodyLength;
        if (bodyLength < 1 || (id[0] != 'T' && id != "COMM"))
            continue;
        const int encoding = body[0];
        int32_t used = 0;
        if (id == "COMM") {
            // Language, then a short description before the text.
            if (bodyLength < 4)
                continue;
            decodeText(encoding, body + 4, bodyLength - 4, &used);
            int32_t textUsed = 0;
            fields.push_back({id, decodeText(encoding, body + 4 + used, bodyLength - 4 - used, &textUsed)});
        } else {
            fields.push_back({id, decodeText(encoding, body + 1, bodyLength - 1, &used)});
        }
    }
}

}  // namespace id3
