#include "net/url/Nameprep.h"

#include <algorithm>
#include <iterator>

#include "net/url/IdnaCodes.h"

namespace idna {

namespace {

// The preparation tables, one entry each.
struct Mapping {
    uint32_t from;
    uint32_t to[4];
    int32_t count;
};
constexpr Mapping kMappings[] = {{0x0041, {0x0061}, 1}};

struct Decomposition {
    uint32_t from;
    uint32_t to[20];
};
constexpr Decomposition kDecompositions[] = {{0x00A0, {0x0020}}};

struct CombiningClass {
    uint32_t codePoint;
    int32_t value;
};
constexpr CombiningClass kCombiningClasses[] = {{0x0300, 230}};

struct Composition {
    uint32_t first;
    uint32_t second;
    uint32_t composite;
};
constexpr Composition kCompositions[] = {{0x0000, 0x003B, 0x037E}};

struct Range {
    uint32_t first;
    uint32_t last;
};
// The second range is empty as given.
constexpr Range kProhibitedRanges[] = {{0x0080, 0x00A0}, {0x0300, 0x00E6}};
constexpr uint32_t kRightToLeft[] = {0x05BE};
constexpr Range kLeftToRight[] = {{0x0041, 0x005A}, {0x0080, 0x00A0}};

constexpr uint32_t kHangulBase = 0xAC00;
constexpr uint32_t kHangulCount = 11172;
constexpr uint32_t kLBase = 0x1100;
constexpr uint32_t kVBase = 0x1161;
constexpr uint32_t kTBase = 0x11A7;
constexpr uint32_t kVCount = 21;
constexpr uint32_t kTCount = 28;
constexpr uint32_t kNCount = kVCount * kTCount;
constexpr int32_t kMaxDepth = 20;

bool inRanges(uint32_t codePoint, const Range* ranges, size_t count) {
    return std::any_of(ranges, ranges + count, [&](const Range& range) {
        return codePoint >= range.first && codePoint <= range.last;
    });
}

bool isRightToLeft(uint32_t codePoint) {
    return std::find(std::begin(kRightToLeft), std::end(kRightToLeft), codePoint) != std::end(kRightToLeft);
}

uint32_t composeTable(uint32_t first, uint32_t second) {
    for (const Composition& entry : kCompositions)
        if (entry.first == first && entry.second == second)
            return entry.composite;
    return 0;
}

}  // namespace

bool isNonLdhAscii(uint32_t c) {
    return c <= 44 || c == '.' || c == '/' || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) ||
           (c >= 123 && c <= 127);
}

int32_t utf16ToCodePoints(const char16_t* units, int32_t count, uint32_t* out, int32_t capacity,
                          int32_t* outCount) {
    int32_t n = 0;
    for (int32_t i = 0; i < count; i++) {
        uint32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= count || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
                return kUnpairedSurrogate;
            c = 0x10000 + (c - 0xD800) * 1024 + (uint32_t(units[++i]) - 0xDC00);
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return kUnpairedSurrogate;
        }
        if (n >= capacity)
            return kTooLong;
        out[n++] = c;
    }
    *outCount = n;
    return kOk;
}

int32_t nameprepMap(const uint32_t* in, int32_t count, uint32_t* out, int32_t capacity, int32_t* outCount) {
    int32_t n = 0;
    for (int32_t i = 0; i < count; i++) {
        const Mapping* mapping = nullptr;
        for (const Mapping& entry : kMappings)
            if (entry.from == in[i])
                mapping = &entry;
        const uint32_t* list = mapping != nullptr ? mapping->to : &in[i];
        const int32_t length = mapping != nullptr ? mapping->count : 1;
        if (length > capacity - n)
            return kTooLong;
        for (int32_t k = 0; k < length; k++)
            out[n++] = list[k];
    }
    if (n == 0)
        return kMappedToNothing;
    *outCount = n;
    return kOk;
}

int32_t combiningClass(uint32_t codePoint) {
    for (const CombiningClass& entry : kCombiningClasses)
        if (entry.codePoint == codePoint)
            return entry.value;
    return 0;
}

void nameprepDecompose(uint32_t codePoint, uint32_t* out, int32_t* count, bool* overflow, int32_t depth) {
    if (depth > kMaxDepth)
        return;
    const auto append = [&](uint32_t value) {
        if (*count >= kMaxDecomposition) {
            *overflow = true;
            return;
        }
        out[(*count)++] = value;
    };
    if (codePoint >= kHangulBase && codePoint < kHangulBase + kHangulCount) {
        const uint32_t index = codePoint - kHangulBase;
        append(kLBase + index / kNCount);
        append(kVBase + (index % kNCount) / kTCount);
        if (index % kTCount != 0)
            append(kTBase + index % kTCount);
        return;
    }
    for (const Decomposition& entry : kDecompositions) {
        if (entry.from != codePoint)
            continue;
        for (int32_t k = 0; k < 20 && entry.to[k] != 0; k++)
            nameprepDecompose(entry.to[k], out, count, overflow, depth + 1);
        return;
    }
    append(codePoint);
}

int32_t nameprepNormalize(const uint32_t* in, int32_t count, uint32_t* out, int32_t* outCount) {
    int32_t n = 0;
    for (int32_t i = 0; i < count; i++) {
        if (in[i] == 0)
            return kZeroCodePoint;
        uint32_t decomposed[kMaxDecomposition];
        int32_t length = 0;
        bool overflow = false;
        nameprepDecompose(in[i], decomposed, &length, &overflow);
        if (overflow)
            return kTooLong;
        for (int32_t k = 0; k < length; k++) {
            if (n >= kMaxPreparedCodePoints)
                return kNormalizedTooLong;
            const uint32_t c = decomposed[k];
            const int32_t cc = combiningClass(c);
            int32_t at = n;
            if (cc != 0) {
                while (at > 0 && combiningClass(out[at - 1]) > cc)
                    at--;
                std::copy_backward(out + at, out + n, out + n + 1);
            }
            out[at] = c;
            n++;
        }
    }
    if (n == 0) {
        out[0] = 0;
        *outCount = 0;
        return kOk;
    }
    int32_t starterAt = 0;
    uint32_t starter = out[0];
    int32_t lastClass = combiningClass(starter) != 0 ? 256 : 0;
    int32_t written = 1;
    for (int32_t i = 1; i < n; i++) {
        const uint32_t c = out[i];
        const int32_t cc = combiningClass(c);
        uint32_t composite = 0;
        if (starter >= kLBase && starter < kLBase + 19 && c >= kVBase && c < kVBase + kVCount)
            composite = kHangulBase + ((starter - kLBase) * kVCount + (c - kVBase)) * kTCount;
        else if (starter >= kHangulBase && starter < kHangulBase + kHangulCount &&
                 (starter - kHangulBase) % kTCount == 0 && c >= kTBase && c <= kTBase + 28)
            composite = starter + (c - kTBase);
        else
            composite = composeTable(starter, c);
        if (composite != 0 && (lastClass == 0 || lastClass < cc)) {
            out[starterAt] = composite;
            starter = composite;
            continue;
        }
        if (cc == 0) {
            starterAt = written;
            starter = c;
        }
        lastClass = cc;
        out[written++] = c;
    }
    out[written] = 0;
    *outCount = written;
    return kOk;
}

int32_t nameprepCheckProhibited(const uint32_t* codePoints, int32_t count, uint32_t* offending) {
    for (int32_t i = 0; i < count; i++) {
        if (codePoints[i] > 0x10FFFF)
            return kAboveUnicode;
        if (inRanges(codePoints[i], kProhibitedRanges, std::size(kProhibitedRanges))) {
            if (offending != nullptr)
                *offending = codePoints[i];
            return kProhibited;
        }
    }
    return kOk;
}

int32_t nameprepCheckBidi(const uint32_t* codePoints, int32_t count) {
    if (count == 0 || std::none_of(codePoints, codePoints + count, isRightToLeft))
        return kOk;
    if (!isRightToLeft(codePoints[0]) || !isRightToLeft(codePoints[count - 1]))
        return kBidiEnds;
    for (int32_t i = 0; i < count; i++)
        if (inRanges(codePoints[i], kLeftToRight, std::size(kLeftToRight)))
            return kBidiMixed;
    return kOk;
}

int32_t nameprep(const char16_t* units, int32_t count, uint32_t* output, int32_t* outCount,
                 uint32_t* offending) {
    uint32_t codePoints[kMaxLabelUnits];
    int32_t length = 0;
    int32_t result = utf16ToCodePoints(units, count, codePoints, kMaxLabelUnits, &length);
    if (result != kOk)
        return result;
    uint32_t mapped[kMaxPreparedCodePoints];
    int32_t mappedLength = 0;
    result = nameprepMap(codePoints, length, mapped, kMaxPreparedCodePoints, &mappedLength);
    if (result != kOk)
        return result;
    result = nameprepNormalize(mapped, mappedLength, output, outCount);
    if (result != kOk)
        return result;
    result = nameprepCheckProhibited(output, *outCount, offending);
    if (result != kOk)
        return result;
    return nameprepCheckBidi(output, *outCount);
}

}  // namespace idna
