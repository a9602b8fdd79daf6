// Scaffolding for tests of class objects: a pool with the types Object and
// Foo (Foo extends Object, both dynamic) and their class types, the
// dispatch tables of all four, and Object's class object (plain creator,
// an empty prototype) installed in a toplevel without builtin classes, so
// errors are raised as their bare ids.
#pragma once

#include <gtest/gtest.h>

#include "tests/vm/support/ToplevelTestSupport.h"
#include "tests/vm/support/TraitsTestSupport.h"
#include "vm/objects/ClassClosure.h"
#include "vm/types/DispatchTable.h"
#include "vm/objects/MethodClosure.h"
#include "vm/exec/PoolEnv.h"
#include "vm/types/ScopeChain.h"
#include "vm/types/ScopeShape.h"

namespace Nerith::testing {

// A class type declaration: its initializer, no traits.
inline TestDeclaration classDeclaration(TestBlock& block) {
    TestDeclaration decl;
    decl.kind = TraitsPosKind::Class;
    const uint32_t init = block.method();
    decl.pos = block.u30(init);
    block.u30(0);
    decl.methods.push_back(init);
    return decl;
}

// An instance type and its class type, resolved, with their tables.
struct TestClassTypes {
    Traits* instanceType = nullptr;
    Traits* classType = nullptr;
    DispatchTable* instanceTable = nullptr;
    DispatchTable* classTable = nullptr;
};

struct ClassFixture {
    AvmCore& core;
    PoolObject* pool;
    PoolEnv* poolEnv;
    Toplevel* toplevel;
    TestClassTypes object;
    TestClassTypes foo;
    // A class whose instances are method closures, sized for them.
    TestClassTypes closure;
    ClassClosure* objectClass;

    explicit ClassFixture(AvmCore& core, uint16_t fooFlags = 0) : core(core) {
        TestBlock block;
        const uint32_t pub = block.ns("");
        const TestDeclaration objectDecl = block.instance(block.qname(pub, "Object"), 0, 0, {});
        const TestDeclaration objectClassDecl = classDeclaration(block);
        const TestDeclaration fooDecl = block.instance(block.qname(pub, "Foo"), 0, 0, {});
        const TestDeclaration fooClassDecl = classDeclaration(block);
        const TestDeclaration closureDecl = block.instance(block.qname(pub, "Closure"), 0, 0, {});
        const TestDeclaration closureClassDecl = classDeclaration(block);
        pool = block.makePool(core);
        poolEnv = PoolEnv::create(pool, nullptr);
        toplevel = newToplevel(core);
        object = makeTypes(objectDecl, objectClassDecl, nullptr, nullptr, 0);
        foo = makeTypes(fooDecl, fooClassDecl, object.instanceType, object.instanceTable, fooFlags);
        closure = makeTypes(closureDecl, closureClassDecl, object.instanceType, object.instanceTable, 0,
                            sizeof(MethodClosure));

        objectClass = new (core.gc(), object.classType->totalSize())
            ClassClosure(object.classTable, ClassClosure::createPlainInstance);
        objectClass->setPrototype(ScriptInstance::createPlain(object.instanceTable, nullptr));
        toplevel->setObjectClass(objectClass);
    }

    TestClassTypes makeTypes(const TestDeclaration& instanceDecl, const TestDeclaration& classDecl,
                             Traits* base, DispatchTable* baseTable, uint16_t nativeFlags,
                             size_t instanceSize = sizeof(ScriptInstance)) {
        TestClassTypes types;
        types.instanceType = makeTraits(pool, instanceDecl, base, uint16_t(instanceSize));
        types.classType = makeTraits(pool, classDecl, nullptr, sizeof(ClassClosure));
        types.classType->setName(
            types.instanceType->ns(),
            core.internString(core.concatStrings(types.instanceType->name(), core.newStringUTF8("$"))));
        types.classType->setInstanceTraits(types.instanceType);
        if (nativeFlags != 0)
            types.instanceType->setNativeClassFlags(false,
                                                    (nativeFlags & Traits::kFlagRestrictedSubclassing) != 0,
                                                    (nativeFlags & Traits::kFlagPlainCreator) != 0);
        types.instanceType->resolve(toplevel);
        types.classType->resolve(toplevel);
        types.instanceTable = DispatchTable::create(toplevel, types.instanceType, baseTable);
        types.classTable = DispatchTable::create(toplevel, types.classType, nullptr);
        types.classTable->setInstanceTable(types.instanceTable);
        return types;
    }

    // Links a class table over a chain whose innermost captured scope is
    // `base` (the base class object, as a class is made).
    void linkClassTable(DispatchTable* classTable, TaggedValue base) {
        ScopeShape* shape = ScopeShape::build(core.gc(), classTable->traits(), nullptr, nullptr, 0,
                                              object.classType, nullptr);
        ScopeChain* chain = ScopeChain::create(core.gc(), classTable, poolEnv, shape, nullptr, nullptr);
        chain->setScope(core.gc(), 0, base);
        classTable->bindMethods(chain);
    }

    // Foo's class object as a script class gets it.
    ClassClosure* makeFooClass() {
        linkClassTable(foo.classTable, objectClass->toValue());
        return ClassClosure::createClassObject(foo.classTable);
    }
};

// The environment of a script that defines nothing, in a pool whose one
// class is the fixture's Foo: a lookup through it finds no class
// (ClassClosureTestSupport.cpp).
ScriptEnvironment* emptyScriptEnvironment(ClassFixture& f);

// An environment of Object's class initializer in Object's class scope, over
// the fixture's pool (ClassClosureTestSupport.cpp).
MethodEnv* classScopeEnv(ClassFixture& f);

inline ScriptInstance* objectOf(TaggedValue value) {
    EXPECT_TRUE(isObjectValue(value));
    return scriptObjectOf(value);
}

}  // namespace Nerith::testing
