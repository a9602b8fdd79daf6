// Temporary UTF-8 and UTF-16 copies of strings, and the position mapping
// between a string and its UTF-8 copy.
#include <string>

#include "tests/vm/support/VmTestSupport.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace Nerith::testing {
namespace {

class VmStringTextTest : public VmStringTest {};

std::string bytesOf(const UTF8Text& text) {
    return std::string(text.c_str(), size_t(text.length()));
}

TEST_F(VmStringTextTest, Utf8OfEveryStorage) {
    run([](const StringMaker& make) {
        UTF8Text ascii(make.latin1("plain"));
        EXPECT_EQ(bytesOf(ascii), "plain");
        EXPECT_EQ(ascii.c_str()[ascii.length()], '\0');
        UTF8Text latin1(make.latin1("caf\xE9 \xFF"));
        EXPECT_EQ(bytesOf(latin1), "caf\xC3\xA9 \xC3\xBF");
        UTF8Text wide(make.utf16(u"\u20AC\U0001F600"));
        EXPECT_EQ(bytesOf(wide), "\xE2\x82\xAC\xF0\x9F\x98\x80");
        UTF8Text loneTrail(make.utf16(u"a\xDC00"));
        EXPECT_EQ(bytesOf(loneTrail), "a\xEF\xBF\xBD");
        const char16_t loneLeads[] = {char16_t(0xD800), u'a', char16_t(0xD800)};
        UTF8Text leads(make.utf16(loneLeads, 3));
        EXPECT_EQ(bytesOf(leads),
                  "\xEF\xBF\xBD"
                  "a\xEF\xBF\xBD")
            << "nothing around a lone lead is lost";
        UTF8Text dependent(make.latin1("xx\xE9yy")->substring(make.shared, 1, 4));
        EXPECT_EQ(bytesOf(dependent), "x\xC3\xA9y");
    });
}

TEST_F(VmStringTextTest, EmptyTextsShareOneEmptyCopy) {
    run([](const StringMaker& make) {
        UTF8Text none(nullptr);
        UTF8Text empty(make.shared->empty());
        EXPECT_EQ(none.length(), 0);
        EXPECT_STREQ(none.c_str(), "");
        EXPECT_EQ(empty.c_str(), none.c_str());
        UTF16Text none16(nullptr);
        UTF16Text empty16(make.shared->empty());
        EXPECT_EQ(none16.length(), 0);
        EXPECT_EQ(none16.units()[0], 0);
        EXPECT_EQ(empty16.units(), none16.units());
    });
}

TEST_F(VmStringTextTest, Utf8CopyMarksAsciiTextAsSevenBit) {
    run([](const StringMaker& make) {
        static const char text[] = "static ascii";
        String* s = String::createLatin1(make.gc, make.shared, text, -1, String::kWidthAuto, true);
        EXPECT_FALSE(s->isSevenBit());
        UTF8Text copy(s);
        EXPECT_TRUE(s->isSevenBit());
        EXPECT_EQ(bytesOf(copy), "static ascii");
        String* accented =
            String::createLatin1(make.gc, make.shared, "\xE9t\xE9", -1, String::kWidthAuto, true);
        UTF8Text accentedCopy(accented);
        EXPECT_FALSE(accented->isSevenBit());
    });
}

TEST_F(VmStringTextTest, Utf16CopyWidensAndTerminates) {
    run([](const StringMaker& make) {
        UTF16Text narrow(make.latin1("caf\xE9"));
        EXPECT_EQ(std::u16string(narrow.units()), u"caf\u00E9");
        EXPECT_EQ(narrow.length(), 4);
        UTF16Text wide(make.utf16(u"\u0100x"));
        EXPECT_EQ(std::u16string(wide.units()), u"\u0100x");
        EXPECT_EQ(wide.units()[2], 0);
    });
}

TEST_F(VmStringTextTest, IndexedTextMapsPositionsBothWays) {
    run([](const StringMaker& make) {
        // Units: a é € 😀(2 units) b  ->  bytes: 1 2 3 4 1
        UTF8IndexedText text(make.utf16(u"a\u00E9\u20AC\U0001F600b"));
        ASSERT_EQ(text.length(), 11);
        const int32_t offsets[] = {0, 1, 3, 6, 6, 10, 11};
        for (int32_t index = 0; index <= 6; index++)
            EXPECT_EQ(text.toByteOffset(index), offsets[index]) << index;
        // Backwards and out of order, through the remembered position.
        for (int32_t index = 5; index >= 1; index--)
            EXPECT_EQ(text.toByteOffset(index), offsets[index]) << index;
        const int32_t bytePositions[] = {0, 1, 3, 6, 10, 11};
        const int32_t unitIndexes[] = {0, 1, 2, 3, 5, 6};
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(text.toUtf16Index(bytePositions[i]), unitIndexes[i]) << bytePositions[i];
        // Inside a character: its start.
        EXPECT_EQ(text.toUtf16Index(4), 2);
        EXPECT_EQ(text.toUtf16Index(2), 1);
        EXPECT_EQ(text.toUtf16Index(100), 6);
        EXPECT_EQ(text.toByteOffset(-3), -3);
        EXPECT_EQ(text.toByteOffset(11), 11);
    });
}

TEST_F(VmStringTextTest, IndexedAsciiTextMapsPositionsToThemselves) {
    run([](const StringMaker& make) {
        UTF8IndexedText text(make.latin1("plain text"));
        for (int32_t i : {0, 3, 10, 50})
            EXPECT_EQ(text.toByteOffset(i), i);
        EXPECT_EQ(text.toUtf16Index(7), 7);
    });
}

}  // namespace
}  // namespace Nerith::testing
