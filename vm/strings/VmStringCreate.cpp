// Creation of strings from caller text: 8-bit (Latin-1), UTF-16 and UTF-8.
// Each creator first works out the narrowest width that holds the text, then
// returns a shared string, points at the caller's text (static), or copies.
// An absent text is taken as the empty text.
#include <cstring>

#include "memory/GCBase.h"
#include "vm/strings/SharedStrings.h"
#include "vm/strings/Utf8.h"
#include "vm/strings/VmString.h"
#include "vm/strings/VmStringUnits.h"

namespace Nerith {

using TXgc::GC;

namespace {

bool allBelow128(const uint8_t* bytes, int32_t length) {
    for (int32_t i = 0; i < length; i++) {
        if (bytes[i] >= 128)
            return false;
    }
    return true;
}

String* findShared(const SharedStrings* shared, int32_t length, uint32_t first) {
    return shared != nullptr ? shared->find(length, first) : nullptr;
}

// What a UTF-16 text needs.
struct Utf16Census {
    bool malformed = false;  // an unpaired lead surrogate
    bool wide = false;       // a unit of 256 or more (lone surrogates included)
    bool pairs = false;      // a surrogate pair
    bool high8 = false;      // a unit in 128..255
};

Utf16Census takeCensus(const char16_t* units, int32_t length) {
    Utf16Census census;
    for (int32_t i = 0; i < length; i++) {
        const uint32_t unit = units[i];
        if (unit < 128)
            continue;
        if (unit < 256) {
            census.high8 = true;
        } else if (isHighSurrogate(unit)) {
            if (i + 1 < length && isLowSurrogate(units[i + 1])) {
                census.pairs = true;
            } else {
                // The unit after an unpaired lead goes with it.
                census.malformed = true;
                census.wide = true;
            }
            i++;
        } else {
            census.wide = true;
        }
    }
    return census;
}

// What a UTF-8 text decodes to, by the creator's classification of every
// byte. utf8ToUtf16 classifies alike, so its unit count is units().
struct Utf8Census {
    bool malformed = false;
    bool allAscii = true;       // every byte below 128
    int32_t narrowUnits = 0;    // units below 255: ASCII, two-byte forms, bytes taken as is
    int32_t wideUnits = 0;      // units of 255 or more from two- and three-byte forms
    int32_t supplementary = 0;  // four-byte forms (two units each)
    int32_t units() const { return narrowUnits + wideUnits + 2 * supplementary; }
};

Utf8Census takeCensus(const uint8_t* bytes, int32_t length, bool strict) {
    Utf8Census census;
    int32_t i = 0;
    while (i < length) {
        const uint8_t lead = bytes[i];
        if (lead < 0x80) {
            census.narrowUnits++;
            i++;
            continue;
        }
        census.allAscii = false;
        const int32_t left = length - i;
        if (lead >= 0xC0 && lead <= 0xDF) {
            if (left >= 2 && isUtf8Continuation(bytes[i + 1])) {
                const uint32_t value = (lead & 0x1Fu) << 6 | (bytes[i + 1] & 0x3Fu);
                if (value >= 128) {
                    (value < 255 ? census.narrowUnits : census.wideUnits)++;
                    i += 2;
                    continue;
                }
            }
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            if (left >= 3 && isUtf8Continuation(bytes[i + 1]) && isUtf8Continuation(bytes[i + 2]) &&
                ((lead & 0x0F) != 0 || (bytes[i + 1] & 0x20) != 0)) {
                census.wideUnits++;
                i += 3;
                continue;
            }
        } else if (lead >= 0xF0) {
            if (strict && (lead >= 0xF8 || left < 4)) {
                census.malformed = true;
                return census;
            }
            if (left < 4) {
                census.narrowUnits++;
                i++;
                continue;
            }
            if (isUtf8Continuation(bytes[i + 1]) && isUtf8Continuation(bytes[i + 2]) &&
                isUtf8Continuation(bytes[i + 3]) && ((lead & 0x07) != 0 || (bytes[i + 1] & 0x30) != 0)) {
                census.supplementary++;
                i += 4;
                continue;
            }
        }
        // Not a valid sequence: lenient mode reads the byte as Latin-1.
        if (strict) {
            census.malformed = true;
            return census;
        }
        census.narrowUnits++;
        i++;
    }
    return census;
}

// No text reads as empty text; a negative length asks for the length of
// the zero-terminated text.
void measureText(const char*& text, int32_t& length) {
    if (text == nullptr) {
        text = "";
        length = 0;
    } else if (length < 0) {
        length = units::checkedStrlen(text);
    }
}

}  // namespace

String* String::createLatin1(GC* gc, const SharedStrings* shared, const char* text, int32_t length,
                             Width width, bool isStatic) {
    measureText(text, length);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    if (width == kWidth16) {
        String* string = createDynamic(gc, nullptr, length, kWidth16, false);
        units::copy(string->writableUnits(), kWidth16, bytes, kWidth8, size_t(length));
        return string;
    }
    if (String* string = findShared(shared, length, length > 0 ? bytes[0] : 0))
        return string;
    if (isStatic)
        return createStatic(gc, bytes, length, kWidth8, false);
    return createDynamic(gc, bytes, length, kWidth8, allBelow128(bytes, length));
}

String* String::createUTF16(GC* gc, const SharedStrings* shared, const char16_t* text, int32_t length,
                            Width width, bool isStatic, bool strict) {
    if (text == nullptr) {
        text = u"";
        length = 0;
    } else if (length < 0) {
        length = units::checkedLength(text);
    }
    bool wide = width == kWidth16;
    bool sevenBit = false;
    if (!wide) {
        const Utf16Census census = takeCensus(text, length);
        if (strict && census.malformed)
            return nullptr;
        const bool needs16 = census.wide || census.pairs;
        if (width == kWidth8 && needs16)
            return nullptr;
        wide = needs16;
        sevenBit = !needs16 && !census.high8;
    }
    if (wide) {
        if (isStatic)
            return createStatic(gc, text, length, kWidth16, false);
        return createDynamic(gc, text, length, kWidth16, false);
    }
    if (String* string = findShared(shared, length, length > 0 ? text[0] : 0))
        return string;
    String* string = createDynamic(gc, nullptr, length, kWidth8, sevenBit);
    units::copy(string->writableUnits(), kWidth8, text, kWidth16, size_t(length));
    return string;
}

String* String::createUTF8(GC* gc, const SharedStrings* shared, const char* text, int32_t length, Width width,
                           bool isStatic, bool strict) {
    measureText(text, length);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    const Utf8Census census = takeCensus(bytes, length, strict);
    if (census.malformed)
        return nullptr;
    const int32_t count = census.units();
    const bool needs16 = census.wideUnits > 0 || census.supplementary > 0;

    if (width == kWidth16 || (width == kWidthAuto && needs16)) {
        String* string = createDynamic(gc, nullptr, count, kWidth16, false);
        char16_t* target = static_cast<char16_t*>(string->writableUnits());
        const int64_t written = utf8ToUtf16(bytes, size_t(length), target, size_t(count), strict);
        return written == count ? string : nullptr;
    }
    if (needs16)
        return nullptr;
    if (String* string = findShared(shared, count, count > 0 && census.allAscii ? bytes[0] : 128))
        return string;
    if (census.allAscii) {
        if (isStatic)
            return createStatic(gc, bytes, length, kWidth8, true);
        return createDynamic(gc, bytes, length, kWidth8, true);
    }
    String* string = createDynamic(gc, nullptr, count, kWidth8, false);
    uint8_t* target = static_cast<uint8_t*>(string->writableUnits());
    // Only two-byte forms decode here (anything longer needed 16 bits); a
    // byte that starts no valid sequence stands for itself, exactly as the
    // census counted it. Long forms stay refused so that the two agree.
    int32_t i = 0;
    for (int32_t k = 0; k < count && i < length; k++) {
        uint32_t codePoint = bytes[i];
        const int sequence =
            codePoint < 0x80 ? 1 : utf8DecodeOne(bytes + i, size_t(length - i), codePoint, false);
        target[k] = uint8_t(sequence > 0 ? codePoint : bytes[i]);
        i += sequence > 0 ? sequence : 1;
    }
    return string;
}

}  // namespace Nerith
