// The strings tables of localized resources: "key" = "value"; lines with C
// comments, read from UTF-16 files.
#pragma once

#include <string>
#include <string_view>

namespace ioskit {

class PropertyListValue;

// UTF-16 file bytes to UTF-8 text. A byte-order mark gives the order and is
// dropped; without one the bytes are big-endian. False for an odd byte count
// or an unpaired surrogate.
bool utf16BytesToUtf8(std::string_view bytes, std::string& text);

// Reads a strings table into a dictionary of strings. Keys and values are
// quoted strings (escapes \n \t \r \" \\ \Uxxxx and octal \ooo) or bare words
// of letters, digits and _$+/:.-; an entry without "= value" maps the key to
// itself; a repeated key keeps its last value. False, with the line, on a
// syntax error.
bool readStringsTable(std::string_view text, PropertyListValue& table, std::string& error);

}  // namespace ioskit
