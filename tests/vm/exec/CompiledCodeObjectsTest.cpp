// The objects compiled code makes: object literals (pairs stored from the
// last, names that must be strings), array literals, and the class and function objects
// whose per-site cells are set up on the first execution only.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/vm/support/ClassScopeTestSupport.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/objects/FunctionObject.h"
#include "vm/values/ValueHashtable.h"

namespace Nerith::testing {
namespace {

using CompiledCodeObjectsTest = ClassScopeTest;

TEST_F(CompiledCodeObjectsTest, ObjectLiteralsStoreTheirPairsFromTheLast) {
    runWithClasses([](ClassFixture& f, MethodEnv* env) {
        CallFrameRecord rec(env);
        auto str = [&](const char* text) { return stringValue(f.core.newStringFromCString(text)); };
        auto name = [&](const char* text) {
            const TaggedValue interned = stringValue(f.core.internCString(text));
            return normalizePropertyName(&f.core, interned);
        };
        // Names to be interned first, and pool constants that are names
        // already (stored in one pass).
        using Namer = std::function<TaggedValue(const char*)>;
        for (const Namer& as : {Namer(str), Namer(name)}) {
            TaggedValue words[] = {as("a"),         integerValue(1), as("b"),
                                   integerValue(2), as("a"),         integerValue(3)};
            ScriptInstance* object = aotNewObject(&rec, 6, words);
            EXPECT_EQ(object->traits(), f.object.instanceType);
            EXPECT_EQ(object->delegate(), f.objectClass->prototype());
            // Of two equal names the first pair's value is the one left.
            EXPECT_EQ(object->getNamedProperty(str("a")), integerValue(1));
            EXPECT_EQ(object->getNamedProperty(str("b")), integerValue(2));
            uint32_t names = 0;
            for (uint32_t i = object->nextNameIndex(0); i != 0; i = object->nextNameIndex(i))
                names++;
            EXPECT_EQ(names, 2u);
        }

        // A name that is an index is the integer key; a long literal keeps
        // every pair.
        constexpr uint32_t kPairs = 40;
        TaggedValue many[2 * kPairs];
        for (uint32_t i = 0; i < kPairs; i++) {
            many[2 * i] = stringValue(f.core.intToString(int32_t(i)));
            many[2 * i + 1] = integerValue(int32_t(100 + i));
        }
        ScriptInstance* large = aotNewObject(&rec, 2 * kPairs, many);
        uint32_t names = 0;
        for (uint32_t i = large->nextNameIndex(0); i != 0; i = large->nextNameIndex(i))
            names++;
        EXPECT_EQ(names, kPairs);
        for (uint32_t i = 0; i < kPairs; i++)
            EXPECT_EQ(large->getIndexedProperty(i), integerValue(int32_t(100 + i))) << i;

        const TaggedValue badNames[] = {kNullStringValue, kNullObjectValue, kUndefinedValue, integerValue(4)};
        for (TaggedValue name : badNames) {
            TaggedValue pair[] = {name, integerValue(0)};
            EXPECT_EQ(raisedErrorId(f.core, [&] { aotNewObject(&rec, 2, pair); }), kErrorNullObjectReference)
                << name;
        }
    });
}

// A literal whose names are names already goes into its table in one pass;
// the table must be the one the names would make going in one by one after
// normalizing (the slots decide the order of enumeration), inside the object
// or, for many names, beside it.
TEST_F(CompiledCodeObjectsTest, ALiteralOfNamesMakesTheTableOfOneByOneStores) {
    runWithClasses([](ClassFixture& f, MethodEnv* env) {
        CallFrameRecord rec(env);
        // On the machine stack, where the collector sees the strings.
        TaggedValue names[2 * 40];
        TaggedValue texts[2 * 40];
        for (uint32_t count : {1u, 2u, 3u, 5u, 12u, 40u}) {
            for (uint32_t i = 0; i < count; i++) {
                const std::string name = "k" + std::to_string(i * 7);
                names[2 * i] = stringValue(f.core.internCString(name.c_str()));
                texts[2 * i] = stringValue(f.core.newStringFromCString(name.c_str()));
                names[2 * i + 1] = texts[2 * i + 1] = integerValue(int32_t(i));
            }
            ScriptInstance* literal = aotNewObject(&rec, 2 * count, names);
            ScriptInstance* normalized = aotNewObject(&rec, 2 * count, texts);
            const ValueHashtable* made = literal->dynamicTable();
            const ValueHashtable* expected = normalized->dynamicTable();
            ASSERT_EQ(made->slotCapacity(), expected->slotCapacity()) << count;
            EXPECT_EQ(made->count(), expected->count()) << count;
            EXPECT_EQ(made->isInRoom(), expected->isInRoom()) << count;
            EXPECT_EQ(made->isDontEnumerate(), expected->isDontEnumerate()) << count;
            for (uint32_t slot = 0; slot < made->slotCapacity(); ++slot)
                EXPECT_EQ(made->slots()[slot], expected->slots()[slot]) << count << " slot " << slot;
        }
    });
}

TEST_F(CompiledCodeObjectsTest, ArrayLiteralsHoldTheirValuesInOrder) {
    runWithClasses([](ClassFixture& f, MethodEnv* env) {
        ScriptEnvironment* script = emptyScriptEnvironment(f);
        BuiltinClassTable* classes = BuiltinClassTable::create(script, kBuiltinClassCount);
        f.toplevel->setBuiltinEnvironment(script, classes);
        // Object's class object stands in for Array's: its instances keep
        // what is stored at an index.
        classes->setClass(kBuiltinClassArray, f.objectClass);
        CallFrameRecord rec(env);
        TaggedValue values[] = {integerValue(4), kUndefinedValue, stringValue(f.core.emptyString())};
        ScriptInstance* array = aotNewArray(&rec, 3, values);
        EXPECT_EQ(array->traits(), f.object.instanceType);
        EXPECT_EQ(array->delegate(), f.objectClass->prototype());
        for (uint32_t i = 0; i < 3; i++)
            EXPECT_EQ(array->getIndexedProperty(i), values[i]) << i;
        EXPECT_FALSE(array->hasIndexedProperty(3));
        EXPECT_FALSE(aotNewArrayForEnv(env, values, 0)->hasIndexedProperty(0));
    });
}

TEST_F(CompiledCodeObjectsTest, AClassSiteIsSetUpOnceAndThenFollowsItsCells) {
    runWithClasses([](ClassFixture& f, MethodEnv* env) {
        f.pool->initClasses(1);
        f.pool->setClassTraits(0, f.foo.classType);
        Traits* scopeTypes[] = {f.object.classType};
        const TaggedValue scopeValues[] = {f.objectClass->toValue()};
        Traits* classCell = nullptr;
        Traits* instanceCell = nullptr;
        ClassClosure* foo =
            aotNewClass(env, 0, &classCell, &instanceCell, scopeTypes, f.objectClass, 1, 1, scopeValues);
        EXPECT_EQ(foo->instanceTraits(), f.foo.instanceType);
        EXPECT_EQ(classCell, f.foo.classType);
        EXPECT_EQ(instanceCell, f.foo.instanceType);
        // The class sees the scope entry (here a with-scope) and itself; the
        // instances see the class object besides.
        ScopeShape* classShape = f.foo.classType->declaringScope();
        ASSERT_NE(classShape, nullptr);
        EXPECT_EQ(classShape->capturedCount(), 1u);
        EXPECT_EQ(classShape->entryTraits(0), f.object.classType);
        EXPECT_TRUE(classShape->isWithScope(0));
        EXPECT_EQ(classShape->extraTraits(), f.foo.classType);
        ScopeShape* instanceShape = f.foo.instanceType->declaringScope();
        ASSERT_NE(instanceShape, nullptr);
        EXPECT_EQ(instanceShape->capturedCount(), 2u);
        EXPECT_EQ(instanceShape->entryTraits(1), f.foo.classType);
        EXPECT_EQ(instanceShape->extraTraits(), f.foo.instanceType);

        // Filled cells decide the class; the pool's class index is not read.
        classCell = f.closure.classType;
        instanceCell = f.closure.instanceType;
        ClassClosure* closure =
            aotNewClass(env, 0, &classCell, &instanceCell, scopeTypes, f.objectClass, 0, 1, scopeValues);
        EXPECT_EQ(closure->instanceTraits(), f.closure.instanceType);
        EXPECT_EQ(classCell, f.closure.classType);
    });
}

TEST_F(CompiledCodeObjectsTest, AFunctionSiteGivesItsMethodOneDeclaringScope) {
    runWithClasses([](ClassFixture& f, MethodEnv* env) {
        ScriptEnvironment* script = emptyScriptEnvironment(f);
        BuiltinClassTable* classes = BuiltinClassTable::create(script, kBuiltinClassCount);
        f.toplevel->setBuiltinEnvironment(script, classes);
        // The closure class stands in for Function's: its instances are sized
        // for function objects (Object's are not, and a function object's
        // fields would overlay their property table).
        ClassClosure* functionClass = new (f.core.gc(), f.closure.classType->totalSize())
            ClassClosure(f.closure.classTable, ClassClosure::createPlainInstance);
        functionClass->setPrototype(ScriptInstance::createPlain(f.object.instanceTable, nullptr));
        classes->setClass(kBuiltinClassFunction, functionClass);
        // A method no type has claimed.
        const uint32_t index = f.pool->methodCount();
        f.pool->initMethods(index + 1);
        MethodInfo* method =
            MethodInfo::create(int32_t(index), f.pool, f.pool->getMethodInfo(0)->infoPosition(), 0, nullptr);
        f.pool->setMethodInfo(index, method);

        Traits* scopeTypes[] = {f.foo.instanceType};
        const TaggedValue scopeValues[] = {
            ScriptInstance::createPlain(f.foo.instanceTable, nullptr)->toValue()};
        uintptr_t cell = 0;
        FunctionObject* first = aotNewFunction(env, index, &cell, scopeTypes, 0, 1, scopeValues);
        ScopeShape* shape = method->declaringScope();
        ASSERT_NE(shape, nullptr);
        EXPECT_TRUE(method->isFunctionClosure());
        EXPECT_EQ(cell, reinterpret_cast<uintptr_t>(shape));
        EXPECT_EQ(shape->capturedCount(), 1u);
        EXPECT_EQ(shape->entryTraits(0), f.foo.instanceType);
        EXPECT_FALSE(shape->isWithScope(0));
        EXPECT_EQ(methodOf(first->methodEnvOfFunction()), method);
        EXPECT_EQ(scopeOf(first->methodEnvOfFunction())->scope(0), scopeValues[0]);

        // Later executions, at this site or another, keep the shape.
        FunctionObject* second = aotNewFunction(env, index, &cell, scopeTypes, 1, 1, scopeValues);
        uintptr_t otherSite = 0;
        FunctionObject* third = aotNewFunction(env, index, &otherSite, scopeTypes, 1, 1, scopeValues);
        EXPECT_NE(second, first);
        EXPECT_NE(third, second);
        EXPECT_EQ(method->declaringScope(), shape);
        EXPECT_EQ(cell, reinterpret_cast<uintptr_t>(shape));
        EXPECT_EQ(otherSite, reinterpret_cast<uintptr_t>(shape));
    });
}

}  // namespace
}  // namespace Nerith::testing
