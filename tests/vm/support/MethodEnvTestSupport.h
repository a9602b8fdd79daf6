// Scaffolding for tests of method environments and closures: a core, a
// toplevel without builtin classes (its throwers raise the bare error id),
// and a small block whose types are linked into dispatch tables:
//
//   Base      sealed: method m, getter g, setter s, variable v, constant c
//   Derived   sealed, extends Base: method probe(a, b, c = 1)
//   Bag       dynamic, no members
//   Closure   the instances are MethodClosures
//
// probe's activation type has one slot, "local".
//
// Every method enters through recordCall, which logs the method's id and
// the receiver and answers the method id as an int.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/vm/support/ObjectTestSupport.h"
#include "tests/vm/support/TraitsTestSupport.h"
#include "vm/types/DispatchTable.h"
#include "vm/errors/Exception.h"
#include "vm/objects/MethodClosure.h"
#include "vm/abc/MethodInfo.h"
#include "vm/exec/PoolEnv.h"
#include "vm/types/ScopeChain.h"
#include "vm/types/ScopeShape.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/core/Toplevel.h"
#include "vm/types/TraitsBindings.h"
#include "vm/exec/TryFrame.h"

namespace Nerith::testing {

struct RecordedCall {
    int32_t methodId;
    TaggedValue receiver;
    uint32_t argc;
};

inline std::vector<RecordedCall>& recordedCalls() {
    static std::vector<RecordedCall> calls;
    return calls;
}

// The generic entry of every method of the fixture's types: records the
// call and returns the method's id (MethodEnvTestSupport.cpp).
TaggedValue recordCall(MethodEnv* env, uint32_t argc, TaggedValue* argv);

// Environments made and read out of line (MethodEnvTestSupport.cpp): a test
// that only makes one, or reads what it was made of, need not include
// MethodEnv, whose every change would rebuild it.
MethodEnv* newMethodEnv(AvmCore& core, MethodInfo* method, ScopeChain* chain);
ScriptEnvironment* newScriptEnvironment(AvmCore& core, MethodInfo* script, ScopeChain* chain);
// A second environment of `model`'s method over `model`'s chain.
MethodEnv* newMethodEnvLike(AvmCore& core, MethodEnv* model);
MethodInfo* methodOf(MethodEnv* env);
ScopeChain* scopeOf(MethodEnv* env);
// The size of an environment object, for checks of memory sizes.
size_t methodEnvSize();
// A script environment passed where any method environment is taken (the
// conversion needs MethodEnv's definition).
MethodEnv* asMethodEnv(ScriptEnvironment* env);
// The script's global object, null until the script has run.
ScriptInstance* globalOf(ScriptEnvironment* env);
// Makes the script's global object and runs its initializer, once.
ScriptInstance* initGlobal(ScriptEnvironment* env);
// The domain environment the toplevel's builtin script was loaded in.
DomainEnv* builtinDomainEnv(Toplevel* toplevel);

struct EnvWorld {
    TestCore* core = nullptr;
    Toplevel* toplevel = nullptr;
    PoolObject* pool = nullptr;
    PoolEnv* poolEnv = nullptr;
    // The block's public namespace, which its names are bound in.
    Namespace* publicNs = nullptr;

    Traits* baseType = nullptr;
    Traits* derivedType = nullptr;
    Traits* bagType = nullptr;
    Traits* closureType = nullptr;
    Traits* activationType = nullptr;
    DispatchTable* baseTable = nullptr;
    DispatchTable* derivedTable = nullptr;
    DispatchTable* bagTable = nullptr;
    DispatchTable* closureTable = nullptr;
    ScopeChain* baseChain = nullptr;
    ScopeChain* derivedChain = nullptr;

    // Method ids.
    uint32_t mId = 0, getterId = 0, setterId = 0, probeId = 0;

    // The environment of `name` in the table (a method's, or an accessor's
    // getter).
    MethodEnv* envOf(DispatchTable* table, const char* name) const {
        const Binding binding =
            table->traits()->getTraitsBindings()->findBinding(core->internCString(name), publicNs);
        return table->methodEnv(bindingId(binding));
    }
    MethodEnv* probeEnv() const { return envOf(derivedTable, "probe"); }

    ScriptInstance* newDerived() const { return ScriptInstance::createPlain(derivedTable, nullptr); }
    ScriptInstance* newBag(ScriptInstance* delegate = nullptr) const {
        return ScriptInstance::createPlain(bagTable, delegate);
    }
    Multiname name(const char* text) const { return Multiname(publicNs, core->internCString(text)); }
    TaggedValue str(const char* text) const { return stringValue(core->internCString(text)); }
};

class EnvTest : public CoreTest {
protected:
    template <class Body>
    void runWithEnvs(Body&& body) {
        recordedCalls().clear();
        run([&](TestCore& core) {
            EnvWorld world;
            world.core = &core;
            world.toplevel = new (core.gc(), Toplevel::kAllocFlags) Toplevel(&core);
            build(world);
            body(world);
        });
    }

    // A chain of no scopes for code of `table`.
    static ScopeChain* emptyChain(EnvWorld& w, DispatchTable* table) {
        TXgc::GC* gc = w.core->gc();
        ScopeShape* shape = ScopeShape::build(gc, table->traits(), nullptr, nullptr, 0, nullptr, nullptr);
        return ScopeChain::create(gc, table, w.poolEnv, shape, nullptr, nullptr);
    }

private:
    static void build(EnvWorld& w) {
        TestBlock block;
        const uint32_t pub = block.ns("");
        const uint32_t baseName = block.qname(pub, "Base");
        const uint32_t derivedName = block.qname(pub, "Derived");
        const uint32_t bagName = block.qname(pub, "Bag");
        const uint32_t closureName = block.qname(pub, "Closure");

        w.mId = block.method();
        w.getterId = block.method();
        w.setterId = block.method({0});
        w.probeId = block.method({0, 0, 0}, 0, MethodInfo::kHasOptional);
        block.u30(1);
        block.u30(block.intConstant(1));
        block.u30(kConstantInt);

        const TestDeclaration base = block.instance(
            baseName, 0, kInstanceSealed,
            {TestTrait::function(TraitTag::Method, block.qname(pub, "m"), w.mId),
             TestTrait::function(TraitTag::Getter, block.qname(pub, "g"), w.getterId),
             TestTrait::function(TraitTag::Setter, block.qname(pub, "s"), w.setterId),
             TestTrait::slot(block.qname(pub, "v"), 0),
             TestTrait::constant(block.qname(pub, "c"), 0, block.intConstant(7), kConstantInt)});
        const TestDeclaration derived =
            block.instance(derivedName, baseName, kInstanceSealed,
                           {TestTrait::function(TraitTag::Method, block.qname(pub, "probe"), w.probeId)});
        const TestDeclaration bag = block.instance(bagName, 0, 0, {});
        const TestDeclaration closure = block.instance(closureName, 0, kInstanceSealed, {});
        const TestDeclaration activation = block.activation({TestTrait::slot(block.qname(pub, "local"), 0)});

        AvmCore& core = *w.core;
        w.pool = block.makePool(core);
        w.publicNs = w.pool->namespaceAt(pub);
        for (uint32_t i = 0; i < w.pool->methodCount(); i++)
            w.pool->getMethodInfo(i)->setInvokeEntry(&recordCall);
        w.poolEnv = PoolEnv::create(w.pool, nullptr);

        const uint16_t objectSize = uint16_t(sizeof(ScriptInstance));
        w.baseType = makeTraits(w.pool, base, nullptr, objectSize);
        w.derivedType = makeTraits(w.pool, derived, w.baseType, objectSize);
        w.bagType = makeTraits(w.pool, bag, nullptr, objectSize);
        w.closureType = makeTraits(w.pool, closure, nullptr, uint16_t(sizeof(MethodClosure)));
        w.activationType = makeTraits(w.pool, activation, nullptr, objectSize);
        w.pool->getMethodInfo(w.probeId)->setActivation(w.activationType);

        Toplevel* toplevel = w.toplevel;
        w.baseTable = DispatchTable::create(toplevel, w.baseType, nullptr);
        w.derivedTable = DispatchTable::create(toplevel, w.derivedType, w.baseTable);
        w.bagTable = DispatchTable::create(toplevel, w.bagType, nullptr);
        w.closureTable = DispatchTable::create(toplevel, w.closureType, nullptr);
        w.baseChain = emptyChain(w, w.baseTable);
        w.baseTable->bindMethods(w.baseChain);
        w.derivedChain = emptyChain(w, w.derivedTable);
        w.derivedTable->bindMethods(w.derivedChain);
        w.bagTable->bindMethods(emptyChain(w, w.bagTable));
        w.closureTable->bindMethods(emptyChain(w, w.closureTable));
    }
};

}  // namespace Nerith::testing
