// The C-string helpers the player uses instead of the C library's: copies
// with the player's allocator (systemMalloc; free with systemFree), ASCII
// case-insensitive comparison, prefix tests and search. Texts are plain
// NUL-terminated bytes; "no case" always means ASCII letters only.
#pragma once

#include <cstdint>

class ZarvoString;
namespace Nerith {
class String;
}

// ---- Copies (new strings from systemMalloc; null in, null out) ----
char* playerStrDup(const char* text);
// Exactly `count` bytes (NULs included) and a terminating NUL.
char* playerStrNDup(const char* text, int32_t count);
// The UTF-8 text of a VM string.
char* vmStringToUTF8Dup(Nerith::String* string);
// a followed by b; null when either is null.
char* playerStrConcat(const char* a, const char* b);

// ---- Search ----
// The first occurrence of the byte; null when absent (the NUL never matches).
const char* playerStrChr(const char* text, char byte);
// Its index, -1 when absent.
int32_t playerStrIndexOf(const char* text, char byte);
// The last occurrence within the string's text; null when absent or empty.
const char* playerStrRChr(const ZarvoString& string, char byte);
// The first occurrence of part; the text itself for a null or empty part.
const char* playerStrStr(const char* text, const char* part);

// ---- Prefixes: the position just after the prefix, or null ----
// Null for a null argument; an empty prefix gives the text.
const char* playerSkipPrefix(const char* text, const char* prefix);
const char* playerSkipPrefixNoCase(const char* text, const char* prefix);
// A UTF-16 text against an 8-bit prefix, unit by byte.
const char16_t* playerSkipPrefix16(const char16_t* text, const char* prefix);
const char16_t* playerSkipPrefixNoCase16(const char16_t* text, const char* prefix);

// ---- Comparison (a null text reads as "") ----
// The difference of the first pair of bytes that differ after lower-casing.
int playerStrCmpNoCase(const char* a, const char* b);
// The same over at most count bytes; 0 for count 0.
int playerStrNCmpNoCase(const char* a, const char* b, int32_t count);
// Both non-null and equal ignoring case.
bool playerStrEqualNoCase(const char* a, const char* b);
// Both non-null and equal: mode 1 byte for byte, every other mode ignoring
// case.
bool playerStrEqualCase(const char* a, const char* b, int mode);
// ZarvoString::toInt over UTF-16 units.
int32_t playerToInt16(const char16_t* text);
// Rotate left by 4, then xor the upper-cased byte: equal texts that differ
// only in case hash alike.
uint32_t playerStrHashNoCase(const char* text);
