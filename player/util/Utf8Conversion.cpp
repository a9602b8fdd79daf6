#include "player/util/Utf8Conversion.h"

#include <cstring>

#include "memory/SystemMalloc.h"
#include "player/util/ImplementationLimit.h"
#include "player/util/WideString.h"

using TXgc::systemFree;
using TXgc::systemMalloc;

namespace {

constexpr char16_t kReplacement = 0xFFFD;
// Units that the decoder leaves unused before it moves a result into an
// allocation of its own size.
constexpr int32_t kSlackBeforeShrinking = 128;

bool isTrailByte(uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

bool isHighSurrogate(uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// One decoded character: its code point (U+FFFD when malformed) and the
// bytes it took, or a cut sequence.
struct DecodedCharacter {
    uint32_t codePoint;
    int32_t length;
    bool cut;
};

DecodedCharacter decodeCharacter(const uint8_t* bytes, int32_t available) {
    const uint8_t lead = bytes[0];
    const int length = utf8SequenceLength(lead);
    if (length == 1)
        return {lead, 1, false};
    int present = 1;
    while (present < length && present < available && isTrailByte(bytes[present]))
        present++;
    if (present < length) {
        // Every byte left was a trail byte: the input ends inside the
        // sequence. Otherwise a byte that is no trail byte starts the next
        // character.
        if (present == available)
            return {0, present, true};
        return {kReplacement, present, false};
    }
    // Only the shortest forms of 2 to 4 bytes are characters.
    static constexpr uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (length > 4)
        return {kReplacement, length, false};
    uint32_t value = lead & (0x7F >> length);
    for (int i = 1; i < length; i++)
        value = value << 6 | (bytes[i] & 0x3F);
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return {kReplacement, length, false};
    return {value, length, false};
}

// An output that cannot hold the text is given up whole: its first unit
// becomes NUL and nothing counts as written.
int32_t discardOutput(char16_t* out, int32_t capacity) {
    if (capacity > 0)
        out[0] = 0;
    return 0;
}

int encodedLength(uint32_t codePoint) {
    return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
}

}  // namespace

int utf8SequenceLength(uint8_t leadByte) {
    if (leadByte < 0xC0)
        return 1;
    if (leadByte < 0xE0)
        return 2;
    if (leadByte < 0xF0)
        return 3;
    if (leadByte < 0xF8)
        return 4;
    return leadByte < 0xFC ? 5 : 6;
}

int32_t utf8ToUtf16Buffer(const uint8_t* bytes, int32_t count, char16_t* out, int32_t capacity) {
    int32_t position = 0;
    int32_t written = 0;
    while (position < count) {
        // Bytes below C0 stand for themselves.
        if (bytes[position] < 0xC0) {
            if (out != nullptr) {
                if (written >= capacity)
                    return discardOutput(out, capacity);
                out[written] = bytes[position];
            }
            written++;
            position++;
            continue;
        }
        const DecodedCharacter character = decodeCharacter(bytes + position, count - position);
        if (character.cut) {
            if (out == nullptr)
                return 0;
            if (written < capacity) {
                out[written] = 0;
                return written + 1;
            }
            return discardOutput(out, capacity);
        }
        position += character.length;
        const int32_t units = character.codePoint > 0xFFFF ? 2 : 1;
        if (out == nullptr) {
            written += units;
            continue;
        }
        if (written + units > capacity)
            return discardOutput(out, capacity);
        if (units == 1) {
            out[written++] = char16_t(character.codePoint);
        } else {
            const uint32_t offset = character.codePoint - 0x10000;
            out[written++] = char16_t(0xD800 + (offset >> 10));
            out[written++] = char16_t(0xDC00 + (offset & 0x3FF));
        }
    }
    return written;
}

int encodeCodePointUTF8(uint32_t unit, uint32_t next, uint8_t* out, const uint8_t* end) {
    uint32_t codePoint = unit;
    if (isHighSurrogate(unit) && isLowSurrogate(next))
        codePoint = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
    else if (isHighSurrogate(unit) || isLowSurrogate(unit) || unit >= 0x110000)
        codePoint = kReplacement;
    const int length = encodedLength(codePoint);
    if (end - out < length)
        return 0;
    switch (length) {
        case 1:
            out[0] = uint8_t(codePoint);
            break;
        case 2:
            out[0] = uint8_t(0xC0 | codePoint >> 6);
            out[1] = uint8_t(0x80 | (codePoint & 0x3F));
            break;
        case 3:
            out[0] = uint8_t(0xE0 | codePoint >> 12);
            out[1] = uint8_t(0x80 | (codePoint >> 6 & 0x3F));
            out[2] = uint8_t(0x80 | (codePoint & 0x3F));
            break;
        default:
            out[0] = uint8_t(0xF0 | codePoint >> 18);
            out[1] = uint8_t(0x80 | (codePoint >> 12 & 0x3F));
            out[2] = uint8_t(0x80 | (codePoint >> 6 & 0x3F));
            out[3] = uint8_t(0x80 | (codePoint & 0x3F));
            break;
    }
    return length;
}

int32_t utf16ToUtf8Buffer(const char16_t* units, int32_t count, uint8_t* out, int32_t capacity) {
    if (out == nullptr) {
        int64_t bound = 0;
        for (int32_t i = 0; i < count; i++)
            bound += units[i] < 0x80 ? 1 : units[i] < 0x800 ? 2 : 3;
        if (bound > INT32_MAX)
            abortImplementationLimit();
        return int32_t(bound);
    }
    const uint8_t* end = out + (capacity > 0 ? capacity : 0);
    int32_t written = 0;
    for (int32_t i = 0; i < count; i++) {
        // Most text is ASCII: one byte, nothing to combine.
        if (units[i] < 0x80 && out + written < end) {
            out[written++] = uint8_t(units[i]);
            continue;
        }
        const uint32_t next = i + 1 < count ? units[i + 1] : 0;
        const int length = encodeCodePointUTF8(units[i], next, out + written, end);
        if (length == 0) {
            if (capacity > 0)
                out[0] = 0;
            return 0;
        }
        if (length == 4)
            i++;
        written += length;
    }
    return written;
}

char16_t* utf8ToUtf16(const char* text) {
    const size_t byteCount = strlen(text);
    if (byteCount >= size_t(INT32_MAX) / sizeof(char16_t))
        abortImplementationLimit();
    const int32_t count = int32_t(byteCount);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    char16_t* units = static_cast<char16_t*>(systemMalloc((size_t(count) + 1) * sizeof(char16_t)));
    // Most texts are ASCII: copied as they are up to the first lead byte.
    int32_t plain = 0;
    while (plain < count && bytes[plain] < 0xC0) {
        units[plain] = bytes[plain];
        plain++;
    }
    int32_t length = plain;
    if (plain < count) {
        const int32_t converted =
            utf8ToUtf16Buffer(bytes + plain, count - plain, units + plain, count - plain);
        length += converted;
        // A cut sequence ends the text with a NUL that the count includes.
        if (converted > 0 && units[length - 1] == 0)
            length--;
    }
    units[length] = 0;
    if (length == 0 && count > 0) {
        systemFree(units);
        return nullptr;
    }
    if (count - length > kSlackBeforeShrinking) {
        char16_t* exact = static_cast<char16_t*>(systemMalloc((size_t(length) + 1) * sizeof(char16_t)));
        memcpy(exact, units, (size_t(length) + 1) * sizeof(char16_t));
        systemFree(units);
        units = exact;
    }
    return units;
}

char* utf16ToUtf8(const char16_t* units, bool swapBytes) {
    const int32_t count = units != nullptr ? wideStrLen(units) : 0;
    char16_t* swapped = nullptr;
    if (count > 0 && swapBytes) {
        swapped = static_cast<char16_t*>(systemMalloc(size_t(count) * sizeof(char16_t)));
        memcpy(swapped, units, size_t(count) * sizeof(char16_t));
        wideSwapBytes(swapped, count);
        units = swapped;
    }
    // Converted into room for the worst case, then moved into an exact
    // allocation when much of it stayed unused: cheaper than a counting
    // pass over the units.
    if (int64_t(count) * 3 >= INT32_MAX)
        abortImplementationLimit();
    const int32_t capacity = count * 3;
    char* text = static_cast<char*>(systemMalloc(size_t(capacity) + 1));
    const int32_t length = utf16ToUtf8Buffer(units, count, reinterpret_cast<uint8_t*>(text), capacity);
    text[length] = 0;
    if (capacity - length > kSlackBeforeShrinking) {
        char* exact = static_cast<char*>(systemMalloc(size_t(length) + 1));
        memcpy(exact, text, size_t(length) + 1);
        systemFree(text);
        text = exact;
    }
    systemFree(swapped);
    return text;
}
