#include "text/engine/UnicodeScript.h"

uint8_t unicodeScript(uint32_t code) {
    if ((code >= 0x3041 && code <= 0x309F) || code == 0x1B001 || code == 0x1F200)
        return kScriptHiragana;
    if ((code >= 0x30A1 && code <= 0x30FA) || (code >= 0x30FD && code <= 0x30FF) ||
        (code >= 0x31F0 && code <= 0x31FF) || (code >= 0x32D0 && code <= 0x32FE) ||
        (code >= 0x3300 && code <= 0x3357) || (code >= 0xFF66 && code <= 0xFF6F) ||
        (code >= 0xFF71 && code <= 0xFF9D))
        return kScriptKatakana;
    if ((code >= 0x2E80 && code <= 0x2FDF) || code == 0x3005 || code == 0x3007 ||
        (code >= 0x3021 && code <= 0x3029) || (code >= 0x3038 && code <= 0x303B) ||
        (code >= 0x3400 && code <= 0x4DBF) || (code >= 0x4E00 && code <= 0x9FFF) ||
        (code >= 0xF900 && code <= 0xFAFF) || (code >= 0x20000 && code <= 0x3134F))
        return kScriptHan;
    return kScriptCommon;
}
