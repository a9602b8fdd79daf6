// Conversions between UTF-16 text and the bytes of a code page, named by
// its Windows code-page number as content and the player's character-set
// table name them (1252, 932, 65001 ...). The system's converter (iconv)
// does the work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace PlatformCodePage {

// The two UTF-16 code pages: little and big endian.
constexpr int32_t kUtf16LittleEndian = 1200;
constexpr int32_t kUtf16BigEndian = 1201;

// The bytes of `units` in `codePage`; false (and `bytes` empty) when the
// code page is unknown or a character has no bytes in it.
bool fromUtf16(int32_t codePage, const char16_t* units, size_t count, std::string& bytes);
// The text of `bytes` read in `codePage`; false (and `units` empty) when
// the code page is unknown or the bytes are no text of it.
bool toUtf16(int32_t codePage, const char* bytes, size_t length, std::u16string& units);

}  // namespace PlatformCodePage
