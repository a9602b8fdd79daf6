// The player's text encodings around UTF-8: byte-order marks, conversion of
// the encodings the player reads into UTF-8, and the version-dependent
// conversions of legacy text (content of SWF version 5 and earlier keeps its
// 8-bit text in the system code page, later content in UTF-8).
//
// Every text returned is new (systemMalloc; free with systemFree).
#pragma once

#include <cstdint>

// Source encodings of convertStringEncoding (also what detectByteOrderMark
// answers).
enum TextEncodingKind : int {
    kEncodingUTF8 = 0,
    kEncodingUTF16BigEndian = 1,
    kEncodingUTF16LittleEndian = 2,
    kEncodingWindowsLatin1 = 3,
    kEncodingMacRoman = 4,
    kEncodingWindowsLatin1Table = 5,
    // Mac Roman, or Windows Latin-1 when the flag is set.
    kEncodingSystemCodePage = 6,
};

// 1 for FE FF, 2 for FF FE, 0 for EF BB BF at the start of a NUL-terminated
// text; 6 for anything else, null or "".
int detectByteOrderMark(const char* bytes);
// The text, in the kind's encoding, as UTF-8. UTF-16 texts end with a 0
// unit. A null text, an empty one or an unknown kind gives "".
char* convertStringEncoding(const char* text, int kind, bool flag);
// No byte of 128 or more; null counts as ASCII.
bool isAsciiText(const char* text);
// Null gives null; before version 6 a copy, else convertStringEncoding.
char* convertForSwfVersion(const char* text, int swfVersion, int kind, bool flag);
// Null gives null; from version 6 a copy, else the text in the system code
// page.
char* systemTextForSwfVersion(const char* text, int swfVersion, bool flag);
// ASCII text: a copy. Version 6 and later with the code-page flag: read as
// system code page text. Otherwise a copy. Never null.
char* legacyTextToUTF8(const char* text, int swfVersion, bool codePageFlag);
// UTF-16 (1200) or UTF-16 big-endian (1201).
bool isUnicodeCodePage(int32_t codePage);
// A copy of NUL-terminated units, byte-swapped for code page 1201.
char16_t* copyUTF16ForCodePage(const char16_t* units, int32_t codePage);
