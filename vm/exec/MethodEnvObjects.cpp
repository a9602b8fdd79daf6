// MethodEnv: the objects an environment makes for compiled code: functions,
// class objects, activations, catch scopes and object literals, and the
// scope chains they close over.
#include "memory/GCBase.h"
#include "memory/GCStackMemory.h"
#include "vm/core/AvmCore.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/objects/ClassClosure.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/types/DispatchTable.h"
#include "vm/errors/ErrorIds.h"
#include "vm/objects/FunctionObject.h"
#include "vm/objects/MethodClosure.h"
#include "vm/objects/MethodClosureClass.h"
#include "vm/exec/MethodEnv.h"
#include "vm/abc/MethodInfo.h"
#include "vm/abc/MethodSignature.h"
#include "vm/core/NotBuiltYet.h"
#include "vm/exec/PoolEnv.h"
#include "vm/types/ScopeChain.h"
#include "vm/types/ScopeShape.h"
#include "vm/objects/PropertyNames.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/core/Toplevel.h"
#include "vm/types/Traits.h"
#include "vm/values/ValueHashtable.h"

namespace Nerith {

using TXgc::GC;
using TXgc::GCBase;

namespace {

// The class of plain Objects.
ClassClosure* plainObjectClass(Toplevel* toplevel) {
    ClassClosure* objectClass = toplevel->objectClass();
    if (objectClass == nullptr)
        notBuiltYet("a plain Object before the toplevel has the Object class");
    return objectClass;
}

// A new empty Object.
// With room for `capacity` names, so that a literal's names go in without
// the table growing on the way.
ScriptInstance* newEmptyObject(Toplevel* toplevel, uint32_t capacity = 0) {
    ClassClosure* objectClass = plainObjectClass(toplevel);
    return ScriptInstance::createPlain(objectClass->instanceTable(), objectClass->prototype(), capacity);
}

// newObject for names not all normal already, the first `normal` of them
// normal: each is checked, then normalized and stored by itself. Out of
// line, and finding the toplevel and the core itself, so that the usual
// literal's path saves no registers for it.
[[gnu::noinline]] ScriptInstance* newObjectOfAnyNames(MethodEnv* env, const TaggedValue* pairs, uint32_t count,
                                                       uint32_t normal) {
    Toplevel* toplevel = env->toplevel();
    AvmCore* vm = env->core();
    for (uint32_t i = normal; i < count; i++) {
        if (!isStringValue(pairs[2 * i]))
            toplevel->throwTypeError(kErrorNullObjectReference);
    }
    ScriptInstance* object = newEmptyObject(toplevel, count);
    if (count == 0)
        return object;
    ValueHashtable* table = object->dynamicTable();
    for (uint32_t i = count; i-- != 0;)
        table->add(normalizePropertyName(vm, pairs[2 * i]), pairs[2 * i + 1]);
    return object;
}

// How many of the literal's names, from the first, are normal already
// (isNormalStringName), in one tight pass: a string's word less its tag is
// its address, zero only for the null string, and a word of another kind
// keeps low bits.
uint32_t countNormalNames(const TaggedValue* pairs, uint32_t count) {
    constexpr uint32_t kNormal = String::kInterned | String::kNotSmallIndex;
    uint32_t normal = 0;
    for (; normal < count; normal++) {
        const uintptr_t address = pairs[2 * normal] - kTagString;
        if ((address & kTagMask) != 0 || address == 0)
            break;
        if ((reinterpret_cast<const String*>(address)->flags() & kNormal) != kNormal)
            break;
    }
    return normal;
}

}  // namespace

ScriptInstance* MethodEnv::createRest(TaggedValue* argv, uint32_t argc) {
    // argv[0] is the receiver; the declared parameters follow it.
    const uint32_t declared = uint32_t(m_method->signature()->paramCount());
    if (argc <= declared)
        return aotNewArrayForEnv(this, nullptr, 0);
    return aotNewArrayForEnv(this, argv + 1 + declared, argc - declared);
}

ScriptInstance* MethodEnv::createArguments(TaggedValue* argv, uint32_t argc) {
    ScriptInstance* arguments = aotNewArrayForEnv(this, argv + 1, argc);
    const TaggedValue callee = stringValue(core()->internCString("callee"));
    arguments->setNamedProperty(callee, calleeFor(argv[0]));
    arguments->setNamedPropertyEnumerable(callee, false);
    return arguments;
}

TaggedValue MethodEnv::closureOver(TaggedValue receiver) {
    // The MethodClosure class hands out the closure made earlier while it
    // lives.
    auto* closures = static_cast<MethodClosureClass*>(toplevel()->builtinClass(kBuiltinClassMethodClosure));
    return closures->create(this, receiver)->toValue();
}

TaggedValue MethodEnv::calleeFor(TaggedValue receiver) {
    return closureOver(receiver);
}

TaggedValue FunctionEnv::calleeFor(TaggedValue) {
    FunctionObject* function = m_function;
    return function->toValue();
}

ScopeChain* MethodEnv::newScopeChain(DispatchTable* vtable, PoolEnv* poolEnv, ScopeShape* shape,
                                     const TaggedValue* scopes) {
    GC* gc = GCBase::gcOf(this);
    ScopeChain* chain =
        ScopeChain::create(gc, vtable, poolEnv, shape, m_scope, core()->currentPublicNamespace());
    const uint32_t outer = m_scope->size();
    for (uint32_t i = outer; i < chain->size(); i++)
        chain->setScope(gc, i, scopes[i - outer]);
    return chain;
}

ScriptInstance* MethodEnv::newFunction(MethodInfo* method, const TaggedValue* scopes) {
    Toplevel* top = toplevel();
    ScopeShape* shape = method->declaringScope();
    if (shape == nullptr)
        top->throwVerifyError(kErrorCorruptAbc, core()->errorArgFromMethod(method));
    ClassClosure* functionClass = top->builtinClass(kBuiltinClassFunction);
    DispatchTable* vtable = functionClass->instanceTable();
    ScopeChain* chain = newScopeChain(vtable, poolEnv(), shape, scopes);

    GC* gc = GCBase::gcOf(this);
    auto* env = new (gc, MethodEnv::kAllocFlags) FunctionEnv(method, chain);
    if (method->methodId() >= 0)
        poolEnv()->registerMethodEnv(uint32_t(method->methodId()), env);
    FunctionObject* function = FunctionObject::create(vtable, functionClass->prototype(), env);
    env->setFunction(function);

    ScriptInstance* prototype = newEmptyObject(top);
    const TaggedValue constructorName = stringValue(core()->constant(kStrConstructor));
    prototype->setNamedProperty(constructorName, function->toValue());
    prototype->setNamedPropertyEnumerable(constructorName, false);
    function->setPrototype(prototype);
    return function;
}

ClassClosure* MethodEnv::newClass(Traits* classType, ClassClosure* base, const TaggedValue* scopes,
                                  uint32_t scopeCount) {
    Toplevel* top = toplevel();
    AvmCore* avm = core();
    Traits* instanceType = classType->instanceTraits();
    const BuiltinTraits& builtins = avm->builtinTraits();
    // Object and Class exist before any script runs their class bodies.
    if (instanceType == builtins.classType && instanceType != nullptr)
        return top->builtinClass(kBuiltinClassClass);
    if (instanceType == builtins.objectType && instanceType != nullptr)
        return top->objectClass();

    if (instanceType->base() != nullptr) {
        if (base == nullptr)
            top->throwTypeError(kErrorNullObjectReference);
        if (base->instanceTraits() != instanceType->base())
            top->throwVerifyError(kErrorNewClassWithWrongBaseClass);
    }
    classType->resolve(top);
    instanceType->resolve(top);

    // The shapes: the class sees this environment's scopes and the given
    // values; its instances see those and the class object.
    GC* gc = GCBase::gcOf(this);
    TXgc::GCAllocaScope typesScope(gc, sizeof(Traits*) * (scopeCount + 1));
    auto** types = typesScope.as<Traits*>();
    for (uint32_t i = 0; i < scopeCount; i++)
        types[i] = top->traitsOfValue(scopes[i]);
    ScopeShape* classShape =
        ScopeShape::fromScopeTraits(gc, classType, m_scope->shape(), types, scopeCount, 0, nullptr, nullptr);
    ScopeShape* instanceShape = ScopeShape::fromScopeTraits(gc, instanceType, m_scope->shape(), types,
                                                            scopeCount, 0, classType, nullptr);

    ClassClosure* classClass =
        builtins.classType != nullptr ? top->builtinClass(kBuiltinClassClass) : nullptr;
    DispatchTable* classTable =
        DispatchTable::create(top, classType, classClass != nullptr ? classClass->instanceTable() : nullptr);
    DispatchTable* instanceTable =
        DispatchTable::create(top, instanceType, base != nullptr ? base->instanceTable() : nullptr);
    classTable->setInstanceTable(instanceTable);

    ScopeChain* classChain = newScopeChain(classTable, poolEnv(), classShape, scopes);
    ScopeChain* instanceChain = ScopeChain::create(gc, instanceTable, poolEnv(), instanceShape, classChain,
                                                   classChain->defaultXmlNamespace());
    classTable->bindMethods(classChain);

    // A native class's object is its engine class, made by the creator the
    // class table gave its type.
    const NativeClassCreator creator = classType->classCreator();
    ClassClosure* cls =
        creator != nullptr ? creator(classTable) : ClassClosure::createClassObject(classTable);
    if (ScriptInstance* prototype = cls->prototype(); prototype != nullptr && base != nullptr)
        prototype->setDelegate(base->prototype());
    instanceChain->setScope(gc, classChain->size(), cls->toValue());
    instanceTable->bindMethods(instanceChain);
    if (classClass != nullptr)
        cls->setDelegate(classClass->prototype());

    if (MethodEnv* init = classTable->initializer()) {
        TaggedValue receiver = cls->toValue();
        init->invoke(0, &receiver);
    }
    return cls;
}

ScriptInstance* MethodEnv::newActivation() {
    DispatchTable* table = activationTable();
    if (table == nullptr) {
        Toplevel* top = toplevel();
        Traits* type = m_method->activationTraits();
        if (type == nullptr)
            top->throwVerifyError(kErrorCorruptAbc, core()->errorArgFromMethod(m_method));
        type->resolve(top);
        ClassClosure* objectClass = top->objectClass();
        table =
            DispatchTable::create(top, type, objectClass != nullptr ? objectClass->instanceTable() : nullptr);
        ScopeShape* shape = m_method->activationScope();
        GC* gc = GCBase::gcOf(this);
        ScopeChain* chain = shape != nullptr ? ScopeChain::create(gc, table, poolEnv(), shape, m_scope,
                                                                  m_scope->defaultXmlNamespace())
                                             : m_scope->forDispatchTable(gc, table, poolEnv(), nullptr);
        table->bindMethods(chain);
        setActivationTable(table);
    }
    return ScriptInstance::createPlain(table, nullptr);
}

ScriptInstance* MethodEnv::newActivationAndInit() {
    ScriptInstance* activation = newActivation();
    if (MethodEnv* init = activationTable()->initializer()) {
        TaggedValue receiver = activation->toValue();
        init->invoke(0, &receiver);
    }
    return activation;
}

ScriptInstance* MethodEnv::newCatchScope(Traits* type) {
    Toplevel* top = toplevel();
    if (type == core()->builtinTraits().objectType)
        return newEmptyObject(top);
    type->resolve(top);
    return ScriptInstance::createPlain(DispatchTable::create(top, type, nullptr), nullptr);
}

ScriptInstance* MethodEnv::newObject(const TaggedValue* pairs, uint32_t count) {
    // The usual literal names constants of its pool, which are names
    // already (non-null strings among them): its pairs go in in one pass,
    // into a plain Object made with room for them.
    const uint32_t normal = countNormalNames(pairs, count);
    if (normal != count || count == 0)
        return newObjectOfAnyNames(this, pairs, count, normal);
    // (The class's instance table read inline: ClassClosure's accessor is
    // a call.)
    ClassClosure* objectClass = plainObjectClass(toplevel());
    return ScriptInstance::createWithPairs(objectClass->dispatchTable()->instanceTable(), objectClass->prototype(),
                                           pairs, count);
}

}  // namespace Nerith
