// Legacy 8-bit text in 16-bit units. Content of SWF version 5 and earlier
// keeps its text in the system code page; the player carries it in 16-bit
// units without decoding it: one unit per byte, a double-byte character's
// lead and trail byte packed into one unit (lead * 256 + trail). The system
// code page here (Mac Roman) has no double-byte characters.
//
// New texts come from TXgc::systemMalloc; free them with TXgc::systemFree.
#pragma once

#include <cstdint>

// `length` bytes from text + start packed into a new NUL-terminated text of
// units.
char16_t* legacyTextToWide(const char* text, int32_t start, int32_t length);
// `count` units from units + start unpacked into a new NUL-terminated 8-bit
// text: a unit of 256 or more gives two bytes (high first), others one.
char* wideToLegacyText(const char16_t* units, int32_t start, int32_t count);
// The number of units before the NUL.
int32_t textWideLength(const char16_t* units);
