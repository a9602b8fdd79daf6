// unicodeScript: the script code of a character, 7 bits. Only the scripts
// the glyph renderer asks about are told apart yet; every other character
// answers kScriptCommon.
#pragma once

#include <cstdint>

enum UnicodeScriptCode : uint8_t {
    kScriptCommon = 0,
    kScriptHan = 24,
    kScriptHiragana = 27,
    kScriptKatakana = 30,
};

uint8_t unicodeScript(uint32_t code);
