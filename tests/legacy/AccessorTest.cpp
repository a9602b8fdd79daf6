// Accessor properties, watches and native accessors of legacy objects.
#include <gtest/gtest.h>

#include "legacy/AuxiliaryData.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "tests/legacy/LegacyHostTestSupport.h"

namespace {

using legacy_testing::LegacyHostTest;
using legacy_testing::memberValue;
using legacy_testing::nameOf;
using legacy_testing::TestLegacyHost;

// What the test dispatchers saw (one test at a time runs them). Values are
// kept as their words: observations to compare, never followed.
struct AccessorCalls {
    int watchCalls = 0;
    int deepestWatch = 0;
    int watchNesting = 0;
    int setterCalls = 0;
    uintptr_t setterValue = 0;
    uintptr_t setterThis = 0;
    intptr_t lastMethod = -1;
};
AccessorCalls accessorCalls;

// A watch that assigns its member again, one more than it was given.
void reassigningWatch(NativeCallInfo* call) {
    accessorCalls.watchCalls++;
    accessorCalls.watchNesting++;
    if (accessorCalls.watchNesting > accessorCalls.deepestWatch)
        accessorCalls.deepestWatch = accessorCalls.watchNesting;
    const ScriptAtom name = call->argument(0);
    const ScriptAtom newValue = call->argument(2);
    ScriptObject* self = call->thisAtom.objectValue();
    self->setMember(name, ScriptAtom::integer(newValue.integerValue() + 1), 0);
    call->result = newValue;
    accessorCalls.watchNesting--;
}

// A watch that doubles the value stored.
void doublingWatch(NativeCallInfo* call) {
    accessorCalls.watchCalls++;
    call->result = ScriptAtom::integer(call->argument(2).integerValue() * 2);
}

void recordingSetter(NativeCallInfo* call) {
    accessorCalls.setterCalls++;
    accessorCalls.setterValue = call->argument(0).word();
    accessorCalls.setterThis = call->thisAtom.word();
    accessorCalls.lastMethod = call->methodIndex;
}

// Native-data destructor calls: the data each one was given.
int nativeDataDestroyed = 0;
intptr_t destroyedNativeData = 0;

void countNativeDataDestruction(ScriptObject*, void* data) {
    nativeDataDestroyed++;
    destroyedNativeData = reinterpret_cast<intptr_t>(data);
}

// An object with native data and its destructor that nothing refers to.
__attribute__((noinline)) void dropObjectWithNativeData(TestLegacyHost& host) {
    ScriptObject* object = host.newScriptObject(0);
    object->setNativeData(reinterpret_cast<void*>(intptr_t(77)));
    object->setNativeDataDestructor(countNativeDataDestruction);
}

ScriptAtom newFunction(TestLegacyHost& host, NativeFunction dispatcher) {
    ScriptObject* function = host.newScriptObject(0);
    function->setNativeFunction(dispatcher);
    return ScriptAtom::ofObject(function);
}

class AccessorTest : public LegacyHostTest {
protected:
    void SetUp() override {
        LegacyHostTest::SetUp();
        accessorCalls = AccessorCalls();
    }
};

TEST_F(AccessorTest, AWatchThatReassignsNestsOnlyForNewerContent) {
    struct Case {
        int version;
        int calls;
    };
    // SWF 7 and later: depths 0 to 64 each admit one call (the first and 64
    // nested ones); before SWF 7 a busy watch is not entered again.
    for (const Case& c : {Case{6, 1}, Case{7, 65}}) {
        accessorCalls = AccessorCalls();
        withContent(c.version, [&](TestLegacyHost& host) {
            ScriptObject* object = host.newScriptObject(0);
            const ScriptAtom name = nameOf(host, "x");
            ASSERT_EQ(object->watch(name, newFunction(host, reassigningWatch), ScriptAtom::null(), true), 1);
            ASSERT_NE(object->setMember(name, ScriptAtom::integer(0), 0), nullptr);
            EXPECT_EQ(accessorCalls.watchCalls, c.calls) << "SWF " << c.version;
            EXPECT_EQ(accessorCalls.deepestWatch, c.calls);
        });
    }
}

TEST_F(AccessorTest, AWatchResultIsTheStoredValue) {
    withContent(7, [&](TestLegacyHost& host) {
        ScriptObject* object = host.newScriptObject(0);
        const ScriptAtom name = nameOf(host, "score");
        ASSERT_EQ(object->watch(name, newFunction(host, doublingWatch), ScriptAtom::null(), true), 1);
        object->setMember(name, ScriptAtom::integer(21), 0);
        EXPECT_EQ(memberValue(object, host, "score"), ScriptAtom::integer(42));
        EXPECT_EQ(object->unwatch(name), 1);
        object->setMember(name, ScriptAtom::integer(5), 0);
        EXPECT_EQ(memberValue(object, host, "score"), ScriptAtom::integer(5));
        EXPECT_EQ(accessorCalls.watchCalls, 1);
        EXPECT_EQ(object->watch(name, ScriptAtom::integer(1), ScriptAtom::null(), true), 0)
            << "the callback must be a function";
    });
}

TEST_F(AccessorTest, SettersRunWithTheObjectAsThisAndTheSlotKeepsTheValue) {
    withContent(8, [&](TestLegacyHost& host) {
        ScriptObject* object = host.newScriptObject(0);
        const ScriptAtom name = nameOf(host, "size");
        const ScriptAtom getter = newFunction(host, recordingSetter);
        const ScriptAtom setter = newFunction(host, recordingSetter);
        EXPECT_EQ(object->addProperty(name, ScriptAtom::integer(1), setter, 0), 0)
            << "the getter must be a function";
        EXPECT_EQ(object->addProperty(name, getter, ScriptAtom::undefined(), 0), 0);
        ASSERT_EQ(object->addProperty(name, getter, setter, 0), 1);
        EXPECT_NE(object->objectFlags() & kObjectHasAccessors, 0);
        object->setMember(name, ScriptAtom::integer(12), 0);
        EXPECT_EQ(accessorCalls.setterCalls, 1);
        EXPECT_EQ(accessorCalls.setterValue, ScriptAtom::integer(12).word());
        EXPECT_EQ(accessorCalls.setterThis, ScriptAtom::ofObject(object).word());
        EXPECT_EQ(memberValue(object, host, "size"), ScriptAtom::integer(12));

        // An object whose prototype has the accessor: the store goes to the
        // inherited setter, the object gets no member.
        ScriptObject* child = host.newScriptObject(0);
        ASSERT_TRUE(child->setProto(ScriptAtom::ofObject(object), 0));
        ASSERT_NE(child->setMember(name, ScriptAtom::integer(30), 0), nullptr);
        EXPECT_EQ(accessorCalls.setterCalls, 2);
        EXPECT_EQ(accessorCalls.setterThis, ScriptAtom::ofObject(child).word());
        EXPECT_EQ(child->findMember(name, true), nullptr);
        // ... unless told not to look for inherited setters.
        ASSERT_NE(child->setMember(name, ScriptAtom::integer(31), kMemberNoInheritedSetter), nullptr);
        EXPECT_EQ(accessorCalls.setterCalls, 2);
        EXPECT_EQ(memberValue(child, host, "size"), ScriptAtom::integer(31));
    });
}

TEST_F(AccessorTest, UnwatchKeepsAnAccessorAndItsWatch) {
    withContent(7, [&](TestLegacyHost& host) {
        ScriptObject* object = host.newScriptObject(0);
        const ScriptAtom name = nameOf(host, "p");
        ASSERT_EQ(object->addProperty(name, newFunction(host, recordingSetter), ScriptAtom::null(), 0), 1);
        ASSERT_EQ(object->watch(name, newFunction(host, doublingWatch), ScriptAtom::null(), true), 1);
        EXPECT_EQ(object->unwatch(name), 0);
        PropertyRecord* record = object->findPropertyRecord(name);
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(record->getter.atom().isObject());
        EXPECT_TRUE(record->watchCallback.atom().isObject());
        EXPECT_EQ(object->unwatch(nameOf(host, "none")), 0);

        // Dropping the accessor leaves the watch.
        object->dropAccessor(name);
        record = object->findPropertyRecord(name);
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(record->getter.atom().isUndefined());
        EXPECT_EQ(object->unwatch(name), 1);
        EXPECT_EQ(object->findPropertyRecord(name), nullptr);
        ScriptMember* slot = object->findMember(name, true);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->getFlags() & kMemberHasPropertyRecord, 0u);
    });
}

TEST_F(AccessorTest, NativePropertiesTakeIndexPairsInListOrder) {
    withContent(7, [&](TestLegacyHost& host) {
        ScriptObject* object = host.newScriptObject(0);
        ScriptObject* prototype = host.newScriptObject(0);
        EXPECT_EQ(object->addNativeProperties("a\0b\0", recordingSetter, 100), 0) << "no prototype yet";
        ASSERT_TRUE(object->setProto(ScriptAtom::ofObject(prototype), 0));
        ASSERT_EQ(object->addNativeProperties("a\0b\0", recordingSetter, 100), 1);
        EXPECT_EQ(object->addNativeProperties("a\0b\0", recordingSetter, 100), 0) << "once per prototype";
        struct Case {
            const char* name;
            intptr_t getter;
            intptr_t setter;
        };
        for (const Case& c : {Case{"a", 100, 101}, Case{"b", 102, 103}}) {
            PropertyRecord* record = prototype->findPropertyRecord(nameOf(host, c.name));
            ASSERT_NE(record, nullptr) << c.name;
            ScriptObject* getter = record->getter.atom().objectValue();
            ScriptObject* setter = record->setter.atom().objectValue();
            ASSERT_NE(getter, nullptr);
            ASSERT_NE(setter, nullptr);
            EXPECT_TRUE(getter->isFunction());
            EXPECT_EQ(reinterpret_cast<intptr_t>(getter->auxiliaryData()->nativeData()), c.getter) << c.name;
            EXPECT_EQ(reinterpret_cast<intptr_t>(setter->auxiliaryData()->nativeData()), c.setter) << c.name;
        }
        object->setMember(nameOf(host, "b"), ScriptAtom::integer(4), 0);
        EXPECT_EQ(accessorCalls.lastMethod, 103);
    });
}

TEST_F(AccessorTest, SideRecordsStaySharedUntilAFieldChanges) {
    withContent(7, [&](TestLegacyHost& host) {
        ScriptObject* object = host.newScriptObject(0);
        EXPECT_TRUE(object->sharesAuxiliaryData());
        EXPECT_EQ(object->auxiliaryData(), host.legacyAuxData());
        object->setNativeData(nullptr);
        object->setSerialIndex(-1);
        object->setSoundValue(3);
        EXPECT_TRUE(object->sharesAuxiliaryData()) << "unchanged values and a non-sound object share";
        object->setNativeData(reinterpret_cast<void*>(intptr_t(7)));
        EXPECT_FALSE(object->sharesAuxiliaryData());
        EXPECT_NE(object->auxiliaryData(), host.legacyAuxData());
        EXPECT_EQ(object->auxiliaryData()->serialIndex(), -1) << "a fresh default record, not a copy";
        object->setLinkageName("Linked");
        EXPECT_STREQ(object->auxiliaryData()->linkageName(), "Linked");
        object->setLinkageName("Other");
        EXPECT_STREQ(object->auxiliaryData()->linkageName(), "Other");
        EXPECT_EQ(host.legacyAuxData()->nativeData(), nullptr);
    });
}

TEST_F(AccessorTest, TheNativeDataDestructorRunsWhenTheObjectDies) {
    nativeDataDestroyed = 0;
    withContent(7, [&](TestLegacyHost& host) {
        dropObjectWithNativeData(host);
        host.gc()->collect(false);
        EXPECT_EQ(nativeDataDestroyed, 1);
        EXPECT_EQ(destroyedNativeData, 77);
    });
}

}  // namespace
