#include "player/util/Utf8Conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory/SystemMalloc.h"

namespace {

std::u16string decodedUnits(const std::string& bytes) {
    char16_t* units = utf8ToUtf16(bytes.c_str());
    if (units == nullptr)
        return u"<null>";
    std::u16string result(units);
    TXgc::systemFree(units);
    return result;
}

std::string encodedBytes(const std::u16string& units, bool swap = false) {
    char* text = utf16ToUtf8(units.c_str(), swap);
    std::string result(text);
    TXgc::systemFree(text);
    return result;
}

TEST(Utf8Conversion, SequenceLengthsByLeadByte) {
    const std::pair<uint8_t, int> cases[] = {{0x00, 1}, {0x7F, 1}, {0x80, 1}, {0xBF, 1}, {0xC0, 2},
                                             {0xDF, 2}, {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF7, 4},
                                             {0xF8, 5}, {0xFB, 5}, {0xFC, 6}, {0xFF, 6}};
    for (const auto& [lead, length] : cases) {
        EXPECT_EQ(utf8SequenceLength(lead), length) << int(lead);
    }
}

TEST(Utf8Conversion, DecodesWellFormedText) {
    EXPECT_EQ(decodedUnits("\xF0\x9F\x98\x80"), u"\xD83D\xDE00");
    EXPECT_EQ(decodedUnits("a\xC3\xA9\xE2\x82\xAC"), u"a\u00E9\u20AC");
    EXPECT_EQ(decodedUnits("\xF4\x8F\xBF\xBF"), u"\xDBFF\xDFFF");
    EXPECT_EQ(decodedUnits(""), u"");
}

TEST(Utf8Conversion, MalformedSequencesBecomeOneReplacementEach) {
    struct Case {
        const char* bytes;
        std::u16string units;
    };
    const Case cases[] = {
        // An encoded surrogate.
        {"\xED\xA0\x80", u"\uFFFD"},
        // Overlong forms: "C0 AF" is never "/".
        {"\xC0\xAF", u"\uFFFD"},
        {"\xE0\x80\xAF", u"\uFFFD"},
        {"\xF0\x80\x80\xAF", u"\uFFFD"},
        // Beyond U+10FFFF.
        {"\xF4\x90\x80\x80", u"\uFFFD"},
        {"\xF7\xBF\xBF\xBF", u"\uFFFD"},
        // Five- and six-byte forms.
        {"\xF8\x88\x80\x80\x80z", u"\uFFFDz"},
        {"\xFC\x84\x80\x80\x80\x80z", u"\uFFFDz"},
        // A missing trail byte: the next character survives.
        {"\xE2\x82"
         "A",
         u"\uFFFDA"},
        {"\xC3"
         "A\xC3\xA9",
         u"\uFFFDA\u00E9"},
        {"\xF0\x9F\xC3\xA9", u"\uFFFD\u00E9"},
        // A stray trail byte stands for itself.
        {"\x80"
         "ab",
         u"\u0080ab"},
        {"x\xBF", u"x\u00BF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodedUnits(c.bytes), c.units) << c.bytes;
    }
}

TEST(Utf8Conversion, ACutSequenceEndsTheText) {
    EXPECT_EQ(decodedUnits("ab\xE2\x82"), u"ab");
    EXPECT_EQ(decodedUnits("\xC3\xA9\xF0\x9F\x98"), u"\u00E9");
    // Nothing but a cut sequence yields no unit.
    EXPECT_EQ(decodedUnits("\xE2\x82"), u"<null>");
}

TEST(Utf8Conversion, BufferDecodingCountsAndDiscards) {
    const uint8_t text[] = {'a', 0xF0, 0x9F, 0x98, 0x80, 'b'};
    EXPECT_EQ(utf8ToUtf16Buffer(text, 6, nullptr, 0), 4);
    // The count needs the whole input.
    EXPECT_EQ(utf8ToUtf16Buffer(text, 4, nullptr, 0), 0);

    char16_t out[8] = {u'x', u'x', u'x', u'x', u'x'};
    EXPECT_EQ(utf8ToUtf16Buffer(text, 6, out, 8), 4);
    EXPECT_EQ(std::u16string(out, 4),
              u"a\xD83D\xDE00"
              u"b");
    // A pair that does not fit discards everything.
    EXPECT_EQ(utf8ToUtf16Buffer(text, 6, out, 2), 0);
    EXPECT_EQ(out[0], 0);
    // A cut sequence writes a NUL and counts it, room permitting.
    EXPECT_EQ(utf8ToUtf16Buffer(text, 4, out, 8), 2);
    EXPECT_EQ(out[0], u'a');
    EXPECT_EQ(out[1], 0);
    out[0] = u'x';
    EXPECT_EQ(utf8ToUtf16Buffer(text, 4, out, 1), 0);
    EXPECT_EQ(out[0], 0);
}

TEST(Utf8Conversion, EncodesEveryUnpairedSurrogateAsAReplacement) {
    EXPECT_EQ(encodedBytes(u"\xD83D"
                           u"A"),
              "\xEF\xBF\xBD"
              "A");
    EXPECT_EQ(encodedBytes(u"\xDE00"
                           u"A"),
              "\xEF\xBF\xBD"
              "A");
    EXPECT_EQ(encodedBytes(u"\xDE00\xD83D"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(encodedBytes(u"\xD83D\xDE00"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(encodedBytes(u"a\u00E9\u20AC"), "a\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(encodedBytes(u""), "");
    EXPECT_EQ(encodedBytes(u"\x4100\xA900", true), "A\xC2\xA9");
    char* none = utf16ToUtf8(nullptr, false);
    EXPECT_STREQ(none, "");
    TXgc::systemFree(none);
}

TEST(Utf8Conversion, BufferEncodingBoundsAndDiscards) {
    const char16_t units[] = {u'a', 0x00E9, 0xD83D, 0xDE00};
    // An upper bound: a pair counts 6.
    EXPECT_EQ(utf16ToUtf8Buffer(units, 4, nullptr, 0), 1 + 2 + 6);
    uint8_t out[8];
    EXPECT_EQ(utf16ToUtf8Buffer(units, 4, out, 7), 7);
    EXPECT_EQ(utf16ToUtf8Buffer(units, 4, out, 6), 0);
    EXPECT_EQ(out[0], 0);
    // A high surrogate whose partner is beyond the count stands alone.
    EXPECT_EQ(utf16ToUtf8Buffer(units, 3, out, 8), 1 + 2 + 3);

    uint8_t point[4];
    EXPECT_EQ(encodeCodePointUTF8(0x110000, 0, point, point + 4), 3);
    EXPECT_EQ(encodeCodePointUTF8(0x1F600, 0, point, point + 4), 4);
    EXPECT_EQ(encodeCodePointUTF8(0x1F600, 0, point, point + 3), 0);
}

}  // namespace
