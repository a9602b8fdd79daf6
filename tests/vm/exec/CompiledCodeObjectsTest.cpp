// The objects compiled code makes: object literals (pairs stored from the
// last, names that must be strings), array literals, and the class and function objects
// whose per-site cells are set up on the first execution only.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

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

        // Alone, or after a name that is a name already.
        const TaggedValue badNames[] = {kNullStringValue, kNullObjectValue, kUndefinedValue, integerValue(4)};
        for (TaggedValue bad : badNames) {
            TaggedValue pairs[] = {name("a"), integerValue(0), bad, integerValue(0)};
            EXPECT_EQ(raisedErrorId(f.core, [&] { aotNewObject(&rec, 2, pairs + 2); }),
                      kErrorNullObjectReference)
                << bad;
            EXPECT_EQ(raisedErrorId(f.core, [&] { aotNewObject(&rec, 4, pairs); }), kErrorNullObjectReference)
                << bad;
        }
    });
}

// A literal whose names are names already goes into its table in one pass;
// the table must be the one the names would make going in one by one after
// normalizing (the slots decide the order of enumeration), inside the object
// or, for many names, beside it: the same slots, the same for-in order, the
// value of the first of two equal names.
TEST_F(CompiledCodeObjectsTest, ALiteralOfNamesMakesTheTableOfOneByOneStores) {
    using Names = std::vector<std::string>;
    std::vector<Names> literals;
    // Up to 20 names, and the largest literals inside the object and
    // beside it.
    for (uint32_t count : {1u,  2u,  3u,  4u,  5u,  6u,  7u,  8u,  9u,  10u, 11u,
                           12u, 13u, 14u, 15u, 16u, 17u, 18u, 19u, 20u, 24u, 40u}) {
        Names names;
        for (uint32_t i = 0; i < count; i++)
            names.push_back("k" + std::to_string(i * 7));
        literals.push_back(names);
    }
    literals.push_back({"a", "b", "a", "c", "b", "a"});
    // Index-like texts that are no index stay strings; indexes enumerate
    // before them.
    literals.push_back({"01", "-1", "4294967295", "1e3", " 1"});
    literals.push_back({"x", "7", "y", "0", "x", "7"});

    runWithClasses([&](ClassFixture& f, MethodEnv* env) {
        CallFrameRecord rec(env);
        // On the machine stack, where the collector sees the strings.
        TaggedValue names[2 * 40];
        TaggedValue texts[2 * 40];
        for (const Names& literal : literals) {
            const uint32_t count = uint32_t(literal.size());
            std::string shown;
            for (const std::string& name : literal)
                shown += name + ",";
            SCOPED_TRACE(shown);
            for (uint32_t i = 0; i < count; i++) {
                // Pool constants: interned, known to be an index or not.
                names[2 * i] = stringValue(f.core.internCString(literal[i].c_str()));
                normalizePropertyName(&f.core, names[2 * i]);
                texts[2 * i] = stringValue(f.core.newStringFromCString(literal[i].c_str()));
                names[2 * i + 1] = texts[2 * i + 1] = integerValue(int32_t(i));
            }
            ScriptInstance* made = aotNewObject(&rec, 2 * count, names);
            ScriptInstance* stored = aotNewObject(&rec, 2 * count, texts);
            const ValueHashtable* table = made->dynamicTable();
            const ValueHashtable* expected = stored->dynamicTable();
            ASSERT_EQ(table->slotCapacity(), expected->slotCapacity());
            EXPECT_EQ(table->count(), expected->count());
            EXPECT_EQ(table->isInRoom(), expected->isInRoom());
            EXPECT_EQ(table->isDontEnumerate(), expected->isDontEnumerate());
            for (uint32_t slot = 0; slot < table->slotCapacity(); ++slot)
                EXPECT_EQ(table->slots()[slot], expected->slots()[slot]) << "slot " << slot;
            uint32_t at = made->nextNameIndex(0);
            uint32_t expectedAt = stored->nextNameIndex(0);
            for (; at != 0 && expectedAt != 0;
                 at = made->nextNameIndex(at), expectedAt = stored->nextNameIndex(expectedAt)) {
                EXPECT_EQ(made->nextName(at), stored->nextName(expectedAt));
                EXPECT_EQ(made->nextValue(at), stored->nextValue(expectedAt));
            }
            EXPECT_EQ(at, expectedAt);
            for (uint32_t i = 0; i < count; i++) {
                const auto first =
                    uint32_t(std::find(literal.begin(), literal.end(), literal[i]) - literal.begin());
                EXPECT_EQ(made->getNamedProperty(texts[2 * i]), integerValue(int32_t(first))) << literal[i];
            }
        }
    });
}

// The values of a literal hold one count each, a value a repeated name
// replaced none, while the collector marks or not; the end of its table
// (a pair removed first) gives every count back.
TEST_F(CompiledCodeObjectsTest, ALiteralOfNamesCountsTheValuesItKeeps) {
    runWithClasses([](ClassFixture& f, MethodEnv* env) {
        CallFrameRecord rec(env);
        TXgc::GC* gc = f.core.gc();
        constexpr uint32_t kMost = 13;
        for (const uint32_t count : {3u, kMost}) {
            for (const bool marking : {false, true}) {
                SCOPED_TRACE(std::to_string(count) + (marking ? " names, marking" : " names"));
                // The last name repeats the first.
                ScriptInstance* values[kMost];
                TaggedValue pairs[2 * kMost];
                uint32_t before[kMost];
                for (uint32_t i = 0; i < count; i++) {
                    const std::string name = "v" + std::to_string(i + 1 == count ? 0 : i);
                    values[i] = aotNewObject(&rec, 0, nullptr);
                    pairs[2 * i] =
                        normalizePropertyName(&f.core, stringValue(f.core.internCString(name.c_str())));
                    pairs[2 * i + 1] = values[i]->toValue();
                    before[i] = values[i]->refCount();
                }
                // The literal counts its prototype once, marking or not.
                ScriptInstance* prototype = f.objectClass->prototype();
                const uint32_t prototypeBefore = prototype->refCount();
                if (marking)
                    gc->startIncrementalMark();
                ScriptInstance* literal = aotNewObject(&rec, 2 * count, pairs);
                EXPECT_EQ(literal->dispatchTable(), f.objectClass->dispatchTable()->instanceTable());
                EXPECT_EQ(literal->delegate(), prototype);
                EXPECT_EQ(prototype->refCount(), prototypeBefore + 1);
                for (uint32_t i = 0; i + 1 < count; i++) {
                    EXPECT_EQ(values[i]->refCount(), before[i] + 1) << i;
                    EXPECT_EQ(literal->getNamedProperty(pairs[2 * i]), values[i]->toValue()) << i;
                }
                EXPECT_EQ(values[count - 1]->refCount(), before[count - 1]);
                if (gc->isMarking())
                    gc->finishIncrementalMark(true, true);

                ValueHashtable* table = literal->dynamicTable();
                table->remove(pairs[2]);
                EXPECT_EQ(values[1]->refCount(), before[1]);
                table->destroyForDyingOwner(false);
                for (uint32_t i = 0; i < count; i++)
                    EXPECT_EQ(values[i]->refCount(), before[i]) << i;
            }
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
