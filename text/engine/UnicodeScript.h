// unicodeScript: the script code of a character, 7 bits, from the text
// engine's character database (layout/UnicodeProperties.h); Common,
// Inherited and unassigned characters answer kScriptCommon.
#pragma once

#include <cstdint>

enum UnicodeScriptCode : uint8_t {
    kScriptCommon = 0,
    kScriptHan = 24,
    kScriptHiragana = 27,
    kScriptKatakana = 30,
};

uint8_t unicodeScript(uint32_t code);
