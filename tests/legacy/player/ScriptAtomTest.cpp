#include "legacy/ScriptAtom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "player/legacy/ClipScriptObject.h"
#include "tests/legacy/LegacyTestSupport.h"

namespace {

using legacy_testing::LegacyTest;
using legacy_testing::nameOf;
using legacy_testing::numberOf;
using legacy_testing::stringOf;
using legacy_testing::takeText;

class ScriptAtomTest : public LegacyTest {};

TEST_F(ScriptAtomTest, TextByContentVersion) {
    struct Case {
        int version;
        const char* undefinedText;
    };
    for (const Case& c : {Case{6, ""}, Case{7, "undefined"}, Case{10, "undefined"}}) {
        withContent(c.version, [&](CorePlayer& player) {
            EXPECT_EQ(takeText(player.atomToCString(ScriptAtom::undefined())), c.undefinedText)
                << "SWF " << c.version;
            EXPECT_EQ(takeText(player.atomToCString(ScriptAtom::null())), "null");
            EXPECT_EQ(takeText(player.atomToCString(ScriptAtom::boolean(true))), "true");
            EXPECT_EQ(takeText(player.atomToCString(ScriptAtom::boolean(false))), "false");
            EXPECT_EQ(takeText(player.atomToCString(ScriptAtom::integer(-42))), "-42");
            EXPECT_EQ(takeText(player.atomToCString(stringOf(player, "text"))), "text");
            EXPECT_EQ(takeText(player.atomToCString(stringOf(player, ""))), "");
            EXPECT_EQ(takeText(player.atomToCString(nameOf(player, "aName"))), "aName");
        });
    }
}

TEST_F(ScriptAtomTest, NumbersPrintWithFifteenDigits) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {1.0 / 3, "0.333333333333333"},  {1e21, "1e+21"},          {1.5e-7, "1.5e-7"}, {1e15, "1e+15"},
        {9.999999999999999e20, "1e+21"}, {268435456, "268435456"}, {-2.5, "-2.5"},
    };
    withContent(7, [&](CorePlayer& player) {
        for (const Case& c : cases)
            EXPECT_EQ(takeText(player.atomToCString(numberOf(player, c.value))), c.text) << c.text;
    });
}

TEST_F(ScriptAtomTest, BooleansByContentVersion) {
    struct Case {
        int version;
        bool zeroString;
    };
    for (const Case& c : {Case{6, false}, Case{7, true}}) {
        withContent(c.version, [&](CorePlayer& player) {
            EXPECT_EQ(player.atomToBool(stringOf(player, "0")), c.zeroString) << "SWF " << c.version;
            EXPECT_FALSE(player.atomToBool(stringOf(player, "")));
            EXPECT_TRUE(player.atomToBool(stringOf(player, "1")));
            EXPECT_FALSE(player.atomToBool(numberOf(player, std::nan(""))));
            EXPECT_FALSE(player.atomToBool(ScriptAtom::integer(0)));
            EXPECT_TRUE(player.atomToBool(numberOf(player, 0.5)));
            EXPECT_FALSE(player.atomToBool(ScriptAtom::undefined()));
            EXPECT_FALSE(player.atomToBool(ScriptAtom::null()));
            EXPECT_TRUE(player.atomToBool(ScriptAtom::boolean(true)));
            ScriptAtom object;
            object.setNewObject(&player);
            EXPECT_TRUE(player.atomToBool(object));
            ScriptAtom clip;
            clip.setMovieClip(player.rootPlayer());
            EXPECT_EQ(clip.kind(), ScriptAtom::kKindMovieClip);
            EXPECT_TRUE(player.atomToBool(clip));
        });
    }
}

TEST_F(ScriptAtomTest, AClipObjectBecomesItsMovieClipValue) {
    withContent(8, [&](CorePlayer& player) {
        ScriptObject* clipObject = ClipScriptObject::forTimeline(player.rootPlayer());
        EXPECT_EQ(ClipScriptObject::forTimeline(player.rootPlayer()), clipObject) << "made once";
        ScriptAtom value;
        value.setObject(clipObject);
        EXPECT_EQ(value.tag(), ScriptAtom::kTagMovieClip);
        EXPECT_EQ(value.getScriptThread(), player.rootPlayer());
        value.setObject(nullptr);
        EXPECT_TRUE(value.isUndefined());
    });
}

}  // namespace
