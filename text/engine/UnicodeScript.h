// unicodeScript: the script code of a character, 7 bits, from the text
// engine's character database (layout/UnicodeProperties.h); Common,
// Inherited and unassigned characters answer kUnicodeScriptCommon.
#pragma once

#include <cstdint>

enum UnicodeScriptCode : uint8_t {
    kUnicodeScriptCommon = 0,
    kUnicodeScriptHan = 24,
    kUnicodeScriptHiragana = 27,
    kUnicodeScriptKatakana = 30,
};

uint8_t unicodeScript(uint32_t code);
