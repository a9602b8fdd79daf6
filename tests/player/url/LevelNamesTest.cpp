// Level names: the two prefixes, the validation of the number, the case
// rule and the int32 range.
#include "player/url/LevelNames.h"

#include "content/ScriptPlayer.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

TEST(LevelNamesTest, ANameAnswersItsLevelNumberOrMinusOne) {
    const struct {
        const char16_t* text;
        int32_t validated;
        int32_t unvalidated;
    } cases[] = {
        {u"_level0", 0, 0},
        {u"_level10/", 10, 10},
        {u"_zarvo2", 2, 2},
        {u"_level1.5", 1, 1},
        {u"_level1.5.5", -1, 1},
        {u"_level1/x", -1, 1},
        {u"_levelx", -1, 0},
        {u"_level", -1, 0},
        {u"_LEVEL3", 3, 3},
        {u"level3", -1, -1},
        {u"_level2147483647", 2147483647, 2147483647},
        {u"_level2147483648", -1, -1},
        {u"_level99999999999", -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(levelNumberOfText16(c.text, false, nullptr), c.validated);
        EXPECT_EQ(levelNumberOfText16(c.text, true, nullptr), c.unvalidated);
    }
}

using LevelNamesPlayerTest = player_testing::PlayerTest;

TEST_F(LevelNamesPlayerTest, ACaseSensitiveMovieMatchesThePrefixExactly) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        ASSERT_NE(player.versionPlayer(), nullptr);
        const bool sensitive = player.versionPlayer()->isCaseSensitive();
        EXPECT_EQ(levelNumberOfText16(u"_LEVEL3", false, &player), sensitive ? -1 : 3);
        EXPECT_EQ(levelNumberOfText16(u"_level3", false, &player), 3);
        EXPECT_EQ(levelNumberOfAtom(player.newStringAtom("_zarvo7"), false, &player), 7);
        EXPECT_EQ(levelNumberOfAtom(ScriptAtom::undefined(), false, &player), -1);
    }));
}

}  // namespace
