// The reader of XML property lists, the form the packager writes the info
// dictionary in: a "plist" element (or a bare value) holding dict, array,
// string, integer, real, true, false, date and data elements.
//
// The text must be UTF-8 (a byte-order mark is skipped); binary and UTF-16
// property lists are refused with a message. Containers nest at most
// kMaxPropertyListDepth deep. A dictionary that repeats a key keeps the last
// value.
#pragma once

#include <string>
#include <string_view>

namespace ioskit {

class PropertyListValue;

constexpr int kMaxPropertyListDepth = 256;

// On success stores the value and answers true; otherwise answers false and
// sets `error` to what is wrong and on which line.
bool readXmlPropertyList(std::string_view document, PropertyListValue& value, std::string& error);

}  // namespace ioskit
