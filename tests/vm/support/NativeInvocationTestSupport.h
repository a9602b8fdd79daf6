// Scaffolding for the execution manager's tests: a core with its execution
// manager, a toplevel without builtin classes (its throwers raise the bare
// error id), the builtin types a signature names, and a small block:
//
//   Host      sealed, its methods bound natively to hostThunk:
//               three(a:int, b:String, c:Number = 1.5):Boolean
//               spread(a:Object, ...rest):*         (NEED_REST)
//               named(a:Thing):Thing
//   Thing     sealed, no members
//   IWide     an interface of eight methods f0 .. f7
//   Wide      sealed, implements IWide; each fi enters through recordEntry
//
// hostThunk, the typed entry of Host's methods, keeps the area it was given
// and answers the word stored in hostResult.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/vm/support/ObjectTestSupport.h"
#include "tests/vm/support/TraitsTestSupport.h"
#include "vm/abc/MethodInfo.h"
#include "vm/abc/MethodSignature.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/Exception.h"
#include "vm/exec/ExecutionManager.h"
#include "vm/exec/NativeInvocation.h"
#include "vm/exec/PoolEnv.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/types/DispatchTable.h"
#include "vm/types/ScopeChain.h"
#include "vm/types/ScopeShape.h"
#include "vm/types/TraitsBindings.h"

namespace Nerith::testing {

struct HostCall {
    uint32_t argc = 0;
    std::vector<NativeArgument> area;  // receiver and arguments (test data only)
};

inline HostCall& lastHostCall() {
    static HostCall call;
    return call;
}
inline NativeArgument& hostResult() {
    static NativeArgument result = 0;
    return result;
}

// The typed entry of Host's methods (NativeInvocationTestSupport.cpp).
NativeArgument hostThunk(MethodEnv* env, uint32_t argc, NativeArgument* args);

// The generic entry of Wide's methods: answers the method id.
TaggedValue recordEntry(MethodEnv* env, uint32_t argc, TaggedValue* argv);

struct ExecWorld {
    TestCore* core = nullptr;
    ExecutionManager* manager = nullptr;
    Toplevel* toplevel = nullptr;
    PoolObject* pool = nullptr;
    PoolEnv* poolEnv = nullptr;

    Traits* stringType = nullptr;
    Traits* objectType = nullptr;
    Traits* booleanType = nullptr;
    Traits* intType = nullptr;
    Traits* uintType = nullptr;
    Traits* numberType = nullptr;
    Traits* namespaceType = nullptr;
    Traits* thingType = nullptr;
    Traits* hostType = nullptr;
    Traits* wideInterface = nullptr;
    Traits* wideType = nullptr;
    DispatchTable* hostTable = nullptr;
    DispatchTable* wideTable = nullptr;

    uint32_t threeId = 0, spreadId = 0, namedId = 0;
    std::vector<uint32_t> interfaceIds;       // IWide's f0 .. f7
    std::vector<uint32_t> implementationIds;  // Wide's f0 .. f7

    MethodInfo* method(uint32_t id) const { return pool->getMethodInfo(id); }
    MethodEnv* hostEnv(uint32_t id) const { return envOf(hostTable, id); }
    // The environment of method `methodId` in the table; null when none of
    // its slots holds it.
    MethodEnv* envOf(DispatchTable* table, uint32_t methodId) const;
    TaggedValue str(const char* text) const { return stringValue(core->internCString(text)); }
};

// The error id `body` raised, or -1 when it returned; -2 for any other
// value thrown.
template <class Body>
int32_t raisedId(AvmCore& core, Body&& body) {
    return raisedErrorId(core, std::forward<Body>(body), true);
}

class ExecTest : public CoreTest {
protected:
    template <class Body>
    void runWithWorld(Body&& body) {
        run([&](TestCore& core) {
            ExecWorld world;
            world.core = &core;
            world.manager = ExecutionManager::create(&core);
            core.setExecutionManager(world.manager);
            world.toplevel = new (core.gc(), Toplevel::kAllocFlags) Toplevel(&core);
            build(world);
            body(world);
            core.setExecutionManager(nullptr);
        });
    }

private:
    static ScopeChain* emptyChain(ExecWorld& w, DispatchTable* table) {
        TXgc::GC* gc = w.core->gc();
        ScopeShape* shape = ScopeShape::build(gc, table->traits(), nullptr, nullptr, 0, nullptr, nullptr);
        return ScopeChain::create(gc, table, w.poolEnv, shape, nullptr, nullptr);
    }

    // Replaces method `id` by a native one whose thunk is hostThunk.
    static void makeNative(ExecWorld& w, uint32_t id, uint8_t flags) {
        const MethodImplementation record{0, 0, reinterpret_cast<uintptr_t>(&hostThunk)};
        const uint32_t position = w.pool->getMethodInfo(id)->infoPosition();
        w.pool->setMethodInfo(id, MethodInfo::create(int32_t(id), w.pool, position, flags, &record));
    }

    static void build(ExecWorld& w) {
        TestBlock block;
        const uint32_t pub = block.ns("");
        const uint32_t wideNs = block.ns("test.wide", Namespace::kExplicit);
        const char* builtinNames[] = {"String", "Object", "Boolean", "int", "uint", "Number", "Namespace"};
        uint32_t builtins[7];
        for (int i = 0; i < 7; i++)
            builtins[i] = block.qname(pub, builtinNames[i]);
        const uint32_t thingName = block.qname(pub, "Thing");
        const uint32_t hostName = block.qname(pub, "Host");
        const uint32_t iwideName = block.qname(pub, "IWide");
        const uint32_t wideName = block.qname(pub, "Wide");
        const uint32_t stringName = builtins[0], objectName = builtins[1], booleanName = builtins[2];
        const uint32_t intName = builtins[3], numberName = builtins[5];

        const uint8_t optional = MethodInfo::kHasOptional;
        w.threeId = block.method({intName, stringName, numberName}, booleanName, optional);
        block.u30(1);
        block.u30(block.doubleConstant(1.5));
        block.u30(kConstantDouble);
        w.spreadId = block.method({objectName}, 0, MethodInfo::kNeedRest);
        w.namedId = block.method({thingName}, thingName);

        std::vector<TestTrait> interfaceTraits, wideTraits;
        for (int i = 0; i < 8; i++) {
            const uint32_t name = block.qname(wideNs, "f" + std::to_string(i));
            w.interfaceIds.push_back(block.method());
            interfaceTraits.push_back(TestTrait::function(TraitTag::Method, name, w.interfaceIds.back()));
            w.implementationIds.push_back(block.method());
            wideTraits.push_back(TestTrait::function(TraitTag::Method, name, w.implementationIds.back()));
        }
        const TestDeclaration thing = block.instance(thingName, 0, kInstanceSealed, {});
        const TestDeclaration host =
            block.instance(hostName, 0, kInstanceSealed,
                           {TestTrait::function(TraitTag::Method, block.qname(pub, "three"), w.threeId),
                            TestTrait::function(TraitTag::Method, block.qname(pub, "spread"), w.spreadId),
                            TestTrait::function(TraitTag::Method, block.qname(pub, "named"), w.namedId)});
        const TestDeclaration iwide =
            block.instance(iwideName, 0, kInstanceSealed | kInstanceInterface, interfaceTraits);
        const TestDeclaration wide = block.instance(wideName, 0, kInstanceSealed, wideTraits, {iwideName});

        AvmCore& core = *w.core;
        w.pool = block.makePool(core);
        makeNative(w, w.threeId, MethodInfo::kNative | optional);
        makeNative(w, w.spreadId, MethodInfo::kNative | MethodInfo::kNeedRest);
        makeNative(w, w.namedId, MethodInfo::kNative);
        for (uint32_t id : w.implementationIds)
            w.method(id)->setInvokeEntry(&recordEntry);
        w.poolEnv = PoolEnv::create(w.pool, nullptr);

        Traits** types[] = {&w.stringType, &w.objectType, &w.booleanType,  &w.intType,
                            &w.uintType,   &w.numberType, &w.namespaceType};
        const BuiltinType codes[] = {kBuiltinString, kBuiltinObject, kBuiltinBoolean,  kBuiltinInt,
                                     kBuiltinUint,   kBuiltinNumber, kBuiltinNamespace};
        for (int i = 0; i < 7; i++)
            *types[i] = makeBuiltin(w.pool, builtins[i], codes[i]);
        w.thingType = makeTraits(w.pool, thing, nullptr, uint16_t(sizeof(ScriptInstance)));
        w.hostType = makeTraits(w.pool, host, nullptr, uint16_t(sizeof(ScriptInstance)));
        w.wideInterface = makeTraits(w.pool, iwide, nullptr, uint16_t(sizeof(ScriptInstance)));
        w.wideType = makeTraits(w.pool, wide, nullptr, uint16_t(sizeof(ScriptInstance)));

        w.hostTable = DispatchTable::create(w.toplevel, w.hostType, nullptr);
        w.hostTable->bindMethods(emptyChain(w, w.hostTable));
        w.wideTable = DispatchTable::create(w.toplevel, w.wideType, nullptr);
        w.wideTable->bindMethods(emptyChain(w, w.wideTable));
        w.manager->initInterfaceTable(w.wideTable);
    }
};

}  // namespace Nerith::testing
