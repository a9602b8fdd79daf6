// The system's code pages: conversions between UTF-8, UTF-16 and the 8-bit
// encodings the player reads (Windows Latin-1 and Mac Roman, the system's own
// code page). Mac Roman goes through iconv; Windows Latin-1 through its own
// table.
//
// Kinds name the source encodings of the player's text conversions: 3 and 5
// Windows Latin-1, 4 Mac Roman, 6 the system code page (Windows Latin-1 when
// the flag is set). Every text returned is new, NUL-terminated and comes from
// TXgc::systemMalloc; the caller frees it with TXgc::systemFree.
#pragma once

#include <cstdint>

// The Windows code page of the system encoding: always Mac Roman here.
int systemCodePage();

// The system's legacy encodings that write some characters in two bytes,
// by their script numbers; every other encoding is single-byte.
enum LegacyEncoding : int {
    kLegacySingleByte = 0,
    kLegacyJapanese = 1,
    kLegacyTraditionalChinese = 2,
    kLegacyKorean = 3,
    kLegacySimplifiedChinese = 25,
};
// The legacy encoding of a code page (Windows or Mac numbering).
LegacyEncoding legacyEncodingOfCodePage(int codePage);
// The byte starts a two-byte character of the encoding.
bool isLeadByteOf(LegacyEncoding encoding, uint8_t byte);
// The same for the system's encoding, asked once.
bool isSystemCodePageMultiByte();
bool isDoubleByteLeadByte(uint8_t byte);

// UTF-8 to the system's 8-bit text: "" for none or "", ASCII copied, anything
// else through utf8ToSingleByte with kind 6.
char* utf8ToSystemString(const char* utf8, bool latin1);
// UTF-8 to one byte per character. Windows Latin-1 (the flag, or kind 3 or 5):
// characters without a byte become "?". Mac Roman: "" when any character has
// no byte or the text is not UTF-8.
char* utf8ToSingleByte(const char* utf8, int kind, bool latin1);
// 8-bit text to UTF-16: Windows Latin-1 with the flag or for kind 3 or 5, Mac
// Roman otherwise. An empty text (length 0) for none or when decoding fails.
uint16_t* systemToUtf16(const char* text, int32_t* length, int kind, bool latin1);
// 8-bit text to UTF-8: ASCII copied, anything else through systemToUtf16.
char* systemToUtf8(const char* text, int kind, bool latin1);
// The player's 8-bit conversion to UTF-8 by kind (3 to 6); "" for none and
// for any other kind.
char* toUtf8ByKind(const char* text, int kind, bool latin1);
