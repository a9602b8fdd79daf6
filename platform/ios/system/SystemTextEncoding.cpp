#include "platform/ios/system/SystemTextEncoding.h"

#include <errno.h>
#include <iconv.h>

#include <cstring>

#include "memory/SystemMalloc.h"

namespace {

constexpr int kMacRomanCodePage = 10000;

// Windows-1252's characters at 0x80..0x9F. The five bytes it leaves undefined
// stand for the code points of the same value.
constexpr uint16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool usesLatin1(int kind, bool latin1) {
    return latin1 || kind == 3 || kind == 5;
}

bool isAscii(const char* text) {
    for (const unsigned char* byte = reinterpret_cast<const unsigned char*>(text); *byte != 0; ++byte) {
        if (*byte >= 0x80)
            return false;
    }
    return true;
}

char* copyText(const char* text, size_t length) {
    char* copy = static_cast<char*>(TXgc::systemMalloc(length + 1));
    std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

char* emptyText() {
    return copyText("", 0);
}

uint16_t* emptyUnits(int32_t* length) {
    uint16_t* units = static_cast<uint16_t*>(TXgc::systemMalloc(sizeof(uint16_t)));
    units[0] = 0;
    if (length != nullptr)
        *length = 0;
    return units;
}

// Runs iconv over the whole input into a buffer of `capacity` bytes (from
// systemMalloc, NUL-terminated by `terminatorBytes` zero bytes). Null when the
// input has a character the target lacks, is malformed or does not fit.
char* convertWithIconv(const char* to, const char* from, const char* input, size_t inputBytes,
                       size_t capacity, size_t terminatorBytes, size_t* outputBytes) {
    iconv_t converter = iconv_open(to, from);
    if (converter == iconv_t(-1))
        return nullptr;
    char* output = static_cast<char*>(TXgc::systemMalloc(capacity + terminatorBytes));
    char* in = const_cast<char*>(input);
    size_t inLeft = inputBytes;
    char* out = output;
    size_t outLeft = capacity;
    const bool converted = iconv(converter, &in, &inLeft, &out, &outLeft) != size_t(-1) &&
                           iconv(converter, nullptr, nullptr, &out, &outLeft) != size_t(-1);
    iconv_close(converter);
    if (!converted) {
        TXgc::systemFree(output);
        return nullptr;
    }
    std::memset(out, 0, terminatorBytes);
    *outputBytes = size_t(out - output);
    return output;
}

size_t utf8Length(uint32_t codePoint) {
    return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : 3;
}

// Code points below 0x10000 only: single-byte code pages decode to nothing else.
char* putUtf8(char* out, uint32_t codePoint) {
    if (codePoint < 0x80) {
        *out++ = char(codePoint);
    } else if (codePoint < 0x800) {
        *out++ = char(0xC0 | (codePoint >> 6));
        *out++ = char(0x80 | (codePoint & 0x3F));
    } else {
        *out++ = char(0xE0 | (codePoint >> 12));
        *out++ = char(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = char(0x80 | (codePoint & 0x3F));
    }
    return out;
}

int sequenceLength(unsigned char lead) {
    if (lead < 0xC0)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF8)
        return 4;
    return lead < 0xFC ? 5 : 6;
}

// Windows Latin-1: bytes below 0xC1 are copied as they are; C2 and C3 lead
// Latin-1 characters; any other sequence becomes its Windows-1252 byte or "?".
// A sequence cut by the end of the text ends it.
char* utf8ToLatin1(const char* utf8) {
    const unsigned char* in = reinterpret_cast<const unsigned char*>(utf8);
    char* result = static_cast<char*>(TXgc::systemMalloc(std::strlen(utf8) + 1));
    char* out = result;
    while (*in != 0) {
        const unsigned char lead = *in;
        if (lead < 0xC1) {
            *out++ = char(lead);
            ++in;
            continue;
        }
        const int length = sequenceLength(lead);
        uint32_t codePoint = lead & (0x7Fu >> length);
        int taken = 1;
        while (taken < length && in[taken] != 0) {
            codePoint = (codePoint << 6) | (in[taken] & 0x3F);
            ++taken;
        }
        if (taken < length)
            break;
        in += length;
        if (lead == 0xC2 || lead == 0xC3) {
            *out++ = char(codePoint);
            continue;
        }
        char byte = '?';
        for (int index = 0; index < 32; ++index) {
            if (kWindows1252High[index] == codePoint)
                byte = char(0x80 + index);
        }
        *out++ = byte;
    }
    *out = 0;
    return result;
}

uint16_t latin1Unit(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
}

}  // namespace

int systemCodePage() {
    return kMacRomanCodePage;
}

LegacyEncoding legacyEncodingOfCodePage(int codePage) {
    switch (codePage) {
        case 932:
        case 10001:
            return kLegacyJapanese;
        case 950:
        case 10002:
            return kLegacyTraditionalChinese;
        case 949:
        case 10003:
            return kLegacyKorean;
        case 936:
        case 10008:
            return kLegacySimplifiedChinese;
        default:
            return kLegacySingleByte;
    }
}

bool isLeadByteOf(LegacyEncoding encoding, uint8_t byte) {
    switch (encoding) {
        case kLegacyJapanese:
            return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        case kLegacyTraditionalChinese:
            return byte >= 0xA1 && byte <= 0xF9;
        case kLegacyKorean:
        case kLegacySimplifiedChinese:
            return byte >= 0xA1 && byte <= 0xFE;
        default:
            return false;
    }
}

namespace {

LegacyEncoding systemLegacyEncoding() {
    static const LegacyEncoding encoding = legacyEncodingOfCodePage(systemCodePage());
    return encoding;
}

}  // namespace

bool isSystemCodePageMultiByte() {
    return systemLegacyEncoding() != kLegacySingleByte;
}

bool isDoubleByteLeadByte(uint8_t byte) {
    return isLeadByteOf(systemLegacyEncoding(), byte);
}

char* utf8ToSystemString(const char* utf8, bool latin1) {
    if (utf8 == nullptr || *utf8 == 0)
        return emptyText();
    if (isAscii(utf8))
        return copyText(utf8, std::strlen(utf8));
    return utf8ToSingleByte(utf8, 6, latin1);
}

char* utf8ToSingleByte(const char* utf8, int kind, bool latin1) {
    if (utf8 == nullptr)
        return emptyText();
    if (usesLatin1(kind, latin1))
        return utf8ToLatin1(utf8);
    const size_t length = std::strlen(utf8);
    size_t written = 0;
    // Every character takes at least one byte of UTF-8 and gives one byte.
    char* result = convertWithIconv("MACINTOSH", "UTF-8", utf8, length, length, 1, &written);
    return result != nullptr ? result : emptyText();
}

uint16_t* systemToUtf16(const char* text, int32_t* length, int kind, bool latin1) {
    if (text == nullptr)
        return emptyUnits(length);
    const size_t bytes = std::strlen(text);
    if (usesLatin1(kind, latin1)) {
        uint16_t* units = static_cast<uint16_t*>(TXgc::systemMalloc((bytes + 1) * sizeof(uint16_t)));
        for (size_t index = 0; index < bytes; ++index)
            units[index] = latin1Unit(static_cast<unsigned char>(text[index]));
        units[bytes] = 0;
        if (length != nullptr)
            *length = int32_t(bytes);
        return units;
    }
    size_t written = 0;
    char* units = convertWithIconv("UTF-16LE", "MACINTOSH", text, bytes, bytes * sizeof(uint16_t),
                                   sizeof(uint16_t), &written);
    if (units == nullptr)
        return emptyUnits(length);
    if (length != nullptr)
        *length = int32_t(written / sizeof(uint16_t));
    return reinterpret_cast<uint16_t*>(units);
}

char* systemToUtf8(const char* text, int kind, bool latin1) {
    if (text == nullptr)
        return emptyText();
    if (isAscii(text))
        return copyText(text, std::strlen(text));
    int32_t count = 0;
    uint16_t* units = systemToUtf16(text, &count, kind, latin1);
    size_t bytes = 0;
    for (int32_t index = 0; index < count; ++index)
        bytes += utf8Length(units[index]);
    char* result = static_cast<char*>(TXgc::systemMalloc(bytes + 1));
    char* out = result;
    for (int32_t index = 0; index < count; ++index)
        out = putUtf8(out, units[index]);
    *out = 0;
    TXgc::systemFree(units);
    return result;
}

char* toUtf8ByKind(const char* text, int kind, bool latin1) {
    switch (kind) {
        case 3:
            return systemToUtf8(text, 3, latin1);
        case 4:
        case 5:
            return systemToUtf8(text, kind, false);
        case 6:
            return systemToUtf8(text, 6, latin1);
        default:
            return emptyText();
    }
}
