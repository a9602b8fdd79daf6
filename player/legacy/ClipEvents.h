// Clip events: the event bits of clip-action records and the tests over
// them, and the number readers legacy clip content uses for its texts.
#pragma once

#include <cstdint>

// Event bits of a clip-action record that name an event by themselves (load,
// enter frame, unload, key down and up, and the construct and init events).
constexpr uint32_t kClipEventSelfBits = 0x40307;
// The bits that an event outside kClipEventSelfBits must not carry.
constexpr uint32_t kClipEventExclusiveBits = 0x3BFCF8;
// Single events, as the file's event flags number them (bit n is the
// event of index n).
constexpr uint32_t kClipEventLoad = 0x1;
constexpr uint32_t kClipEventEnterFrame = 0x2;
constexpr uint32_t kClipEventKeyDown = 0x40;
constexpr uint32_t kClipEventKeyUp = 0x80;
constexpr uint32_t kClipEventData = 0x100;
constexpr uint32_t kClipEventInitialize = 0x200;
constexpr uint32_t kClipEventKeyPress = 0x20000;
constexpr uint32_t kClipEventConstruct = 0x40000;
constexpr int32_t kClipEventLastBit = 21;

// n for the flag 1 << n with n in 0..21, else -1.
int32_t clipEventBitIndex(uint32_t flag);
// Whether a record handling `mask` hears `event`.
bool clipEventMatches(uint32_t mask, uint32_t event);
inline void addClipEventBits(uint32_t& mask, uint32_t bits) { mask |= bits; }

// After an optional sign: "0x" or "0X".
bool hasHexPrefix(const char* text);
// After an optional sign: "0" followed only by octal digits.
bool isOctalText(const char* text);
// The leading digits of `text` in `radix` (2..36) as a double, after blanks
// and a sign; NaN without a digit or for another radix. Not the int32
// reader of legacy/NumberParsing.h: this one neither wraps nor saturates.
double parseRadixNumber(const char* text, int32_t radix);
