// Where a line of a text field may break between two UTF-16 units. Latin,
// Greek, Cyrillic and the other narrow scripts break at spaces and hyphens;
// wide characters (CJK and the like) break anywhere except before closing
// marks, after opening marks and inside a number with its currency or unit
// sign.
#pragma once

#include <cstdint>

// c >= U+0500, outside U+0530..U+05FF and U+1E00..U+22FF.
bool isWideCharacter(uint16_t c);
bool isSpaceOrHyphen(uint16_t c);

// The wide rule: between two narrow characters at a space or a hyphen on
// either side; else by the tables of marks.
bool canBreakBetweenWide(uint16_t before, uint16_t after);
// The rule of content whose font has no language code: after a space or a
// hyphen only. (The system code page is never double-byte here, so the
// double-byte sets of that rule never apply.)
bool canBreakBetweenLegacy(uint16_t before, uint16_t after);
// With a language code, the narrow rule for two narrow characters and the
// wide rule otherwise; language code 0 takes the legacy rule.
bool canBreakBetween(uint16_t before, uint16_t after, int languageCode);
// The wrapper's test: between two narrow characters when the first is a
// space or a hyphen or the second a space; else the wide rule.
bool isLineBreakOpportunity(uint16_t before, uint16_t after);
