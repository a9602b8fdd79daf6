#include "text/engine/layout/CharacterGroups.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr uint32_t kOther = kCharacterGroupOther;

// Entries of the first code point of a run (low 21 bits) and its group (bits
// 21-31), sorted; every code point belongs to the last entry at or before it.
constexpr uint32_t entry(uint32_t start, uint32_t group) { return start | (group << 21); }

const uint32_t kGroups[] = {
    entry(0x0000, 0),      // Basic Latin to combining diacritical marks
    entry(0x0370, 1),      // Greek and Coptic
    entry(0x0400, 2),      // Cyrillic and its supplement
    entry(0x0530, 3),      // Armenian
    entry(0x0590, 5),      // Hebrew
    entry(0x0600, 6),      // Arabic
    entry(0x0700, kOther), // Syriac
    entry(0x0750, 6),      // Arabic supplement
    entry(0x0780, kOther),
    entry(0x0E00, 20),     // Thai
    entry(0x0E80, 21),     // Lao
    entry(0x0F00, kOther),
    entry(0x1D00, 0),      // phonetic extensions, Latin extended additional
    entry(0x1F00, 1),      // Greek extended
    entry(0x2000, 44),     // general punctuation
    entry(0x2070, 45),     // superscripts and subscripts
    entry(0x20A0, kOther), // currency symbols
    entry(0x20D0, 46),     // combining marks for symbols
    entry(0x2100, 45),     // letterlike symbols
    entry(0x2150, kOther), // number forms
    entry(0x2190, 46),     // arrows
    entry(0x2200, 47),     // mathematical operators
    entry(0x2300, 46),     // technical, control pictures
    entry(0x2440, 48),     // OCR
    entry(0x2460, 60),     // enclosed alphanumerics
    entry(0x2500, 46),     // box drawing to dingbats
    entry(0x27C0, 47),     // mathematical symbols A
    entry(0x27F0, 46),     // arrows A, braille, arrows B
    entry(0x2980, 47),     // mathematical symbols B, operators
    entry(0x2B00, 46),     // symbols and arrows
    entry(0x2C00, kOther),
    entry(0x2C60, 0),      // Latin extended C
    entry(0x2C80, kOther),
    entry(0x2E00, 44),     // supplemental punctuation
    entry(0x2E80, 52),     // CJK radicals supplement
    entry(0x2F00, 53),     // Kangxi radicals
    entry(0x2FE0, kOther),
    entry(0x3000, 55),     // CJK symbols and punctuation
    entry(0x3040, 56),     // Hiragana, Katakana
    entry(0x3100, 57),     // Bopomofo
    entry(0x3130, kOther), // Hangul compatibility jamo
    entry(0x3190, 58),     // Kanbun
    entry(0x31A0, 57),     // Bopomofo extended
    entry(0x31C0, kOther), // CJK strokes
    entry(0x31F0, 56),     // Katakana phonetic extensions
    entry(0x3200, 60),     // enclosed CJK letters and months
    entry(0x3300, kOther), // CJK compatibility
    entry(0x3400, 61),     // CJK extension A
    entry(0x4DC0, kOther), // Yijing hexagrams
    entry(0x4E00, 61),     // CJK unified ideographs
    entry(0xA000, kOther),
    entry(0xA720, 0),      // Latin extended D
    entry(0xA800, kOther),
    entry(0xF900, 61),     // CJK compatibility ideographs
    entry(0xFB00, 0),      // Latin ligatures
    entry(0xFB13, kOther), // Armenian ligatures
    entry(0xFB1D, 5),      // Hebrew presentation forms
    entry(0xFB50, 6),      // Arabic presentation forms A
    entry(0xFE00, kOther), // variation selectors, vertical forms
    entry(0xFE20, 0),      // combining half marks
    entry(0xFE30, 55),     // CJK compatibility forms
    entry(0xFE50, kOther), // small forms
    entry(0xFE70, 6),      // Arabic presentation forms B
    entry(0xFF00, 55),     // half- and full-width forms
    entry(0xFFA0, kOther), // half-width Hangul
    entry(0xFFE0, 55),     // full-width signs
    entry(0xFFF0, kOther), // specials
    entry(0x10000, kOther),
    entry(0x20000, 96),    // CJK extension B and above
    entry(0x30000, kOther),
};

}  // namespace

uint32_t characterGroup(uint32_t codePoint) {
    const uint32_t* after = std::upper_bound(std::begin(kGroups), std::end(kGroups), codePoint,
                                             [](uint32_t c, uint32_t e) { return c < (e & 0x1FFFFF); });
    return after == std::begin(kGroups) ? kOther : *(after - 1) >> 21;
}
