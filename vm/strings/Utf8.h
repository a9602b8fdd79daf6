// Conversion between the VM's UTF-16 code units and UTF-8 bytes, on plain
// buffers. Nothing allocates; every converter can be asked for the size it
// needs first (no output buffer) and then run into a buffer of exactly that
// size.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Nerith {

// The two halves of a UTF-16 surrogate pair, and the bytes that continue a
// UTF-8 sequence.
constexpr bool isHighSurrogate(uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool isLowSurrogate(uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
constexpr bool isUtf8Continuation(uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// Bytes written, or with no output the bytes needed; -1 when the output is
// too small. A surrogate that is not half of a pair becomes U+FFFD on its
// own, so every other unit of the text survives.
int64_t utf16ToUtf8(const char16_t* units, size_t unitCount, uint8_t* out, size_t capacity);

// Units written, or with no output the units needed; -1 when the output is too
// small. Malformed input gives -1 in strict mode; in lenient mode each byte
// that does not start a valid sequence stands for itself (its Latin-1 reading).
// Code points above U+FFFF become surrogate pairs.
int64_t utf8ToUtf16(const uint8_t* bytes, size_t byteCount, char16_t* out, size_t capacity, bool strict);

// Decodes one sequence of at most `available` bytes: its length (1 to 6) with
// the code point, or 0 when the bytes are not a valid, shortest-form sequence.
// Sequences of 4 to 6 bytes are accepted only with allowLong.
int utf8DecodeOne(const uint8_t* bytes, size_t available, uint32_t& codePoint, bool allowLong);

// Encodes a code point below 2^31 into 1 to 6 bytes; 0 for larger values.
constexpr int kUtf8MaxSequenceLength = 6;
int utf8EncodeOne(uint32_t codePoint, uint8_t out[kUtf8MaxSequenceLength]);

}  // namespace Nerith
