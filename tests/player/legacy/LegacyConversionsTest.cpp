// The player's conversions of legacy values: to numbers, integers and
// interned text, the cache of number texts, arrays read as numbers, and the
// legacy "==".
#include <cmath>
#include <string>

#include "content/ScriptPlayer.h"
#include "legacy/ActionScriptStack.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "player/legacy/LegacyNumberArray.h"
#include "player/util/StringRep16.h"
#include "tests/player/PlayerTestSupport.h"

namespace player_testing {
namespace {

using LegacyConversionsTest = PlayerTest;

std::string nameText(ScriptAtom value) {
    char* text = value.toUtf8Copy();
    std::string copy = text != nullptr ? text : "";
    TXgc::systemFree(text);
    return copy;
}

TEST(DoubleToUint32Test, ReducesModulo2To32) {
    const struct {
        double value;
        uint32_t expected;
    } cases[] = {{-1, 4294967295u},
                 {4294967296.5, 0},
                 {NAN, 0},
                 {INFINITY, 0},
                 {-INFINITY, 0},
                 {3.9, 3},
                 {-3.9, 4294967293u},
                 {4294967295.0, 4294967295u},
                 {-4294967296.0, 0},
                 {8589934593.0, 1},
                 {-0.0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CorePlayer::doubleToUint32(c.value), c.expected) << c.value;
}

TEST(ParseBoolTest, NumbersByValueAndWordsInAnyCase) {
    const struct {
        const char* text;
        bool expected;
    } cases[] = {{"1", true},    {"0", false},  {"-0.0", false}, {"2.5", true}, {"yes", true}, {"YES", true},
                 {"True", true}, {"no", false}, {"false", false}, {"", false},  {"yes ", false}, {nullptr, false}};
    for (const auto& c : cases)
        EXPECT_EQ(CorePlayer::parseBool(c.text), c.expected) << (c.text != nullptr ? c.text : "(null)");
}

TEST_F(LegacyConversionsTest, PropertyNamesFollowTheRootsCaseRule) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        const struct {
            int version;
            const char* name;
            int32_t index;
        } cases[] = {{23, "_x", 0},      {23, "_ymouse", 21}, {23, "_YMOUSE", -1}, {6, "_YMOUSE", 21},
                     {6, "_Alpha", 6},   {6, "length", -1},   {6, "_zz", -1},      {23, "", -1}};
        for (const auto& c : cases) {
            player.rootPlayer()->setSwfVersion(c.version);
            EXPECT_EQ(player.findPropertyIndex(player.newStringAtom(c.name)), c.index)
                << c.name << " in SWF " << c.version;
        }
        EXPECT_EQ(player.findPropertyIndex(ScriptAtom::integer(0)), -1);
    }));
}

TEST_F(LegacyConversionsTest, LooseEqualityFollowsTheLegacyRules) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        auto number = [&](double value) {
            ScriptAtom atom;
            atom.setDouble(&player, value);
            return atom;
        };
        auto boolean = [](bool value) {
            ScriptAtom atom;
            atom.setBool(value);
            return atom;
        };
        ScriptAtom null, undefined, object, other;
        null.setNull();
        undefined.setUndefined();
        object.setNewObject(&player);
        other.setNewObject(&player);
        const struct {
            ScriptAtom a;
            ScriptAtom b;
            bool equal;
            const char* what;
        } cases[] = {
            {number(0), player.newStringAtom("0"), true, "0 == \"0\""},
            {null, undefined, true, "null == undefined"},
            {boolean(true), number(1), true, "true == 1"},
            {player.newStringAtom("1"), boolean(true), true, "\"1\" == true"},
            {number(2.5), number(2.5), true, "2.5 == 2.5 (two records)"},
            {player.newStringAtom("ab"), player.intToStringAtom(7), false, "\"ab\" == \"7\""},
            {player.newStringAtom("ab"), player.newStringAtom("ab"), true, "\"ab\" == \"ab\""},
            {number(0), null, false, "0 == null"},
            {undefined, boolean(false), false, "undefined == false"},
            {number(NAN), number(NAN), false, "NaN == NaN"},
            {object, object, true, "an object is itself"},
            {object, other, false, "two objects"},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(player.looseEquals(c.a, c.b), c.equal) << c.what;
            EXPECT_EQ(player.looseEquals(c.b, c.a), c.equal) << c.what << " (swapped)";
        }
    }));
}

TEST_F(LegacyConversionsTest, TextsConvertToNumbersFromSwf6On) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        const struct {
            const char* text;
            double expected;
        } cases[] = {{"0x10", 16}, {"0X1f", 31}, {"010", 8},    {"12", 12},         {"-2.5", -2.5},
                     {"0.5", 0.5}, {"09", 9},    {" 3e2", 300}, {"1.5e-3", 0.0015}, {"0x", NAN},
                     {"abc", NAN}, {"", NAN},    {"12abc", NAN}};
        for (const auto& c : cases) {
            const double number = player.atomToNumber(player.newStringAtom(c.text), 0);
            if (std::isnan(c.expected))
                EXPECT_TRUE(std::isnan(number)) << '"' << c.text << "\" gave " << number;
            else
                EXPECT_EQ(number, c.expected) << '"' << c.text << '"';
        }
    }));
}

TEST_F(LegacyConversionsTest, UndefinedAndNullAreZeroOnlyForCaseInsensitiveContentInMode0) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        EXPECT_TRUE(std::isnan(player.atomToNumber(ScriptAtom::undefined(), 0)))
            << "SWF 23 is case-sensitive";
        player.rootPlayer()->setSwfVersion(6);
        EXPECT_EQ(player.atomToNumber(ScriptAtom::undefined(), 0), 0);
        EXPECT_EQ(player.atomToNumber(ScriptAtom::null(), 0), 0);
        EXPECT_TRUE(std::isnan(player.atomToNumber(ScriptAtom::null(), 1)));
        EXPECT_EQ(player.atomToNumber(ScriptAtom::boolean(true), 1), 1);
        EXPECT_EQ(player.atomToNumber(ScriptAtom::integer(-5), 0), -5);
    }));
}

TEST_F(LegacyConversionsTest, AtomToIntTakesIntegersAndWrapsOtherNumbers) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        EXPECT_EQ(player.atomToInt(ScriptAtom::integer(-123)), -123);
        ScriptAtom big;
        big.setDouble(&player, 4294967297.0);
        EXPECT_EQ(player.atomToInt(big), 1);
        EXPECT_EQ(player.atomToInt(player.newStringAtom("-1")), -1);
        EXPECT_EQ(player.atomToInt(player.newStringAtom("x")), 0) << "NaN gives 0";
    }));
}

// A native function that answers 42.
void answer42(NativeCallInfo* call) {
    call->result = ScriptAtom::integer(42);
}

TEST_F(LegacyConversionsTest, ObjectsConvertThroughTheirValueOfMethod) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        ScriptObject* object = player.newScriptObject(0);
        ScriptAtom out;
        EXPECT_EQ(player.toPrimitive(ScriptAtom::ofObject(object), &out, 1), 1);
        EXPECT_TRUE(out.isUndefined()) << "no valueOf: nothing to pop";
        EXPECT_TRUE(std::isnan(player.atomToNumber(ScriptAtom::ofObject(object), 0)));

        ScriptObject* valueOf = player.newScriptObject(0);
        valueOf->setNativeFunction(&answer42);
        object->setMemberByName("valueOf", ScriptAtom::ofObject(valueOf), 0);
        EXPECT_EQ(player.atomToNumber(ScriptAtom::ofObject(object), 0), 42);
        EXPECT_EQ(player.legacyStack(0).top(), 0u) << "the result was popped";
        EXPECT_EQ(player.toPrimitive(player.newStringAtom("s"), &out, 0), 1) << "no object: copied";
    }));
}

TEST_F(LegacyConversionsTest, ValuesConvertToInternedText) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        const struct {
            ScriptAtom value;
            const char* text;
        } cases[] = {{ScriptAtom::integer(12), "12"},        {ScriptAtom::integer(-3), "-3"},
                     {ScriptAtom::boolean(false), "false"},  {ScriptAtom::null(), "null"},
                     {ScriptAtom::undefined(), "undefined"}, {player.newStringAtom("text"), "text"}};
        for (const auto& c : cases) {
            const ScriptAtom name = player.toStringAtom(c.value);
            EXPECT_EQ(name.tag(), ScriptAtom::kTagName) << c.text;
            EXPECT_EQ(nameText(name), c.text);
        }
        ScriptAtom third;
        third.setDouble(&player, 1.0 / 3);
        EXPECT_EQ(nameText(player.toStringAtom(third)), "0.333333333333333");
        EXPECT_EQ(nameText(player.doubleToStringAtom(1e21)), "1e+21");
        const ScriptAtom name = player.internedName(kNameLength);
        EXPECT_EQ(player.toStringAtom(name), name) << "an interned string is returned unchanged";
        player.rootPlayer()->setSwfVersion(6);
        EXPECT_EQ(player.toStringAtom(ScriptAtom::undefined()), player.internedName(kNameEmpty));
        EXPECT_EQ(player.cStringToStringAtom(nullptr, 6), player.internedName(kNameEmpty));
    }));
}

TEST_F(LegacyConversionsTest, SmallIntegerTextsAreCached) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        NumberStringCache& cache = player.numberStrings();
        EXPECT_EQ(cache.count(), 100);
        EXPECT_EQ(cache.cached(12), nullptr);
        const ScriptAtom twelve = player.intToStringAtom(12);
        EXPECT_EQ(cache.cached(12), twelve.stringRecord()) << "cached after first use";
        EXPECT_EQ(player.intToStringAtom(12), twelve);
        EXPECT_EQ(player.atomToStringRep(ScriptAtom::integer(12)), twelve.stringRecord());

        player.intToStringAtom(110);
        EXPECT_EQ(cache.count(), 125) << "a number just past the end grows the cache by a quarter";
        EXPECT_EQ(player.intToStringAtom(1000000).tag(), ScriptAtom::kTagName);
        EXPECT_EQ(cache.count(), 125) << "1000000 is not cached";
        EXPECT_EQ(nameText(player.intToStringAtom(1000000)), "1000000");
    }));
}

}  // namespace
}  // namespace player_testing

namespace player_testing {
namespace {

using LegacyNumberArrayTest = PlayerTest;

TEST_F(LegacyNumberArrayTest, ElementsAsFloatsAndZerosPastTheLength) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        ScriptObject* array = player.newArray(3);
        array->pushElement(ScriptAtom::integer(3), 0);
        array->pushElement(player.newStringAtom("0.5"), 0);
        ScriptAtom third;
        third.setDouble(&player, -1.25);
        array->pushElement(third, 0);
        float out[5] = {9, 9, 9, 9, 9};
        ASSERT_TRUE(readLegacyNumberArray(player, ScriptAtom::ofObject(array), out, 5));
        EXPECT_EQ(out[0], 3.0f);
        EXPECT_EQ(out[1], 0.5f);
        EXPECT_EQ(out[2], -1.25f);
        EXPECT_EQ(out[3], 0.0f);
        EXPECT_EQ(out[4], 0.0f);
        // Only objects are read.
        EXPECT_FALSE(readLegacyNumberArray(player, ScriptAtom::integer(4), out, 5));
        EXPECT_FALSE(readLegacyNumberArray(player, player.newStringAtom("1,2"), out, 5));
        EXPECT_EQ(out[0], 3.0f) << "left alone";
    }));
}

}  // namespace
}  // namespace player_testing
