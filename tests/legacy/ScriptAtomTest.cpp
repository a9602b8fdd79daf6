#include "legacy/ScriptAtom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>

#include "legacy/RCScriptAtom.h"
#include "legacy/VariableBox.h"
#include "memory/GC.h"
#include "tests/legacy/LegacyHostTestSupport.h"

namespace {

using legacy_testing::LegacyHostTest;
using legacy_testing::nameOf;
using legacy_testing::numberOf;
using legacy_testing::stringOf;
using legacy_testing::takeText;
using legacy_testing::TestLegacyHost;

// An RCScriptAtom field inside a collected block, as objects hold them.
RCScriptAtom* newAtomField(TXgc::GC* gc) {
    void* memory = gc->alloc(sizeof(RCScriptAtom), TXgc::gcFlagZero | TXgc::gcFlagHasPointers);
    return new (memory) RCScriptAtom();
}

class ScriptAtomTest : public LegacyHostTest {};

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
        withContent(version, [&](TestLegacyHost& host) {
            for (const Case& c : cases) {
                const ScriptAtom atom = numberOf(host, c.value);
                EXPECT_EQ(atom.tag(), c.tag) << c.value << " for SWF " << version;
                EXPECT_TRUE(atom.isNumber());
                if (std::isnan(c.value))
                    EXPECT_TRUE(std::isnan(atom.getNumber()));
                else
                    EXPECT_EQ(atom.getNumber(), c.value);
            }
            // -0 is the integer 0, the word 0.
            EXPECT_EQ(numberOf(host, -0.0).word(), 0u);
            ScriptAtom fromInt;
            fromInt.setInt(&host, 268435456);
            EXPECT_EQ(fromInt.tag(), ScriptAtom::kTagNumber);
            fromInt.setInt(&host, -268435456);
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

TEST_F(ScriptAtomTest, BoundValuesReadAsTheValueInTheirBox) {
    withContent(7, [&](TestLegacyHost& host) {
        ScriptAtom value = ScriptAtom::integer(5);
        const ScriptAtom path = nameOf(host, "_level0:score");
        value.setBoundName(&host, path);
        ASSERT_EQ(value.tag(), ScriptAtom::kTagBound);
        EXPECT_EQ(value.kind(), ScriptAtom::kKindInteger);
        EXPECT_EQ(value.getNumber(), 5);
        EXPECT_EQ(value.getBoundName(), path);
        EXPECT_EQ(value.box()->value(), ScriptAtom::integer(5));
        // A name of another kind unwraps it again.
        value.setBoundName(&host, ScriptAtom::undefined());
        EXPECT_EQ(value, ScriptAtom::integer(5));
        EXPECT_TRUE(value.getBoundName().isUndefined());
    });
}

TEST_F(ScriptAtomTest, CountedFieldsCountObjectsOnce) {
    withContent(7, [&](TestLegacyHost& host) {
        RCScriptAtom* field = newAtomField(host.gc());
        ScriptObject* object = host.newScriptObject(0);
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
    withContent(7, [&](TestLegacyHost& host) {
        RCScriptAtom* field = newAtomField(host.gc());
        field->assign(ScriptAtom::integer(3));
        setBoundNameInSlot(*field, &host, nameOf(host, "_level0:lives"));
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
    withContent(7, [&](TestLegacyHost& host) {
        EXPECT_EQ(takeText(stringOf(host, "héllo").toUtf8Copy()), "héllo");
        EXPECT_EQ(takeText(stringOf(host, "").toCStringCopy()), "");
        EXPECT_EQ(takeText(ScriptAtom::null().toCStringCopy()), "");
        EXPECT_EQ(takeText(ScriptAtom(4).toCStringCopy()), "") << "a string tag without a record";
        EXPECT_TRUE(nameOf(host, "x").isName());
        EXPECT_FALSE(nameOf(host, "").isName());
        EXPECT_FALSE(stringOf(host, "x").isName());
    });
}

TEST_F(ScriptAtomTest, CStringsOfOldContentLeaveTheAtomForNull) {
    withContent(7, [&](TestLegacyHost& host) {
        ScriptAtom value = ScriptAtom::integer(9);
        value.setCString(&host, nullptr, 5);
        EXPECT_EQ(value, ScriptAtom::integer(9));
        value.setCString(&host, nullptr, 6);
        ASSERT_TRUE(value.isString());
        EXPECT_TRUE(value.stringRecord()->isEmpty());
        EXPECT_EQ(value.stringRecord(), host.emptyString());
    });
}

}  // namespace
