// Scaffolding for tests of script objects: a core, a toplevel without
// builtin classes (its throwers raise the bare error id), and a small set of
// resolved test types with their dispatch tables:
//
//   Thing, SubThing extends Thing, Other   sealed classes (object slot types)
//   Sealed                                 sealed, one slot of every storage kind
//   Dynamic                                dynamic, no slots
//   Callable                               dynamic, instances are FunctionStubs
//
// and stand-ins for the builtin types the slot storage kinds and the type
// tests read (Object, String, Namespace, int, uint, Boolean, Number, void,
// null, Date, XML).
//
// With TXGC_STRESS=1 the world (a local of run) keeps everything alive: the
// pool holds the types, the locals hold the toplevel and the tables.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/vm/support/TraitsTestSupport.h"
#include "vm/types/DispatchTable.h"
#include "vm/errors/Exception.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/TryFrame.h"

namespace Nerith::testing {

// The slots of Sealed, in declaration order.
enum SealedSlot : uint32_t {
    kSlotAny,
    kSlotObject,
    kSlotString,
    kSlotNamespace,
    kSlotThing,
    kSlotInt,
    kSlotUint,
    kSlotBoolean,
    kSlotNumber,
};

// A callable object: call appends its name to the log and answers the value
// of its own property "result" (undefined when unset).
class FunctionStub : public ScriptInstance {
public:
    FunctionStub(DispatchTable* vtable, const char* name, std::vector<std::string>* log)
        : ScriptInstance(vtable, nullptr), m_name(name), m_log(log) {}

    TaggedValue call(uint32_t, TaggedValue*) override {
        m_log->push_back(m_name);
        return getNamedProperty(stringValue(core()->internCString("result")));
    }

private:
    const char* m_name;
    std::vector<std::string>* m_log;
};

struct ObjectWorld {
    TestCore* core = nullptr;
    Toplevel* toplevel = nullptr;
    PoolObject* pool = nullptr;
    Namespace* publicNs = nullptr;

    // Builtin stand-ins.
    Traits* objectType = nullptr;
    Traits* stringType = nullptr;
    Traits* namespaceType = nullptr;
    Traits* intType = nullptr;
    Traits* uintType = nullptr;
    Traits* booleanType = nullptr;
    Traits* numberType = nullptr;
    Traits* voidType = nullptr;
    Traits* nullType = nullptr;
    Traits* dateType = nullptr;
    Traits* xmlType = nullptr;

    Traits* thingType = nullptr;
    Traits* subThingType = nullptr;
    Traits* otherType = nullptr;
    Traits* sealedType = nullptr;
    Traits* dynamicType = nullptr;
    Traits* callableType = nullptr;

    DispatchTable* thingTable = nullptr;
    DispatchTable* subThingTable = nullptr;
    DispatchTable* otherTable = nullptr;
    DispatchTable* sealedTable = nullptr;
    DispatchTable* dynamicTable = nullptr;
    DispatchTable* callableTable = nullptr;
    DispatchTable* dateTable = nullptr;
    DispatchTable* xmlTable = nullptr;

    // Calls of FunctionStubs, in order.
    std::vector<std::string> calls;

    ScriptInstance* make(DispatchTable* table, ScriptInstance* delegate = nullptr) {
        return ScriptInstance::createPlain(table, delegate);
    }
    ScriptInstance* newSealed(ScriptInstance* delegate = nullptr) { return make(sealedTable, delegate); }
    ScriptInstance* newDynamic(ScriptInstance* delegate = nullptr) { return make(dynamicTable, delegate); }

    // A function object named `name` whose call answers `result`.
    FunctionStub* newFunction(const char* name, TaggedValue result) {
        FunctionStub* function =
            new (core->gc(), callableType->totalSize()) FunctionStub(callableTable, name, &calls);
        function->setNamedProperty(str("result"), result);
        return function;
    }
    // A dynamic object whose valueOf and toString answer the given values:
    // the prototype of objects with those conversions.
    ScriptInstance* newConversions(TaggedValue valueOf, TaggedValue toString) {
        ScriptInstance* proto = newDynamic();
        proto->setNamedProperty(str("valueOf"), newFunction("valueOf", valueOf)->toValue());
        proto->setNamedProperty(str("toString"), newFunction("toString", toString)->toValue());
        return proto;
    }

    // An interned string value.
    TaggedValue str(const char* text) const { return stringValue(core->internCString(text)); }
};

class ObjectTest : public CoreTest {
protected:
    template <class Body>
    void runWithObjects(Body&& body) {
        run([&](TestCore& core) {
            ObjectWorld world;
            world.core = &core;
            world.toplevel = new (core.gc(), Toplevel::kAllocFlags) Toplevel(&core);
            build(world);
            body(world);
        });
    }

private:
    static void build(ObjectWorld& w) {
        TestBlock block;
        const uint32_t pub = block.ns("");
        const uint32_t objectName = block.qname(pub, "Object");
        const uint32_t stringName = block.qname(pub, "String");
        const uint32_t namespaceName = block.qname(pub, "Namespace");
        const uint32_t intName = block.qname(pub, "int");
        const uint32_t uintName = block.qname(pub, "uint");
        const uint32_t booleanName = block.qname(pub, "Boolean");
        const uint32_t numberName = block.qname(pub, "Number");
        const uint32_t voidName = block.qname(pub, "void");
        const uint32_t nullName = block.qname(pub, "null");
        const uint32_t dateName = block.qname(pub, "Date");
        const uint32_t xmlName = block.qname(pub, "XML");
        const uint32_t thingName = block.qname(pub, "Thing");
        const uint32_t subThingName = block.qname(pub, "SubThing");
        const uint32_t otherName = block.qname(pub, "Other");
        const uint32_t sealedName = block.qname(pub, "Sealed");
        const uint32_t dynamicName = block.qname(pub, "Dynamic");
        const uint32_t callableName = block.qname(pub, "Callable");

        const TestDeclaration thing = block.instance(thingName, 0, kInstanceSealed, {});
        const TestDeclaration subThing = block.instance(subThingName, thingName, kInstanceSealed, {});
        const TestDeclaration other = block.instance(otherName, 0, kInstanceSealed, {});
        const TestDeclaration sealed =
            block.instance(sealedName, 0, kInstanceSealed,
                           {TestTrait::slot(block.qname(pub, "any"), 0),
                            TestTrait::slot(block.qname(pub, "object"), objectName),
                            TestTrait::slot(block.qname(pub, "string"), stringName),
                            TestTrait::slot(block.qname(pub, "ns"), namespaceName),
                            TestTrait::slot(block.qname(pub, "thing"), thingName),
                            TestTrait::slot(block.qname(pub, "i"), intName),
                            TestTrait::slot(block.qname(pub, "u"), uintName),
                            TestTrait::slot(block.qname(pub, "b"), booleanName),
                            TestTrait::slot(block.qname(pub, "d"), numberName)});
        const TestDeclaration dynamic = block.instance(dynamicName, 0, 0, {});
        const TestDeclaration callable = block.instance(callableName, 0, 0, {});

        AvmCore& core = *w.core;
        w.pool = block.makePool(core);
        w.publicNs = core.publicNamespace();
        w.objectType = makeBuiltin(w.pool, objectName, kBuiltinObject);
        w.stringType = makeBuiltin(w.pool, stringName, kBuiltinString);
        w.namespaceType = makeBuiltin(w.pool, namespaceName, kBuiltinNamespace);
        w.intType = makeBuiltin(w.pool, intName, kBuiltinInt);
        w.uintType = makeBuiltin(w.pool, uintName, kBuiltinUint);
        w.booleanType = makeBuiltin(w.pool, booleanName, kBuiltinBoolean);
        w.numberType = makeBuiltin(w.pool, numberName, kBuiltinNumber);
        w.voidType = makeBuiltin(w.pool, voidName, kBuiltinVoid);
        w.nullType = makeBuiltin(w.pool, nullName, kBuiltinNull);
        w.dateType = makeBuiltin(w.pool, dateName, kBuiltinDate);
        w.xmlType = makeBuiltin(w.pool, xmlName, kBuiltinXML);

        const uint16_t objectSize = uint16_t(sizeof(ScriptInstance));
        w.thingType = makeTraits(w.pool, thing, nullptr, objectSize);
        w.subThingType = makeTraits(w.pool, subThing, w.thingType, objectSize);
        w.otherType = makeTraits(w.pool, other, nullptr, objectSize);
        w.sealedType = makeTraits(w.pool, sealed, nullptr, objectSize);
        w.dynamicType = makeTraits(w.pool, dynamic, nullptr, objectSize);
        w.callableType = makeTraits(w.pool, callable, nullptr, uint16_t(sizeof(FunctionStub)));

        Toplevel* toplevel = w.toplevel;
        auto table = [toplevel](Traits* type) {
            type->resolve(nullptr);
            return DispatchTable::create(toplevel, type, nullptr);
        };
        w.thingTable = table(w.thingType);
        w.subThingTable = table(w.subThingType);
        w.otherTable = table(w.otherType);
        w.sealedTable = table(w.sealedType);
        w.dynamicTable = table(w.dynamicType);
        w.callableTable = table(w.callableType);
        w.dateTable = table(w.dateType);
        w.xmlTable = table(w.xmlType);
    }
};

// The error id `body` raised (the toplevel without classes throws the bare
// id), or -1 when it returned normally; -2 for a thrown value that is no
// id, which fails the test unless `otherValuesAllowed`.
template <class Body>
int32_t raisedErrorId(AvmCore& core, Body&& body, bool otherValuesAllowed = false) {
    return tryCatch(
        &core, 0,
        [&]() -> int32_t {
            body();
            return -1;
        },
        [&](Exception* exception) -> int32_t {
            const TaggedValue value = exception->value();
            EXPECT_TRUE(otherValuesAllowed || isIntegerValue(value)) << "the thrown value is not an error id";
            return isIntegerValue(value) ? integerOf(value) : -2;
        });
}

}  // namespace Nerith::testing
