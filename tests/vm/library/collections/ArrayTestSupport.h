// Scaffolding for tests of arrays: the class fixture's Object class and,
// in a pool of their own, the types Array (dynamic, the builtin Array type,
// instances sized for ArrayObject), DerivedArray (dynamic) and SealedArray
// (sealed), both derived from Array, with the Array class object and class
// objects for the two derived types that create their instances as Array's
// creator does. The toplevel has no builtin classes (errors are bare ids)
// unless a test installs the Array class for the operations that make
// arrays of their own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/vm/support/ClassClosureTestSupport.h"
#include "tests/vm/support/ObjectTestSupport.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"

namespace Nerith::testing {

struct ArrayWorld {
    ClassFixture f;
    PoolObject* pool = nullptr;
    TestClassTypes array;
    TestClassTypes derived;
    TestClassTypes sealed;
    ArrayClass* arrayClass = nullptr;
    ClassClosure* derivedClass = nullptr;
    ClassClosure* sealedClass = nullptr;

    explicit ArrayWorld(AvmCore& core) : f(core) {
        TestBlock block;
        const uint32_t pub = block.ns("");
        const uint32_t arrayName = block.qname(pub, "Array");
        const TestDeclaration arrayDecl = block.instance(arrayName, 0, 0, {});
        const TestDeclaration arrayClassDecl = classDeclaration(block);
        const TestDeclaration derivedDecl =
            block.instance(block.qname(pub, "DerivedArray"), arrayName, 0, {});
        const TestDeclaration derivedClassDecl = classDeclaration(block);
        const TestDeclaration sealedDecl =
            block.instance(block.qname(pub, "SealedArray"), arrayName, kInstanceSealed, {});
        const TestDeclaration sealedClassDecl = classDeclaration(block);
        pool = block.makePool(core);

        array = makeTypes(arrayDecl, arrayClassDecl, f.object.instanceType, f.object.instanceTable);
        array.instanceType->setBuiltinType(kBuiltinArray);
        derived = makeTypes(derivedDecl, derivedClassDecl, array.instanceType, array.instanceTable);
        sealed = makeTypes(sealedDecl, sealedClassDecl, array.instanceType, array.instanceTable);

        arrayClass = static_cast<ArrayClass*>(ArrayClass::createClassClosure(array.classTable));
        derivedClass = derivedClassOf(derived);
        sealedClass = derivedClassOf(sealed);
    }

    TestClassTypes makeTypes(const TestDeclaration& instanceDecl, const TestDeclaration& classDecl,
                             Traits* base, DispatchTable* baseTable) {
        AvmCore& core = f.core;
        TestClassTypes types;
        types.instanceType = makeTraits(pool, instanceDecl, base, uint16_t(sizeof(ArrayObject)));
        types.classType = makeTraits(pool, classDecl, nullptr, uint16_t(sizeof(ArrayClass)));
        types.classType->setName(
            types.instanceType->ns(),
            core.internString(core.concatStrings(types.instanceType->name(), core.newStringUTF8("$"))));
        types.classType->setInstanceTraits(types.instanceType);
        types.instanceType->resolve(f.toplevel);
        types.classType->resolve(f.toplevel);
        types.instanceTable = DispatchTable::create(f.toplevel, types.instanceType, baseTable);
        types.classTable = DispatchTable::create(f.toplevel, types.classType, nullptr);
        types.classTable->setInstanceTable(types.instanceTable);
        return types;
    }

    // A class object whose instances come from Array's creator, with a
    // prototype that delegates to Array's.
    ClassClosure* derivedClassOf(const TestClassTypes& types) {
        auto* cls = new (f.core.gc(), types.classType->totalSize())
            ClassClosure(types.classTable, ArrayClass::createArrayInstance);
        cls->setPrototype(ScriptInstance::createPlain(f.object.instanceTable, arrayClass->prototype()));
        return cls;
    }

    // Installs the Array class as the toplevel's builtin Array for the
    // duration of `body` (the throwers need a toplevel without classes).
    template <class Body>
    void withArrayClassInstalled(Body&& body) {
        BuiltinClassTable* classes = BuiltinClassTable::create(emptyScriptEnvironment(f), kBuiltinClassCount);
        classes->setClass(kBuiltinClassArray, arrayClass);
        f.toplevel->setBuiltinEnvironment(nullptr, classes);
        body();
        f.toplevel->setBuiltinEnvironment(nullptr, nullptr);
    }

    // An Array holding the integers given (a hole for each kHole).
    ArrayObject* newArray(const std::vector<int32_t>& items = {}) {
        ArrayObject* result = arrayClass->newArray();
        uint32_t index = 0;
        for (const int32_t item : items) {
            if (item != kHole)
                result->setIndexedProperty(index, integerValue(item));
            index++;
        }
        if (result->getLength() < index)
            result->setLength(index);
        return result;
    }
    static constexpr int32_t kHole = -1000;

    // The elements 0 .. length - 1 as integers, kHole for a missing one.
    static std::vector<int32_t> elements(ArrayObject* a) {
        std::vector<int32_t> result;
        for (uint32_t i = 0; i < a->getLength(); i++) {
            if (!a->hasIndexedProperty(i)) {
                result.push_back(kHole);
                continue;
            }
            const TaggedValue value = a->getIndexedProperty(i);
            EXPECT_TRUE(isIntegerValue(value)) << "element " << i;
            result.push_back(isIntegerValue(value) ? integerOf(value) : kHole - 1);
        }
        return result;
    }

    TaggedValue str(const char* text) const { return stringValue(f.core.internCString(text)); }
};

// A missing element in the tests' tables of items.
constexpr int32_t kHole = ArrayWorld::kHole;

class ArrayTest : public CoreTest {
protected:
    template <class Body>
    void runWithArrays(Body&& body) {
        run([&](AvmCore& core) {
            ArrayWorld world(core);
            body(world);
        });
    }
};

}  // namespace Nerith::testing
