// The text regular expressions match: valid UTF-8 whatever the string holds,
// one sequence per unit or pair, and exact maps between UTF-16 indexes and
// byte offsets.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/library/text/Utf8IndexMap.h"
#include "vm/strings/Utf8.h"

namespace Nerith::testing {
namespace {

class Utf8IndexMapTest : public CoreTest {};

String* units(AvmCore& core, const std::u16string& text) {
    return core.newStringUTF16(text.data(), int32_t(text.size()));
}

TEST_F(Utf8IndexMapTest, EveryUnitBecomesOneValidSequence) {
    run([](AvmCore& core) {
        const struct {
            std::u16string text;
            std::string bytes;
            std::vector<int32_t> offsets;  // of each index and of the end
        } cases[] = {
            {u"ab", "ab", {0, 1, 2}},
            {u"\u00E9a", "\xC3\xA9" "a", {0, 2, 3}},
            {u"\U0001F600a", "\xF0\x9F\x98\x80" "a", {0, 0, 4, 5}},
            // A lone surrogate is U+FFFD and leaves the next unit alone.
            {u"\xD800" "a", "\xEF\xBF\xBD" "a", {0, 3, 4}},
            {u"\xDC00\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD", {0, 3, 6}},
            {u"a\xD800", "a\xEF\xBF\xBD", {0, 1, 4}},
        };
        for (const auto& c : cases) {
            const Utf8IndexMap map(units(core, c.text));
            EXPECT_EQ(std::string(map.bytes(), size_t(map.byteLength())), c.bytes);
            EXPECT_EQ(map.unitLength(), int32_t(c.text.size()));
            // PCRE is told to skip its own check: the text must pass it.
            std::vector<char16_t> decoded(c.text.size() + 1);
            EXPECT_GE(utf8ToUtf16(reinterpret_cast<const uint8_t*>(map.bytes()), size_t(map.byteLength()),
                                  decoded.data(), decoded.size(), true),
                      0);
            for (int32_t index = 0; index <= map.unitLength(); ++index) {
                EXPECT_EQ(map.toByteOffset(index), c.offsets[size_t(index)]) << "index " << index;
            }
        }
    });
}

TEST_F(Utf8IndexMapTest, OffsetsMapBackToIndexesAndStepBySequence) {
    run([](AvmCore& core) {
        const Utf8IndexMap map(units(core, u"\u00E9\U0001F600a"));
        // é (2 bytes), the pair (4 bytes, 2 units), a.
        EXPECT_EQ(map.toIndex(0), 0);
        EXPECT_EQ(map.toIndex(2), 1);
        EXPECT_EQ(map.toIndex(6), 3);
        EXPECT_EQ(map.toIndex(7), 4);
        EXPECT_EQ(map.toIndex(99), 4) << "beyond the end is the end";
        EXPECT_EQ(map.nextSequence(0), 2);
        EXPECT_EQ(map.nextSequence(2), 6);
        EXPECT_EQ(map.nextSequence(6), 7);
        EXPECT_EQ(map.nextSequence(7), 8) << "one past the end at the end";
        EXPECT_EQ(map.toByteOffset(-5), 0);
        EXPECT_EQ(map.toByteOffset(50), 7);
        for (int32_t index = -1; index <= 5; ++index)
            EXPECT_EQ(map.isInsidePair(index), index == 2) << index;
        const Utf8IndexMap empty(core.emptyString());
        EXPECT_EQ(empty.byteLength(), 0);
        EXPECT_EQ(empty.toIndex(0), 0);
    });
}

// Conversions start from the last one: in any order, each answers what a
// search from scratch would.
TEST_F(Utf8IndexMapTest, ConversionsInAnyOrderAgree) {
    run([](AvmCore& core) {
        std::u16string text;
        for (int i = 0; i < 300; ++i)
            text += i % 7 == 0 ? u"\U0001F600" : i % 3 == 0 ? u"\u00E9" : u"a";
        const Utf8IndexMap map(units(core, text));
        std::vector<int32_t> firstAtOrAfter(size_t(map.byteLength()) + 1);
        for (int32_t index = map.unitLength(); index >= 0; --index) {
            const int32_t previous = index == 0 ? -1 : map.toByteOffset(index - 1);
            for (int32_t offset = map.toByteOffset(index); offset > previous; --offset)
                firstAtOrAfter[size_t(offset)] = index;
        }
        // Far jumps either way, and short steps forward.
        uint32_t state = 7;
        int32_t offset = 0;
        for (int i = 0; i < 5000; ++i) {
            state = state * 1664525u + 1013904223u;
            offset = i % 4 == 0 ? int32_t(state >> 8) % (map.byteLength() + 1)
                                : std::min(offset + int32_t(state >> 28), map.byteLength());
            EXPECT_EQ(map.toIndex(offset), firstAtOrAfter[size_t(offset)]) << "offset " << offset << " step " << i;
        }
    });
}

}  // namespace
}  // namespace Nerith::testing
