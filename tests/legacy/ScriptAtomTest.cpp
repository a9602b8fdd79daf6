#include "legacy/ScriptAtom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>

#include "legacy/ClipScriptObject.h"
#include "legacy/RCScriptAtom.h"
#include "legacy/VariableBox.h"
#include "memory/GC.h"
#include "tests/legacy/LegacyTestSupport.h"

namespace {

using legacy_testing::LegacyTest;
using legacy_testing::nameOf;
using legacy_testing::numberOf;
using legacy_testing::stringOf;
using legacy_testing::takeText;

// An RCScriptAtom field inside a collected block, as objects hold them.
RCScriptAtom* newAtomField(TXgc::GC* gc) {
    void* memory = gc->alloc(sizeof(RCScriptAtom), TXgc::gcFlagZero | TXgc::gcFlagHasPointers);
    return new (memory) RCScriptAtom();
}

class ScriptAtomTest : public LegacyTest {};

TEST_F(ScriptAtomTest, NumbersAreIntegersWithin29BitsAndBoxedBeyond) {
    struct Case {
        double value;
        ScriptAtom::Tag tag;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {268435455, ScriptAtom::kTagInteger},   {268435456, ScriptAtom::kTagNumber},
        {-268435456, ScriptAtom::kTagInteger},  {-268435457, ScriptAtom::kTagNumber},
        {2.5, ScriptAtom::kTagNumber},          {std::nan(""), ScriptAtom::kTagNumber},
        {infinity, ScriptAtom::kTagNumber},     {-infinity, ScriptAtom::kTagNumber},
        {4294967296.0, ScriptAtom::kTagNumber}, {-2147483648.0, ScriptAtom::kTagNumber},
    };
    for (int version : {6, 7}) {
        withContent(version, [&](CorePlayer& player) {
            for (const Case& c : cases) {
                const ScriptAtom atom = numberOf(player, c.value);
                EXPECT_EQ(atom.tag(), c.tag) << c.value << " for SWF " << version;
                EXPECT_TRUE(atom.isNumber());
                if (std::isnan(c.value))
                    EXPECT_TRUE(std::isnan(atom.getNumber()));
                else
                    EXPECT_EQ(atom.getNumber(), c.value);
            }
            // -0 is the integer 0, the word 0.
            EXPECT_EQ(numberOf(player, -0.0).word(), 0u);
            ScriptAtom fromInt;
            fromInt.setInt(&player, 268435456);
            EXPECT_EQ(fromInt.tag(), ScriptAtom::kTagNumber);
            fromInt.setInt(&player, -268435456);
            EXPECT_EQ(fromInt.tag(), ScriptAtom::kTagInteger);
            EXPECT_EQ(fromInt.integerValue(), -268435456);
        });
    }
}

TEST_F(ScriptAtomTest, SpecialsAndTheirKinds) {
    EXPECT_EQ(ScriptAtom::undefined().kind(), ScriptAtom::kKindUndefined);
    EXPECT_EQ(ScriptAtom::null().kind(), ScriptAtom::kKindNull);
    ScriptAtom flag;
    flag.setBool(true);
    EXPECT_EQ(flag.word(), 50u);
    EXPECT_EQ(flag.kind(), ScriptAtom::kKindBoolean);
    EXPECT_TRUE(flag.booleanValue());
    flag.setBool(false);
    EXPECT_EQ(flag.word(), 18u);
    EXPECT_EQ(flag.kind(), ScriptAtom::kKindBoolean);
    EXPECT_FALSE(flag.booleanValue());
    EXPECT_EQ(ScriptAtom().word(), ScriptAtom::kUndefinedWord);
}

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

TEST_F(ScriptAtomTest, BoundValuesReadAsTheValueInTheirBox) {
    withContent(7, [&](CorePlayer& player) {
        ScriptAtom value = ScriptAtom::integer(5);
        const ScriptAtom path = nameOf(player, "_level0:score");
        value.setBoundName(&player, path);
        ASSERT_EQ(value.tag(), ScriptAtom::kTagBound);
        EXPECT_EQ(value.kind(), ScriptAtom::kKindInteger);
        EXPECT_EQ(value.getNumber(), 5);
        EXPECT_EQ(value.getBoundName(), path);
        EXPECT_EQ(value.box()->value(), ScriptAtom::integer(5));
        // A name of another kind unwraps it again.
        value.setBoundName(&player, ScriptAtom::undefined());
        EXPECT_EQ(value, ScriptAtom::integer(5));
        EXPECT_TRUE(value.getBoundName().isUndefined());
    });
}

TEST_F(ScriptAtomTest, CountedFieldsCountObjectsOnce) {
    withContent(7, [&](CorePlayer& player) {
        RCScriptAtom* field = newAtomField(player.gc());
        ScriptObject* object = player.newScriptObject(0);
        const uint32_t before = object->refCount();
        field->setObject(object);
        EXPECT_EQ(object->refCount(), before + 1);
        field->assign(field->atom());
        EXPECT_EQ(object->refCount(), before + 1) << "assigning the held value changes nothing";
        setAtomSlot(*field, ScriptAtom::ofObject(object));
        EXPECT_EQ(object->refCount(), before + 1) << "storing the held value counts nothing";
        field->setNull();
        EXPECT_EQ(object->refCount(), before);
        field->clear();
        EXPECT_TRUE(field->atom().isUndefined());
    });
}

TEST_F(ScriptAtomTest, SlotStoresKeepABoxHoldingTheSameValue) {
    withContent(7, [&](CorePlayer& player) {
        RCScriptAtom* field = newAtomField(player.gc());
        field->assign(ScriptAtom::integer(3));
        setBoundNameInSlot(*field, &player, nameOf(player, "_level0:lives"));
        VariableBox* box = field->atom().box();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->refCount(), 1u);
        setAtomSlot(*field, ScriptAtom::integer(3));
        EXPECT_EQ(field->atom().box(), box) << "the box's value compares equal: nothing is stored";
        setAtomSlot(*field, ScriptAtom::integer(4));
        EXPECT_EQ(field->atom(), ScriptAtom::integer(4));
        EXPECT_EQ(box->refCount(), 0u) << "the replaced box lost the slot's reference";
    });
}

TEST_F(ScriptAtomTest, TextCopies) {
    withContent(7, [&](CorePlayer& player) {
        EXPECT_EQ(takeText(stringOf(player, "héllo").toUtf8Copy()), "héllo");
        EXPECT_EQ(takeText(stringOf(player, "").toCStringCopy()), "");
        EXPECT_EQ(takeText(ScriptAtom::null().toCStringCopy()), "");
        EXPECT_EQ(takeText(ScriptAtom(4).toCStringCopy()), "") << "a string tag without a record";
        EXPECT_TRUE(nameOf(player, "x").isName());
        EXPECT_FALSE(nameOf(player, "").isName());
        EXPECT_FALSE(stringOf(player, "x").isName());
    });
}

TEST_F(ScriptAtomTest, CStringsOfOldContentLeaveTheAtomForNull) {
    withContent(7, [&](CorePlayer& player) {
        ScriptAtom value = ScriptAtom::integer(9);
        value.setCString(&player, nullptr, 5);
        EXPECT_EQ(value, ScriptAtom::integer(9));
        value.setCString(&player, nullptr, 6);
        ASSERT_TRUE(value.isString());
        EXPECT_TRUE(value.stringRecord()->isEmpty());
        EXPECT_EQ(value.stringRecord(), player.emptyString());
    });
}

}  // namespace
