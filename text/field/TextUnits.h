// A field's units as 8-bit text: up to SWF 5 the legacy packing (a unit of
// 256 or more as its high byte, then its low byte), from SWF 6 UTF-8, a
// surrogate pair read as one character.
#pragma once

#include <cstdint>

class ZarvoString;

// Appends one unit (with `next` when they form a surrogate pair); true when
// `next` was written with it.
bool appendTextUnit(ZarvoString& out, uint16_t unit, uint16_t next, int swfVersion);
