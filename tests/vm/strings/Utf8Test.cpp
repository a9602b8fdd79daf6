#include "vm/strings/Utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Nerith {
namespace {

using Bytes = std::vector<uint8_t>;
using Units = std::vector<char16_t>;

// Converts with an output of exactly the size the counting pass asked for, in
// a heap block of that size so that an overrun is caught.
int64_t toUtf8(const Units& units, Bytes& out) {
    auto input = std::make_unique<char16_t[]>(units.size());
    std::copy(units.begin(), units.end(), input.get());
    int64_t needed = utf16ToUtf8(input.get(), units.size(), nullptr, 0);
    if (needed < 0) {
        return needed;
    }
    auto buffer = std::make_unique<uint8_t[]>(static_cast<size_t>(needed));
    int64_t written = utf16ToUtf8(input.get(), units.size(), buffer.get(), static_cast<size_t>(needed));
    EXPECT_EQ(written, needed);
    out.assign(buffer.get(), buffer.get() + written);
    return written;
}

int64_t toUtf16(const Bytes& bytes, Units& out, bool strict) {
    auto input = std::make_unique<uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), input.get());
    int64_t needed = utf8ToUtf16(input.get(), bytes.size(), nullptr, 0, strict);
    if (needed < 0) {
        return needed;
    }
    auto buffer = std::make_unique<char16_t[]>(static_cast<size_t>(needed));
    int64_t written =
        utf8ToUtf16(input.get(), bytes.size(), buffer.get(), static_cast<size_t>(needed), strict);
    EXPECT_EQ(written, needed);
    out.assign(buffer.get(), buffer.get() + written);
    return written;
}

TEST(Utf16ToUtf8, EncodesEveryLengthAndReplacesBrokenSurrogates) {
    struct Case {
        Units units;
        Bytes bytes;
    };
    const Case cases[] = {
        {{}, {}},
        {{u'A', 0x7F}, {0x41, 0x7F}},
        {{0x80, 0x7FF}, {0xC2, 0x80, 0xDF, 0xBF}},
        {{0x800, 0xFFFF}, {0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF}},
        {{0xD83D, 0xDE00}, {0xF0, 0x9F, 0x98, 0x80}},
        {{0xDBFF, 0xDFFF}, {0xF4, 0x8F, 0xBF, 0xBF}},
        {{0xDC00}, {0xEF, 0xBF, 0xBD}},
        // A lone high surrogate leaves the unit after it alone.
        {{0xD800, u'a'}, {0xEF, 0xBF, 0xBD, 0x61}},
        {{0xD800, 0xD800, 0xDC00}, {0xEF, 0xBF, 0xBD, 0xF0, 0x90, 0x80, 0x80}},
        {{0xDBFF, 0x20AC}, {0xEF, 0xBF, 0xBD, 0xE2, 0x82, 0xAC}},
        {{u'x', 0xD800}, {0x78, 0xEF, 0xBF, 0xBD}},
        {{0xDBFF}, {0xEF, 0xBF, 0xBD}},
        {{0x0000}, {0x00}},
    };
    for (const Case& c : cases) {
        Bytes out;
        EXPECT_EQ(toUtf8(c.units, out), static_cast<int64_t>(c.bytes.size()));
        EXPECT_EQ(out, c.bytes);
    }
}

TEST(Utf16ToUtf8, RefusesAnOutputThatIsTooSmall) {
    const char16_t units[] = {u'a', 0x20AC};  // 1 + 3 bytes
    uint8_t small[3];
    EXPECT_EQ(utf16ToUtf8(units, 2, small, sizeof small), -1);
    const char16_t pair[] = {0xD83D, 0xDE00};
    uint8_t three[3];
    EXPECT_EQ(utf16ToUtf8(pair, 2, three, sizeof three), -1);
}

TEST(Utf8ToUtf16, DecodesEveryLength) {
    struct Case {
        Bytes bytes;
        Units units;
    };
    const Case cases[] = {
        {{0x41, 0x00}, {u'A', 0}},
        {{0xC2, 0xA9}, {0xA9}},
        {{0xE2, 0x82, 0xAC}, {0x20AC}},
        {{0xED, 0xA0, 0x80}, {0xD800}},  // an encoded surrogate passes through
        {{0xF0, 0x9F, 0x98, 0x80}, {0xD83D, 0xDE00}},
        {{0xF4, 0x8F, 0xBF, 0xBF}, {0xDBFF, 0xDFFF}},
    };
    for (const Case& c : cases) {
        for (bool strict : {false, true}) {
            Units out;
            EXPECT_EQ(toUtf16(c.bytes, out, strict), static_cast<int64_t>(c.units.size()));
            EXPECT_EQ(out, c.units);
        }
    }
}

TEST(Utf8ToUtf16, LenientModeReadsBadBytesAsLatin1) {
    struct Case {
        Bytes bytes;
        Units lenient;
    };
    const Case cases[] = {
        {{0xC3, 0x28}, {0xC3, 0x28}},                          // lead without continuation
        {{0x80, 0x41}, {0x80, 0x41}},                          // stray continuation
        {{0xC0, 0x80}, {0xC0, 0x80}},                          // overlong NUL
        {{0xE0, 0x80, 0x80}, {0xE0, 0x80, 0x80}},              // overlong
        {{0xF0, 0x8F, 0xBF, 0xBF}, {0xF0, 0x8F, 0xBF, 0xBF}},  // overlong four-byte form
        {{0xE2, 0x82}, {0xE2, 0x82}},                          // cut short at the end
        {{0xF0, 0x9F, 0x98}, {0xF0, 0x9F, 0x98}},              // four-byte lead, three bytes left
        {{0xF8, 0x90, 0x80, 0x80}, {0xD800, 0xDC00}},          // read like a four-byte lead
    };
    for (const Case& c : cases) {
        Units out;
        EXPECT_EQ(toUtf16(c.bytes, out, false), static_cast<int64_t>(c.lenient.size()));
        EXPECT_EQ(out, c.lenient);
        EXPECT_EQ(toUtf16(c.bytes, out, true), -1);
    }
}

TEST(Utf8ToUtf16, RefusesAnOutputThatIsTooSmall) {
    const uint8_t bytes[] = {0xF0, 0x9F, 0x98, 0x80};
    char16_t one[1];
    EXPECT_EQ(utf8ToUtf16(bytes, sizeof bytes, one, 1, false), -1);
    const uint8_t ascii[] = {'a', 'b'};
    EXPECT_EQ(utf8ToUtf16(ascii, sizeof ascii, one, 1, true), -1);
}

TEST(Utf8ToUtf16, RoundTripsEveryBmpUnitOutsideTheSurrogates) {
    Units all;
    for (uint32_t unit = 1; unit <= 0xFFFF; unit++) {
        if (unit < 0xD800 || unit > 0xDFFF) {
            all.push_back(static_cast<char16_t>(unit));
        }
    }
    Bytes bytes;
    ASSERT_GT(toUtf8(all, bytes), 0);
    Units back;
    ASSERT_EQ(toUtf16(bytes, back, true), static_cast<int64_t>(all.size()));
    EXPECT_EQ(back, all);
}

// Decodes from a heap block of exactly the bytes given.
int decodeOne(const Bytes& bytes, uint32_t& codePoint, bool allowLong) {
    auto input = std::make_unique<uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), input.get());
    return utf8DecodeOne(input.get(), bytes.size(), codePoint, allowLong);
}

TEST(Utf8DecodeOne, AcceptsShortestFormsOnly) {
    struct Case {
        Bytes bytes;
        bool allowLong;
        int length;
        uint32_t codePoint;
    };
    const Case cases[] = {
        {{0x41}, false, 1, 0x41},
        {{0xC2, 0xA9}, false, 2, 0xA9},
        {{0xE2, 0x82, 0xAC}, false, 3, 0x20AC},
        {{0xF0, 0x9F, 0x98, 0x80}, true, 4, 0x1F600},
        {{0xF0, 0x9F, 0x98, 0x80}, false, 0, 0},  // long forms need allowLong
        {{0xF8, 0x88, 0x80, 0x80, 0x80}, true, 5, 0x200000},
        {{0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, true, 6, 0x4000000},
        {{0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}, true, 6, 0x7FFFFFFF},
        {{0xC0, 0x80}, true, 0, 0},                          // overlong NUL
        {{0xE0, 0x80, 0x80}, true, 0, 0},                    // overlong
        {{0xF0, 0x8F, 0xBF, 0xBF}, true, 0, 0},              // overlong
        {{0xF8, 0x87, 0xBF, 0xBF, 0xBF}, true, 0, 0},        // overlong
        {{0xFC, 0x83, 0xBF, 0xBF, 0xBF, 0xBF}, true, 0, 0},  // overlong
        {{0x80}, true, 0, 0},                                // continuation as lead
        {{0xE2, 0x82}, true, 0, 0},                          // not all available
        {{0xE2, 0x28, 0xAC}, true, 0, 0},                    // bad continuation
        {{}, true, 0, 0},
    };
    for (const Case& c : cases) {
        uint32_t codePoint = 0;
        EXPECT_EQ(decodeOne(c.bytes, codePoint, c.allowLong), c.length);
        if (c.length != 0) {
            EXPECT_EQ(codePoint, c.codePoint);
        }
    }
}

TEST(Utf8EncodeOne, UsesTheShortestFormUpTo31Bits) {
    struct Case {
        uint32_t codePoint;
        Bytes bytes;
    };
    const Case cases[] = {
        {0x00, {0x00}},
        {0x7F, {0x7F}},
        {0x80, {0xC2, 0x80}},
        {0x7FF, {0xDF, 0xBF}},
        {0x800, {0xE0, 0xA0, 0x80}},
        {0xFFFF, {0xEF, 0xBF, 0xBF}},
        {0x10000, {0xF0, 0x90, 0x80, 0x80}},
        {0x1FFFFF, {0xF7, 0xBF, 0xBF, 0xBF}},
        {0x200000, {0xF8, 0x88, 0x80, 0x80, 0x80}},
        {0x3FFFFFF, {0xFB, 0xBF, 0xBF, 0xBF, 0xBF}},
        {0x4000000, {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}},
        {0x7FFFFFFF, {0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}},
        {0x80000000, {}},
        {0xFFFFFFFF, {}},
    };
    for (const Case& c : cases) {
        uint8_t out[kUtf8MaxSequenceLength] = {};
        int length = utf8EncodeOne(c.codePoint, out);
        EXPECT_EQ(Bytes(out, out + length), c.bytes) << std::hex << c.codePoint;
        if (length != 0) {
            uint32_t decoded = 0;
            EXPECT_EQ(decodeOne(c.bytes, decoded, true), length);
            EXPECT_EQ(decoded, c.codePoint);
        }
    }
}

}  // namespace
}  // namespace Nerith
