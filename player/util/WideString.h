// NUL-terminated UTF-16 texts: the counterparts of the C library's string
// functions, and case mapping in place.
#pragma once

#include <cstdint>

int32_t wideStrLen(const char16_t* text);
// A new copy (systemMalloc); null in, null out.
char16_t* wideStrCopy(const char16_t* text);
// The difference of the first units that differ; 0 when equal.
int wideStrCmp(const char16_t* a, const char16_t* b);
// The same over at most count units; 0 for count 0.
int wideStrNCmp(const char16_t* a, const char16_t* b, int32_t count);
// The same after the Unicode lower-case mapping of each unit.
int wideStrNCmpNoCase(const char16_t* a, const char16_t* b, int32_t count);
// Swaps the two bytes of each of `count` units (big-endian text).
void wideSwapBytes(char16_t* units, int32_t count);
// Every unit through the Unicode case mapping.
void wideToUpperCaseInPlace(char16_t* text);
void wideToLowerCaseInPlace(char16_t* text);
