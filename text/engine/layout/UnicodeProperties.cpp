#include "text/engine/layout/UnicodeProperties.h"

#include <algorithm>

namespace {

uint32_t rangeValue(const UnicodeRangeTable& table, uint32_t c) { return charPropertyValue(table, c); }

bool isHangulSyllable(uint32_t c) { return c >= 0xAC00 && c <= 0xD7A3; }
bool isLvSyllable(uint32_t c) { return isHangulSyllable(c) && (c - 0xAC00) % 28 == 0; }

const UnicodeCasePair* casePair(uint32_t c) {
    const UnicodeCasePair* end = kCasePairs + kCasePairCount;
    const UnicodeCasePair* found = std::lower_bound(
        kCasePairs, end, c, [](const UnicodeCasePair& pair, uint32_t key) { return pair.codePoint < key; });
    return found != end && found->codePoint == c ? found : nullptr;
}

// A special casing of c, the Turkic one first under Turkic casing.
const UnicodeSpecialCase* specialCase(uint32_t c, bool turkic, bool upper) {
    const UnicodeSpecialCase* plain = nullptr;
    for (size_t i = 0; i < kSpecialCaseCount; ++i) {
        const UnicodeSpecialCase& special = kSpecialCases[i];
        if (special.codePoint != c)
            continue;
        if (special.turkic) {
            if (turkic)
                return &special;
        } else if (!plain) {
            plain = &special;
        }
    }
    (void)upper;
    return plain;
}

int32_t composePair(uint32_t a, uint32_t b) {
    const UnicodeComposition* end = kCompositions + kCompositionCount;
    const UnicodeComposition* found =
        std::lower_bound(kCompositions, end, std::make_pair(a, b), [](const UnicodeComposition& c, auto key) {
            return c.first < key.first || (c.first == key.first && c.second < key.second);
        });
    return found != end && found->first == a && found->second == b ? int32_t(found->composed) : -1;
}

int32_t composeHangul(const uint32_t* cp, size_t count) {
    if (count == 2 && isLvSyllable(cp[0]) && cp[1] > 0x11A7 && cp[1] <= 0x11C2)
        return int32_t(cp[0] + cp[1] - 0x11A7);
    if ((count == 2 || count == 3) && cp[0] >= 0x1100 && cp[0] <= 0x1112 && cp[1] >= 0x1161 && cp[1] <= 0x1175) {
        uint32_t syllable = 0xAC00 + ((cp[0] - 0x1100) * 21 + (cp[1] - 0x1161)) * 28;
        if (count == 2)
            return int32_t(syllable);
        if (cp[2] > 0x11A7 && cp[2] <= 0x11C2)
            return int32_t(syllable + cp[2] - 0x11A7);
    }
    return -1;
}

// Classes 0 to 26 of the pair table (OP … CB); the others are resolved by
// the algorithm before a pair is looked up.
const uint8_t kPairTable[27][27] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 0, 2, 2, 0, 0, 0, 0, 2, 2, 1, 1, 1, 1, 2, 2, 1, 1, 0, 2, 0, 1, 1, 1, 1, 1, 1},
    {0, 0, 2, 2, 2, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 2, 0, 2, 2, 2, 2, 2, 2},
    {2, 0, 2, 2, 2, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 2, 0, 2, 2, 2, 2, 2, 2},
    {1, 0, 2, 2, 2, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 0, 2, 0, 1, 1, 1, 1, 1, 1},
    {1, 0, 2, 2, 2, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 0, 2, 0, 1, 1, 1, 1, 1, 1},
    {1, 0, 2, 2, 2, 0, 0, 0, 1, 1, 2, 1, 1, 1, 2, 2, 1, 1, 0, 2, 0, 1, 1, 1, 1, 1, 1},
    {1, 0, 2, 2, 2, 0, 0, 0, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1, 0, 2, 0, 1, 1, 1, 1, 1, 1},
    {2, 0, 2, 2, 2, 0, 0, 0, 1, 1, 2, 2, 2, 1, 2, 2, 1, 1, 0, 2, 0, 2, 2, 2, 2, 2, 1},
    {2, 0, 2, 2, 2, 0, 0, 0, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1, 0, 2, 0, 1, 1, 1, 1, 1, 1},
    {1, 0, 2, 2, 2, 0, 0, 0, 2, 2, 2, 2, 1, 2, 2, 2, 1, 1, 0, 2, 0, 1, 1, 1, 1, 1, 1},
    {1, 0, 2, 2, 2, 0, 0, 0, 1, 1, 2, 2, 1, 2, 2, 2, 1, 1, 0, 2, 0, 1, 1, 1, 1, 1, 1},
    {1, 0, 2, 2, 2, 0, 0, 0, 1, 2, 1, 1, 1, 2, 2, 2, 1, 1, 0, 2, 0, 1, 1, 1, 1, 1, 1},
    {1, 0, 2, 2, 2, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1, 0, 2, 0, 1, 1, 1, 1, 1, 1},
    {1, 0, 2, 1, 2, 0, 0, 0, 1, 1, 2, 1, 1, 1, 2, 2, 1, 1, 0, 2, 0, 1, 1, 1, 1, 1, 1},
    {1, 0, 2, 1, 2, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 0, 2, 0, 1, 1, 1, 1, 1, 1},
    {2, 0, 2, 2, 2, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 2, 0, 2, 2, 2, 2, 2, 1},
    {1, 0, 2, 2, 2, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 1, 0, 0, 2, 0, 1, 1, 1, 1, 1, 1},
    {1, 3, 1, 1, 1, 3, 3, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 3, 1, 1, 1, 1, 1, 1},
    {1, 0, 2, 2, 2, 0, 0, 0, 1, 1, 2, 2, 1, 2, 2, 2, 1, 1, 0, 2, 0, 1, 1, 1, 1, 1, 1},
    {2, 0, 2, 2, 2, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 2, 0, 2, 2, 2, 2, 2, 2},
    {1, 0, 2, 2, 2, 0, 0, 0, 1, 2, 1, 1, 1, 2, 2, 2, 1, 1, 0, 2, 0, 1, 1, 1, 2, 2, 1},
    {1, 0, 2, 2, 2, 0, 0, 0, 1, 2, 1, 1, 1, 2, 2, 2, 1, 1, 0, 2, 0, 1, 1, 1, 1, 2, 1},
    {1, 0, 2, 2, 2, 0, 0, 0, 1, 2, 1, 1, 1, 2, 2, 2, 1, 1, 0, 2, 0, 2, 2, 2, 2, 1, 1},
    {1, 0, 2, 2, 2, 0, 0, 0, 1, 2, 1, 1, 1, 2, 2, 2, 1, 1, 0, 2, 0, 1, 1, 1, 2, 2, 1},
    {1, 0, 2, 2, 2, 0, 0, 0, 1, 2, 1, 1, 1, 2, 2, 2, 1, 1, 0, 2, 0, 1, 1, 1, 1, 2, 1},
    {1, 0, 2, 2, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 2, 0, 1, 1, 1, 1, 1, 1},
};

enum : uint32_t { kCM = 19, kWJ = 20, kAL = 11, kBK = 27, kCR = 28, kLF = 29, kNL = 30, kSP = 31 };

uint32_t breakClass(const CharClassSource* source, size_t position) {
    uint32_t c = source->classAt(source, position);
    return c >= 32 ? kAL : c;  // AI, SA, SG and XX count as AL
}

constexpr uint8_t X = 18, Y = 19, M = 0x80;
const uint8_t kClusterStates[18][13] = {
    {0, 0, 2, 3, X, X, 6, X, X, X, 0, X, X},
    {X, 1, X, X, X, X, X, X, X, X, 1, X, X},
    {0, 2, 2, X, X, X, X, X, X, X, 2, X, X},
    {0, 3, X, 3, M | 14, X, 6, X, X, X, 3, M | 15, X},
    {X, 4, X, X, X, X, X, X, X, X, 4, X, X},
    {X, 5, X, X, X, X, X, X, X, X, 5, X, X},
    {0, 6, X, 3, X, M | 16, 6, X, X, X, 6, M | 17, X},
    {X, 7, X, X, X, X, X, X, X, X, 7, X, X},
    {X, X, X, X, X, X, X, X, X, 9, X, X, X},
    {X, X, X, X, X, X, X, X, X, X, X, X, X},
    {X, 1, X, X, X, X, X, X, X, X, 10, X, X},
    {X, 11, X, X, X, X, X, X, X, X, 11, X, X},
    {X, X, X, X, X, X, X, X, X, X, X, X, X},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
    {Y, 14, Y, 3, Y, Y, Y, Y, Y, Y, 14, Y, Y},
    {Y, 15, Y, 3, Y, Y, Y, Y, Y, Y, 15, Y, Y},
    {Y, 16, Y, Y, Y, Y, 6, Y, Y, Y, 16, Y, Y},
    {Y, 17, Y, Y, Y, Y, 6, Y, Y, Y, 17, Y, Y},
};

}  // namespace

uint32_t lookupCharProperty(const uint32_t* table, uint32_t asciiCount, uint32_t latin1Count, size_t totalCount,
                            uint32_t c) {
    size_t low, high;
    if (c < 128) {
        low = 0;
        high = asciiCount;
    } else if (c < 256) {
        low = asciiCount ? asciiCount - 1 : 0;
        high = latin1Count;
    } else {
        low = latin1Count ? latin1Count - 1 : 0;
        high = totalCount;
    }
    // The last entry in [low, high) that starts at or before c.
    const uint32_t* after = std::upper_bound(table + low, table + high, c,
                                             [](uint32_t key, uint32_t entry) { return key < (entry & 0x1FFFFF); });
    if (after == table + low)
        return 0;
    return *(after - 1);
}

uint32_t charPropertyValue(const UnicodeRangeTable& table, uint32_t c) {
    if (c < 0x10000 && table.blockIndex)
        return table.blockValues[64 * uint32_t(table.blockIndex[c >> 6]) + (c & 63)];
    return lookupCharProperty(table.entries, table.asciiCount, table.latin1Count, table.totalCount, c) >> 21;
}

uint32_t generalCategory(uint32_t c) { return rangeValue(kGeneralCategory, c); }
bool isNonspacingMark(uint32_t c) { return generalCategory(c) == 27; }

uint32_t graphemeClusterBreak(uint32_t c) {
    uint32_t value = rangeValue(kGraphemeBreak, c);
    if (value == 8 && isHangulSyllable(c) && !isLvSyllable(c))
        return 9;
    return value;
}

uint32_t scriptCode(uint32_t c) { return rangeValue(kScript, c); }

uint32_t lineBreakClass(uint32_t c) {
    uint32_t value = rangeValue(kLineBreak, c);
    if (value == 21 && isHangulSyllable(c) && !isLvSyllable(c))
        return 22;
    return value;
}

uint32_t wordBreakClass(uint32_t c) { return rangeValue(kWordBreak, c); }
uint32_t bidiClass(uint32_t c) { return rangeValue(kBidiClass, c); }
uint32_t eastAsianWidth(uint32_t c) { return rangeValue(kEastAsianWidth, c); }
uint32_t joiningType(uint32_t c) { return rangeValue(kJoiningType, c); }
bool isWhiteSpaceChar(uint32_t c) { return rangeValue(kWhiteSpace, c) & 1; }
bool isIgnorableChar(uint32_t c) { return rangeValue(kIgnorable, c) == 1; }
bool isVariationSelectorChar(uint32_t c) { return (rangeValue(kIgnorable, c) & 2) != 0; }

uint32_t mirrorChar(uint32_t c) {
    // Every mirrored character is an Other Neutral (unicodegen checks it):
    // letters at odd levels skip the search.
    if (bidiClass(c) != 12)
        return c;
    const UnicodeMirror* end = kMirrors + kMirrorCount;
    const UnicodeMirror* found = std::lower_bound(
        kMirrors, end, c, [](const UnicodeMirror& mirror, uint32_t key) { return mirror.codePoint < key; });
    return found != end && found->codePoint == c ? found->mirror : c;
}

int toUpperFull(uint32_t c, uint32_t* out, bool turkic) {
    if (const UnicodeSpecialCase* special = specialCase(c, turkic, true)) {
        std::copy(special->upper, special->upper + special->upperCount, out);
        return special->upperCount;
    }
    const UnicodeCasePair* pair = casePair(c);
    out[0] = pair ? pair->upper : c;
    return 1;
}

int toLowerFull(uint32_t c, uint32_t* out, bool turkic) {
    if (const UnicodeSpecialCase* special = specialCase(c, turkic, false)) {
        std::copy(special->lower, special->lower + special->lowerCount, out);
        return special->lowerCount;
    }
    const UnicodeCasePair* pair = casePair(c);
    out[0] = pair ? pair->lower : c;
    return 1;
}

int32_t composeSequence(const uint32_t* codePoints, size_t count) {
    if (count >= 2) {
        int32_t composed = int32_t(codePoints[0]);
        size_t i = 1;
        for (; i < count && composed >= 0; ++i)
            composed = composePair(uint32_t(composed), codePoints[i]);
        if (composed >= 0)
            return composed;
    }
    return composeHangul(codePoints, count);
}

int32_t nextCodePoint(const uint16_t* units, size_t* index, size_t count) {
    if (*index >= count)
        return -1;
    uint32_t unit = units[(*index)++];
    if (unit < 0xD800 || unit > 0xDFFF)
        return int32_t(unit);
    if (unit <= 0xDBFF && *index < count && units[*index] >= 0xDC00 && units[*index] <= 0xDFFF)
        return int32_t(0x10000 + ((unit - 0xD800) << 10) + (units[(*index)++] - 0xDC00));
    while (*index < count && units[*index] >= 0xDC00 && units[*index] <= 0xDFFF)
        ++*index;
    return -2;
}

size_t nextLineBreak(size_t start, size_t count, const CharClassSource* source, int32_t* kind) {
    *kind = kLineBreakMandatory;
    if (start >= count)
        return count;
    uint32_t first = breakClass(source, start);
    bool afterSpaces = false;
    uint32_t previous = first;
    if (first == kSP) {
        afterSpaces = true;
        previous = kWJ;
    } else if (first == kBK || first == kLF || first == kNL) {
        return start + 1;
    }
    if (count - start == 1)
        return count;
    for (size_t i = start + 1; i < count; ++i) {
        uint32_t current = breakClass(source, i);
        if (previous == kCR)
            return current == kLF ? i + 1 : i;
        if (current == kCR) {
            previous = kCR;
            continue;
        }
        if (current == kSP) {
            afterSpaces = true;
            if (i + 1 == count)
                return count;
            continue;
        }
        if (current == kBK || current == kLF || current == kNL)
            return i + 1;
        uint32_t rule = previous < 27 && current < 27 ? kPairTable[previous][current] : 0;
        bool breaks = rule == 1 || (rule == 2 && afterSpaces) || (rule == 3 && !afterSpaces);
        if (breaks) {
            *kind = kLineBreakOpportunity;
            return i;
        }
        if (current == kCM && !afterSpaces)
            continue;  // a combining mark takes its base's class
        previous = current;
        afterSpaces = false;
    }
    return count;
}

size_t clusterBoundary(size_t start, size_t count, const CharClassSource* source) {
    uint32_t state = 13;
    size_t remembered = start;
    for (size_t i = start; i < count; ++i) {
        uint32_t characterClass = source->classAt(source, i);
        uint8_t next = characterClass < 13 ? kClusterStates[state][characterClass] : X;
        if (next == X)
            return i;
        if (next == Y)
            return remembered;
        if (next & M) {
            remembered = i;
            next &= 0x7F;
        }
        state = next;
    }
    return state > 13 ? remembered : count;
}
