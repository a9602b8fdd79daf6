// The player's conversions between UTF-8 bytes and UTF-16 units.
//
// Decoding never fails: a byte 80..BF met where a character starts stands
// for itself (U+0080..U+00BF, as the player always read stray bytes), and a
// malformed sequence (overlong, encoded surrogate, beyond U+10FFFF, a 5- or
// 6-byte form, a missing trail byte) becomes one U+FFFD. A missing trail
// byte is not swallowed: it starts the next character. A sequence cut by
// the end of the input ends the text.
//
// Encoding writes every unpaired surrogate as U+FFFD.
#pragma once

#include <cstdint>

// 1 for 00..BF, 2 for C0..DF, 3 for E0..EF, 4 for F0..F7, 5 for F8..FB, 6
// for FC..FF.
int utf8SequenceLength(uint8_t leadByte);

// Decodes `count` bytes into at most `capacity` units and returns the units
// written. A sequence cut by the end of the input ends the conversion with a
// NUL written (and counted) after the units. When the units do not fit, the
// whole output is discarded: the first unit becomes NUL and the result is 0.
// With no output, counts the units needed, or gives 0 when the input ends
// in a cut sequence.
int32_t utf8ToUtf16Buffer(const uint8_t* bytes, int32_t count, char16_t* out, int32_t capacity);

// Encodes `count` units into at most `capacity` bytes (no NUL) and returns
// the bytes written; when they do not fit, the first byte becomes NUL and
// the result is 0. With no output, an upper bound of the bytes needed (3
// for every unit from U+0800 on).
int32_t utf16ToUtf8Buffer(const char16_t* units, int32_t count, uint8_t* out, int32_t capacity);

// One code point into [out, end): a high surrogate `unit` followed by a low
// surrogate `next` gives their combined code point (4 bytes); an unpaired
// surrogate or a value of 0x110000 or more gives U+FFFD. Returns the bytes
// written, 0 when they do not fit.
int encodeCodePointUTF8(uint32_t unit, uint32_t next, uint8_t* out, const uint8_t* end);

// A new NUL-terminated UTF-16 text (systemMalloc) of a NUL-terminated UTF-8
// text; null when a non-empty text yields no unit.
char16_t* utf8ToUtf16(const char* text);
// A new NUL-terminated UTF-8 text (systemMalloc) of NUL-terminated UTF-16
// units, byte-swapped first when `swapBytes` (big-endian input); a null or
// empty text gives "".
char* utf16ToUtf8(const char16_t* units, bool swapBytes);
