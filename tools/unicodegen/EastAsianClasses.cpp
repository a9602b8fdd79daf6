#include "EastAsianClasses.h"

#include <cstddef>

namespace {

// The classes follow the character classes of Japanese line composition;
// the justifier's pair table gives each its spacing.
enum EastAsianClass : uint32_t {
    kTab = 1,
    kSeparator = 2,
    kOpeningBracket = 5,
    kFullwidthOpeningBracket = 6,
    kOpeningQuote = 7,
    kClosingBracket = 8,
    kFullwidthClosingBracket = 9,
    kClosingQuote = 10,
    kIdeographicComma = 11,
    kFullwidthComma = 12,
    kIdeographicFullStop = 13,
    kFullwidthFullStop = 14,
    kMiddleDot = 15,
    kInseparable = 17,
    kColon = 18,
    kHyphen = 19,
    kDividingPunctuation = 20,
    kPrefixedAbbreviation = 21,
    kPostfixedAbbreviation = 22,
    kIdeographicSpace = 24,
    kSmallKana = 25,
    kProlongedSoundMark = 26,
    kIterationMark = 27,
    kIdeograph = 28,
    kKana = 29,
    kFullwidthWestern = 31,
    kMark = 32,
    kControl = 33,
    kWesternLetter = 36,
    kWesternOther = 37,
    kWesternSpace = 38,
};

// tools/unicodegen's numbering of the properties read here.
enum : uint32_t {
    kCc = 9, kCf = 10, kMc = 25, kMe = 26, kMn = 27, kZl = 57, kZp = 58, kZs = 59,
};
enum : uint32_t {
    kLbOp = 0, kLbCl = 1, kLbNs = 4, kLbEx = 5, kLbPr = 8, kLbPo = 9, kLbId = 12, kLbIn = 13, kLbB2 = 17,
    kLbBk = 27, kLbCr = 28, kLbLf = 29, kLbNl = 30,
};
constexpr uint32_t kWidthFull = 1, kWidthWide = 5;

bool isLetterOrDigit(uint32_t gc) { return (gc >= 17 && gc <= 21) || (gc >= 33 && gc <= 35); }
bool isKana(uint32_t c) { return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF); }

struct Fixed {
    uint32_t c, cls;
};
// Punctuation whose class its properties do not tell apart.
constexpr Fixed kFixed[] = {
    {0x2010, kHyphen},          {0x2014, kInseparable},          {0x2018, kOpeningQuote},
    {0x2019, kClosingQuote},    {0x201C, kOpeningQuote},         {0x201D, kClosingQuote},
    {0x2025, kInseparable},     {0x2026, kInseparable},          {0x3001, kIdeographicComma},
    {0x3002, kIdeographicFullStop}, {0x3005, kIterationMark},    {0x303B, kIterationMark},
    {0x309D, kIterationMark},   {0x309E, kIterationMark},        {0x30FB, kMiddleDot},
    {0x30FC, kProlongedSoundMark}, {0x30FD, kIterationMark},     {0x30FE, kIterationMark},
    {0xFE11, kIdeographicComma}, {0xFE12, kIdeographicFullStop}, {0xFE13, kColon},
    {0xFE14, kColon},           {0xFE50, kIdeographicComma},     {0xFE52, kIdeographicFullStop},
    {0xFF0C, kFullwidthComma},  {0xFF0E, kFullwidthFullStop},    {0xFF1A, kColon},
    {0xFF1B, kColon},
};

uint32_t classOf(uint32_t c, uint32_t gc, uint32_t lb, uint32_t width) {
    if (c == 0x09)
        return kTab;
    if (lb == kLbBk || lb == kLbCr || lb == kLbLf || lb == kLbNl || gc == kZl || gc == kZp)
        return kSeparator;
    for (const Fixed& f : kFixed)
        if (f.c == c)
            return f.cls;
    if (gc == kMn || gc == kMe || gc == kMc)
        return kMark;
    if (gc == kCc || gc == kCf)
        return kControl;
    bool wide = width == kWidthFull || width == kWidthWide;
    if (gc == kZs)
        return wide ? kIdeographicSpace : kWesternSpace;
    if (!wide)
        return isLetterOrDigit(gc) ? kWesternLetter : kWesternOther;
    switch (lb) {
    case kLbOp: return width == kWidthFull ? kFullwidthOpeningBracket : kOpeningBracket;
    case kLbCl: return width == kWidthFull ? kFullwidthClosingBracket : kClosingBracket;
    case kLbEx: return kDividingPunctuation;
    case kLbPr: return kPrefixedAbbreviation;
    case kLbPo: return kPostfixedAbbreviation;
    case kLbNs: return isKana(c) ? kSmallKana : kHyphen;
    case kLbIn: case kLbB2: return kInseparable;
    default: break;
    }
    if (width == kWidthFull && isLetterOrDigit(gc))
        return kFullwidthWestern;
    if (lb == kLbId)
        return isKana(c) ? kKana : kIdeograph;
    return 0;  // no entry: the justifier's default class
}

}  // namespace

std::vector<uint32_t> eastAsianClasses(const std::vector<uint32_t>& category, const std::vector<uint32_t>& lineBreak,
                                       const std::vector<uint32_t>& width) {
    std::vector<uint32_t> values(category.size(), 0);
    for (size_t c = 0; c < values.size(); ++c) {
        uint32_t cls = classOf(uint32_t(c), category[c], lineBreak[c], width[c]);
        if (!cls)
            continue;
        // The vertical presentation forms stand for their horizontal
        // originals only when set vertically.
        bool verticalForm = (c >= 0xFE10 && c <= 0xFE19) || (c >= 0xFE30 && c <= 0xFE4F);
        values[c] = (cls << 2) | 2u | (verticalForm ? 0u : 1u);
    }
    return values;
}
