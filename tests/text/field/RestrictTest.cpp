// The restrict set of input fields and its use on typed text.
#include <gtest/gtest.h>

#include <string>

#include "tests/text/support/TextFieldTestSupport.h"
#include "text/field/RestrictSet.h"
#include "text/field/RichEdit.h"

namespace text_testing {
namespace {

using RestrictTest = TextFieldTest;

TEST(RestrictSet, RangesNegationAndEscapes) {
    const struct {
        const char16_t* restrict;
        const char16_t* admitted;
        const char16_t* refused;
    } cases[] = {
        {u"a-z", u"amzAMZ", u"0-!"}, {u"^0-9", u"aZ-!", u"0459"}, {u"\\-", u"-", u"a\\"},
        {u"a-", u"a", u"b-"},        {u"0-9^5", u"0469", u"5a"},  {u"\\^\\\\", u"^\\", u"a"},
    };
    for (const auto& c : cases) {
        RestrictSet set;
        set.build(reinterpret_cast<const char16_t*>(c.restrict));
        ASSERT_TRUE(set.exists());
        for (const char16_t* p = c.admitted; *p != 0; p++)
            EXPECT_TRUE(set.admits(*p)) << std::string(1, char(*p));
        for (const char16_t* p = c.refused; *p != 0; p++)
            EXPECT_FALSE(set.admits(*p)) << std::string(1, char(*p));
    }
    RestrictSet none;
    none.build(u"");
    EXPECT_FALSE(none.exists());
}

TEST_F(RestrictTest, TypedTextMeetsTheRestrictString) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie);
        field->setRestrict("a-z");
        for (const char16_t* p = u"aB1c"; *p != 0; p++)
            field->typeChar(uint16_t(*p));
        EXPECT_EQ(storedText(*field), "abc") << "the other case of a letter in the set is taken";
        insertText(field, u"1");
        EXPECT_EQ(storedText(*field), "abc1") << "text that is not typed passes";
        const uint16_t digits[] = {'1', '2'};
        const uint16_t letters[] = {'Q', '\r'};
        EXPECT_EQ(field->isTextAllowed(digits, 2, 1), 0);
        EXPECT_EQ(field->isTextAllowed(letters, 2, 1), 1);
        EXPECT_EQ(field->isTextAllowed(digits, 2, 0), 1);
    });
}

TEST_F(RestrictTest, NullFollowsTheLegacyPropertyByVersion) {
    for (int version : {8, 9}) {
        withMovie(version, [&](CorePlayer& player, ScriptPlayer* movie) {
            RichEdit* field = makeField(player, movie);
            field->setRestrict(nullptr);
            EXPECT_EQ(field->isRestrictSet(), version >= 9) << "SWF " << version;
            field->setRestrict("0-9");
            field->setRestrict(nullptr);
            EXPECT_TRUE(field->isRestrictSet());
            const uint16_t letter[] = {'a'};
            EXPECT_EQ(field->isTextAllowed(letter, 1, 1), version >= 9 ? 0 : 1)
                << "an empty string in force refuses everything from SWF 9";
        });
    }
}

}  // namespace
}  // namespace text_testing
