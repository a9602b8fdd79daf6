// The group table: every block of the Unicode 5.0 block list, with the
// blocks the fallback lists treat as one script or kind of symbol sharing
// a group and every other block (or set of related blocks) a group of its
// own; code points outside every block fall in group 95, except in the
// ideographic plane, which is all group 96.
#include "text/engine/layout/CharacterGroups.h"

#include <algorithm>
#include <iterator>

namespace {

// Entries of the first code point of a run (low 21 bits) and its group (bits
// 21-31), sorted; every code point belongs to the last entry at or before it.
constexpr uint32_t entry(uint32_t start, uint32_t group) { return start | (group << 21); }

const uint32_t kGroups[] = {
    entry(0x0000, 0),  // Basic Latin
    entry(0x0080, 0),  // Latin-1 Sup.
    entry(0x0100, 0),  // Latin Extended-A, Latin Extended-B, IPA Extensions, Spacing Modifier Letters, Combining D…
    entry(0x0370, 1),  // Greek and Coptic
    entry(0x0400, 2),  // Cyrillic
    entry(0x0500, 3),  // Cyrillic Sup.
    entry(0x0530, 4),  // Armenian
    entry(0x0590, 5),  // Hebrew
    entry(0x0600, 6),  // Arabic
    entry(0x0700, 7),  // Syriac
    entry(0x0750, 6),  // Arabic Sup.
    entry(0x0780, 8),  // Thaana
    entry(0x07C0, 9),  // NKo
    entry(0x0800, 95),  // unassigned
    entry(0x0900, 10),  // Devanagari
    entry(0x0980, 11),  // Bengali
    entry(0x0A00, 12),  // Gurmukhi
    entry(0x0A80, 13),  // Gujarati
    entry(0x0B00, 14),  // Oriya
    entry(0x0B80, 15),  // Tamil
    entry(0x0C00, 16),  // Telugu
    entry(0x0C80, 17),  // Kannada
    entry(0x0D00, 18),  // Malayalam
    entry(0x0D80, 19),  // Sinhala
    entry(0x0E00, 20),  // Thai
    entry(0x0E80, 21),  // Lao
    entry(0x0F00, 22),  // Tibetan
    entry(0x1000, 23),  // Myanmar
    entry(0x10A0, 24),  // Georgian
    entry(0x1100, 25),  // Hangul Jamo
    entry(0x1200, 26),  // Ethiopic
    entry(0x1380, 27),  // Ethiopic Sup.
    entry(0x13A0, 28),  // Cherokee
    entry(0x1400, 29),  // Unified Canadian Aboriginal Syllabics
    entry(0x1680, 30),  // Ogham
    entry(0x16A0, 31),  // Runic
    entry(0x1700, 32),  // Tagalog
    entry(0x1720, 33),  // Hanunoo
    entry(0x1740, 34),  // Buhid
    entry(0x1760, 35),  // Tagbanwa
    entry(0x1780, 36),  // Khmer
    entry(0x1800, 37),  // Mongolian
    entry(0x18B0, 95),  // unassigned
    entry(0x1900, 38),  // Limbu
    entry(0x1950, 39),  // Tai Le
    entry(0x1980, 40),  // New Tai Lue
    entry(0x19E0, 41),  // Khmer Symbols
    entry(0x1A00, 42),  // Buginese
    entry(0x1A20, 95),  // unassigned
    entry(0x1B00, 43),  // Balinese
    entry(0x1B80, 95),  // unassigned
    entry(0x1D00, 0),  // Phonetic Extensions, Phonetic Extensions Sup., Combining Diacritical Marks Sup., Latin Ex…
    entry(0x1F00, 1),  // Greek Extended
    entry(0x2000, 44),  // General Punctuation
    entry(0x2070, 45),  // Superscripts and Subscripts
    entry(0x20A0, 74),  // Currency Symbols
    entry(0x20D0, 46),  // Combining Diacritical Marks for Symbols
    entry(0x2100, 45),  // Letterlike Symbols
    entry(0x2150, 75),  // Number Forms
    entry(0x2190, 46),  // Arrows
    entry(0x2200, 47),  // Math. Operators
    entry(0x2300, 46),  // Misc. Technical, Control Pictures
    entry(0x2440, 48),  // Optical Character Recognition
    entry(0x2460, 60),  // Enclosed Alphanumerics
    entry(0x2500, 46),  // Box Drawing, Block Elements, Geometric Shapes, Misc. Symbols, Dingbats
    entry(0x27C0, 47),  // Misc. Math. Symbols-A
    entry(0x27F0, 46),  // Sup.al Arrows-A, Braille Patterns, Sup.al Arrows-B
    entry(0x2980, 47),  // Misc. Math. Symbols-B, Sup.al Math. Operators
    entry(0x2B00, 46),  // Misc. Symbols and Arrows
    entry(0x2C00, 49),  // Glagolitic
    entry(0x2C60, 0),  // Latin Extended-C
    entry(0x2C80, 50),  // Coptic
    entry(0x2D00, 24),  // Georgian Sup.
    entry(0x2D30, 51),  // Tifinagh
    entry(0x2D80, 26),  // Ethiopic Extended
    entry(0x2DE0, 95),  // unassigned
    entry(0x2E00, 44),  // Sup.al Punctuation
    entry(0x2E80, 52),  // CJK Radicals Sup.
    entry(0x2F00, 53),  // Kangxi Radicals
    entry(0x2FE0, 95),  // unassigned
    entry(0x2FF0, 54),  // Ideographic Description Characters
    entry(0x3000, 55),  // CJK Symbols and Punctuation
    entry(0x3040, 56),  // Hiragana, Katakana
    entry(0x3100, 57),  // Bopomofo
    entry(0x3130, 25),  // Hangul Compatibility Jamo
    entry(0x3190, 58),  // Kanbun
    entry(0x31A0, 57),  // Bopomofo Extended
    entry(0x31C0, 59),  // CJK Strokes
    entry(0x31F0, 56),  // Katakana Phonetic Extensions
    entry(0x3200, 60),  // Enclosed CJK Letters and Months
    entry(0x3300, 62),  // CJK Compatibility
    entry(0x3400, 61),  // CJK Unified Ideographs Extension A
    entry(0x4DC0, 63),  // Yijing Hexagram Symbols
    entry(0x4E00, 61),  // CJK Unified Ideographs
    entry(0xA000, 64),  // Yi Syllables, Yi Radicals
    entry(0xA4D0, 95),  // unassigned
    entry(0xA700, 65),  // Modifier Tone Letters
    entry(0xA720, 0),  // Latin Extended-D
    entry(0xA800, 66),  // Syloti Nagri
    entry(0xA830, 95),  // unassigned
    entry(0xA840, 67),  // Phags-pa
    entry(0xA880, 95),  // unassigned
    entry(0xAC00, 25),  // Hangul Syllables
    entry(0xD7B0, 95),  // unassigned
    entry(0xD800, 68),  // High Surrogates, High Private Use Surrogates, Low Surrogates
    entry(0xE000, 69),  // Private Use Area
    entry(0xF900, 61),  // CJK Compatibility Ideographs
    entry(0xFB00, 0),  // Alphabetic Presentation Forms
    entry(0xFB13, 4),  // Alphabetic Presentation Forms
    entry(0xFB1D, 5),  // Alphabetic Presentation Forms
    entry(0xFB50, 6),  // Arabic Presentation Forms-A
    entry(0xFE00, 70),  // Variation Selectors
    entry(0xFE10, 71),  // Vertical Forms
    entry(0xFE20, 0),  // Combining Half Marks
    entry(0xFE30, 55),  // CJK Compatibility Forms
    entry(0xFE50, 72),  // Small Form Variants
    entry(0xFE70, 6),  // Arabic Presentation Forms-B
    entry(0xFF00, 55),  // Halfwidth and Fullwidth Forms
    entry(0xFFA0, 25),  // Halfwidth and Fullwidth Forms
    entry(0xFFE0, 55),  // Halfwidth and Fullwidth Forms
    entry(0xFFF0, 73),  // Specials
    entry(0x10000, 76),  // Linear B Syllabary, Linear B Ideograms
    entry(0x10100, 77),  // Aegean Numbers
    entry(0x10140, 78),  // Ancient Greek Numbers
    entry(0x10190, 95),  // unassigned
    entry(0x10300, 79),  // Old Italic
    entry(0x10330, 80),  // Gothic
    entry(0x10350, 95),  // unassigned
    entry(0x10380, 81),  // Ugaritic
    entry(0x103A0, 82),  // Old Persian
    entry(0x103E0, 95),  // unassigned
    entry(0x10400, 83),  // Deseret
    entry(0x10450, 84),  // Shavian
    entry(0x10480, 85),  // Osmanya
    entry(0x104B0, 95),  // unassigned
    entry(0x10800, 86),  // Cypriot Syllabary
    entry(0x10840, 95),  // unassigned
    entry(0x10900, 87),  // Phoenician
    entry(0x10920, 95),  // unassigned
    entry(0x10A00, 88),  // Kharoshthi
    entry(0x10A60, 95),  // unassigned
    entry(0x12000, 89),  // Cuneiform, Cuneiform Numbers and Punctuation
    entry(0x12480, 95),  // unassigned
    entry(0x1D000, 90),  // Byzantine Musical Symbols
    entry(0x1D100, 91),  // Musical Symbols, Ancient Greek Musical Notation
    entry(0x1D250, 95),  // unassigned
    entry(0x1D300, 92),  // Tai Xuan Jing Symbols
    entry(0x1D360, 93),  // Counting Rod Numerals
    entry(0x1D380, 95),  // unassigned
    entry(0x1D400, 94),  // Math. Alphanumeric Symbols
    entry(0x1D800, 95),  // unassigned
    entry(0x20000, 96),  // CJK Unified Ideographs Extension B and the rest of its plane
    entry(0x30000, 95),  // unassigned, Tags, unassigned
    entry(0xE0100, 70),  // Variation Selectors Sup.
    entry(0xE01F0, 95),  // unassigned
    entry(0xF0000, 69),  // Sup.ary Private Use Area-A, Sup.ary Private Use Area-B
};

}  // namespace

uint32_t characterGroup(uint32_t codePoint) {
    if (codePoint < 0x100)  // ASCII and Latin-1, the common case
        return 0;
    if (codePoint > 0x10FFFF)
        return kCharacterGroupOther;
    const uint32_t* after = std::upper_bound(std::begin(kGroups), std::end(kGroups), codePoint,
                                             [](uint32_t c, uint32_t e) { return c < (e & 0x1FFFFF); });
    return *(after - 1) >> 21;
}
