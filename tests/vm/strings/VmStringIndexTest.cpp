// Hashing and the index tests of property names: the hash must not depend on
// how the text is stored, and the index answers must hold at the integer
// boundaries (2^28 for small indexes, 2^32 - 1 for array indexes).
#include <set>
#include <string>
#include <vector>

#include "tests/vm/support/VmTestSupport.h"
#include "vm/strings/VmString.h"

namespace Nerith::testing {
namespace {

class VmStringIndexTest : public VmStringTest {};

TEST_F(VmStringIndexTest, HashDependsOnlyOnTheUnits) {
    run([](const StringMaker& make) {
        const int32_t ab = String::hashLatin1("ab", 2);
        EXPECT_EQ(ab, ('a' << 4) ^ 'b');
        EXPECT_EQ(String::hashUTF16(u"ab", 2), ab);
        EXPECT_EQ(make.latin1("ab")->hash(), ab);
        EXPECT_EQ(String::createLatin1(make.gc, make.shared, "ab", -1, String::kWidth16)->hash(), ab);
        EXPECT_EQ(make.latin1("xaby")->substring(make.shared, 1, 3)->hash(), ab);

        // Long texts shift bits out at the top (arithmetically).
        const char* longText = "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF the quick brown fox";
        String* wide = String::createLatin1(make.gc, make.shared, longText, -1, String::kWidth16);
        EXPECT_EQ(wide->hash(),
                  String::hashLatin1(longText, int32_t(std::char_traits<char>::length(longText))));
        EXPECT_EQ(String::hashUTF16(u"\u0100", 1), 0x100);
    });
}

// Tables place names by the low bits of the placement hash. Names that
// differ only in their first unit share the low bits of the plain hash;
// their placement hashes must not.
TEST_F(VmStringIndexTest, PlacementHashDependsOnlyOnTheUnitsAndSpreadsThemToTheLowBits) {
    run([](const StringMaker& make) {
        String* narrow = make.latin1("xPos");
        String* wide = String::createLatin1(make.gc, make.shared, "xPos", -1, String::kWidth16);
        EXPECT_EQ(narrow->placementHash(), wide->placementHash());
        EXPECT_EQ(narrow->placementHash(), narrow->placementHash());

        std::set<uint32_t> plainLow;
        std::set<uint32_t> placedLow;
        for (char first = 'a'; first <= 'z'; first++) {
            const char text[] = {first, 'P', 'o', 's', 0};
            String* name = make.latin1(text);
            plainLow.insert(uint32_t(name->hash()) & 0xFFF);
            placedLow.insert(name->placementHash() & 0x1F);
        }
        EXPECT_EQ(plainLow.size(), 1u);
        EXPECT_GE(placedLow.size(), 13u);
    });
}

TEST_F(VmStringIndexTest, HashOfAnIntegerIsTheHashOfItsDecimalText) {
    EXPECT_EQ(String::hashUint(0), 48);
    for (uint32_t u : {1u, 12u, 268435455u, 268435456u, 4294967294u, 4294967295u}) {
        const std::string digits = std::to_string(u);
        EXPECT_EQ(String::hashUint(u), String::hashLatin1(digits.data(), int32_t(digits.size()))) << u;
    }
}

struct IndexCase {
    const char* text;
    bool isIndex;
    uint32_t value;
    bool isSmall;
};

const std::vector<IndexCase>& indexCases() {
    static const std::vector<IndexCase> cases = {
        {"0", true, 0, true},
        {"7", true, 7, true},
        {"123", true, 123, true},
        {"268435455", true, 268435455, true},
        {"268435456", true, 268435456, false},
        {"4294967294", true, 4294967294u, false},
        {"4294967295", false, 0, false},
        {"9999999999", false, 0, false},
        {"00", false, 0, false},
        {"01", false, 0, false},
        {"-1", false, 0, false},
        {"+1", false, 0, false},
        {"1.0", false, 0, false},
        {"12345678901", false, 0, false},
        {"", false, 0, false},
        {"1a", false, 0, false},
        {" 1", false, 0, false},
    };
    return cases;
}

TEST_F(VmStringIndexTest, ParseIndex) {
    run([](const StringMaker& make) {
        for (const IndexCase& c : indexCases()) {
            String* s = make.latin1(c.text);
            uint32_t value = 12345;
            EXPECT_EQ(s->parseIndex(value), c.isIndex) << c.text;
            if (c.isIndex) {
                EXPECT_EQ(value, c.value) << c.text;
            }
            // Asked again, the cached answer is the same.
            uint32_t again = 0;
            EXPECT_EQ(s->parseIndex(again), c.isIndex) << c.text;
            if (c.isIndex) {
                EXPECT_EQ(again, c.value) << c.text;
            }
            if (!c.isIndex) {
                EXPECT_TRUE(s->flags() & String::kNotIndex) << c.text;
            }
            EXPECT_EQ((s->flags() & String::kNotSmallIndex) != 0, !c.isSmall) << c.text;
        }
    });
}

TEST_F(VmStringIndexTest, ToIndexValue) {
    run([](const StringMaker& make) {
        for (const IndexCase& c : indexCases()) {
            String* s =
                make.utf16(std::u16string(c.text, c.text + std::char_traits<char>::length(c.text)).c_str());
            const uintptr_t expected = c.isSmall ? uintptr_t(c.value) << 3 | 6 : 0;
            EXPECT_EQ(s->toIndexValue(), expected) << c.text;
            EXPECT_EQ(s->toIndexValue(), expected) << c.text;
            // The other test reads the same cache word correctly.
            uint32_t value = 0;
            EXPECT_EQ(s->parseIndex(value), c.isIndex) << c.text;
            if (c.isIndex) {
                EXPECT_EQ(value, c.value) << c.text;
            }
        }
    });
}

TEST_F(VmStringIndexTest, AnswersAreCachedOnlyWhereTheMasterWordIsFree) {
    run([](const StringMaker& make) {
        String* owner = make.latin1("x12345y");
        String* name = owner->substring(make.shared, 1, 6);
        uint32_t value = 0;
        EXPECT_TRUE(name->parseIndex(value));
        EXPECT_EQ(value, 12345u);
        EXPECT_EQ(name->toIndexValue(), uintptr_t(12345) << 3 | 6);
        EXPECT_EQ(name->flags() & (String::kIndexCached | String::kSmallIndexCached), 0u);
        EXPECT_EQ(name->getMaster(), owner);
        EXPECT_EQ(textOf(name), u"12345");

        String* plain = make.latin1("12345");
        EXPECT_EQ(plain->toIndexValue(), uintptr_t(12345) << 3 | 6);
        EXPECT_TRUE(plain->flags() & String::kSmallIndexCached);
        EXPECT_TRUE(plain->parseIndex(value));
        EXPECT_EQ(value, 12345u);

        // Negative answers are cached on dependent strings too.
        String* word = owner->substring(make.shared, 0, 3);
        EXPECT_FALSE(word->parseIndex(value));
        EXPECT_TRUE(word->flags() & String::kNotIndex);
        EXPECT_TRUE(word->flags() & String::kNotSmallIndex);
    });
}

}  // namespace
}  // namespace Nerith::testing
