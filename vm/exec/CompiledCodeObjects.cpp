// Compiled-code support: the objects compiled code makes. Object and Array
// literals, catch scopes, class objects, function objects and activations
// are made by the running MethodEnv; what is done here is the once-per-site
// set-up that a verifier would otherwise do when it meets the creation: the
// scope shapes of new classes and functions, from the Traits that compiled
// code knows its scope entries to have.
#include "memory/GCBase.h"
#include "memory/GCStackMemory.h"
#include "vm/abc/AotAbcDescriptor.h"
#include "vm/core/AvmCore.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/types/DispatchTable.h"
#include "vm/objects/FunctionObject.h"
#include "vm/exec/MethodEnv.h"
#include "vm/abc/MethodInfo.h"
#include "vm/core/NotBuiltYet.h"
#include "vm/exec/PoolEnv.h"
#include "vm/abc/PoolObject.h"
#include "vm/types/ScopeChain.h"
#include "vm/types/ScopeShape.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/core/Toplevel.h"
#include "vm/types/Traits.h"

namespace Nerith {

using TXgc::GC;

namespace {

// The environment of the record's frame. Objects are made by a method's
// environment; code that runs for a code context makes none.
MethodEnv* creatingEnv(CallFrameRecord* rec) {
    MethodEnv* env = aotEnvOfRecord(rec);
    if (env == nullptr)
        notBuiltYet("object creation by compiled code that runs for a code context");
    return env;
}

// The block's compiled activation initialiser of method `methodIndex`; none
// when the method has none or the block has no table.
const AotActivationInitializer* activationInitializerOf(PoolObject* pool, uint32_t methodIndex) {
    const AotAbcDescriptor* descriptor = pool->descriptor();
    if (descriptor == nullptr || descriptor->activationInitializers == nullptr ||
        methodIndex >= descriptor->methodCount)
        return nullptr;
    const AotActivationInitializer* pair = &descriptor->activationInitializers[methodIndex];
    return pair->initializer != nullptr ? pair : nullptr;
}

// The first creation of a function of `method`: its declaring scope is the
// running method's scopes and the local scope entries, and the block learns
// its activation type.
void prepareFunction(MethodEnv* env, MethodInfo* method, uint32_t methodIndex, Traits* const* scopeTypes,
                     uint32_t withCount, uint32_t scopeCount) {
    AvmCore* core = env->core();
    PoolObject* pool = method->pool();
    ScopeShape* shape =
        ScopeShape::fromScopeTraits(core->gc(), core->builtinTraits().functionType, env->scope()->shape(),
                                    scopeTypes, scopeCount, withCount, nullptr, nullptr);
    method->makeFunction(env->toplevel(), shape);
    AotAbcDescriptor* descriptor = pool->descriptor();
    if (descriptor != nullptr && descriptor->activationTraits != nullptr &&
        methodIndex < descriptor->methodCount)
        descriptor->activationTraits[methodIndex] = method->activationTraits();
    if (activationInitializerOf(pool, methodIndex) != nullptr)
        notBuiltYet("compiled activation initialisers (no block has one)");
}

}  // namespace

ScriptInstance* aotNewObject(CallFrameRecord* rec, uint32_t wordCount, TaggedValue* values) {
    return creatingEnv(rec)->newObject(values, wordCount / 2);
}

ScriptInstance* aotNewArray(CallFrameRecord* rec, uint32_t count, TaggedValue* values) {
    return aotNewArrayForEnv(creatingEnv(rec), values, count);
}

// The Array class lives in the core library's engine classes, which are
// built over the VM; the VM reaches it through its class object: an empty
// array from the class's creator, then the values stored in order.
ScriptInstance* aotNewArrayForEnv(MethodEnv* env, TaggedValue* values, uint32_t count) {
    ClassClosure* arrayClass = env->toplevel()->builtinClass(kBuiltinClassArray);
    ScriptInstance* array = arrayClass->instanceCreator()(arrayClass);
    for (uint32_t i = 0; i < count; i++)
        array->setIndexedProperty(i, values[i]);
    return array;
}

TaggedValue aotNewObjectOfTraits(CallFrameRecord* rec, Traits* type) {
    return creatingEnv(rec)->newCatchScope(type)->toValue();
}

ClassClosure* aotNewClass(MethodEnv* env, uint32_t classIndex, Traits** classTypeCell,
                          Traits** instanceTypeCell, Traits* const* scopeTypes, ClassClosure* base,
                          uint32_t withCount, uint32_t scopeCount, const TaggedValue* scopeValues) {
    if (*classTypeCell == nullptr) {
        AvmCore* core = env->core();
        GC* gc = core->gc();
        Toplevel* toplevel = env->toplevel();
        Traits* classType = env->method()->pool()->classTraits(classIndex);
        Traits* instanceType = classType->instanceTraits();
        // The class sees the running method's scopes and the local scope
        // entries; its instances see those and the class object.
        ScopeShape* classShape = ScopeShape::fromScopeTraits(gc, classType, env->scope()->shape(), scopeTypes,
                                                             scopeCount, withCount, nullptr, classType);
        ScopeShape* instanceShape =
            ScopeShape::build(gc, instanceType, classShape, nullptr, 0, classType, instanceType);
        classType->resolve(toplevel);
        instanceType->resolve(toplevel);
        if (classType->declaringScope() == nullptr)
            classType->setDeclaringScope(classShape);
        if (instanceType->declaringScope() == nullptr)
            instanceType->setDeclaringScope(instanceShape);
        *instanceTypeCell = instanceType;
        // Last: a filled class cell says the site is set up.
        *classTypeCell = classType;
    }
    return env->newClass(*classTypeCell, base, scopeValues, scopeCount);
}

FunctionObject* aotNewFunction(MethodEnv* env, uint32_t methodIndex, uintptr_t* declaringScopeCell,
                               Traits* const* scopeTypes, uint32_t withCount, uint32_t scopeCount,
                               const TaggedValue* scopeValues) {
    MethodInfo* method = env->method()->pool()->getMethodInfo(methodIndex);
    if (*declaringScopeCell == 0) {
        if (method->declaringScope() == nullptr)
            prepareFunction(env, method, methodIndex, scopeTypes, withCount, scopeCount);
        *declaringScopeCell = reinterpret_cast<uintptr_t>(method->declaringScope());
    }
    return static_cast<FunctionObject*>(env->newFunction(method, scopeValues));
}

ScriptInstance* aotNewActivation(MethodEnv* env) {
    ScriptInstance* activation = env->newActivation();
    // A synthesised initialiser (no method id) is not run: compiled code
    // stores the slots' first values itself.
    MethodEnv* init = activation->dispatchTable()->initializer();
    if (init != nullptr && init->method()->methodId() >= 0) {
        const int32_t running = env->method()->methodId();
        if (const AotActivationInitializer* pair =
                running >= 0 ? activationInitializerOf(env->method()->pool(), uint32_t(running)) : nullptr;
            pair != nullptr && pair->argument >= 0)
            env->poolEnv()->registerMethodEnv(uint32_t(pair->argument), init);
        TaggedValue receiver = activation->toValue();
        init->invoke(0, &receiver);
    }
    return activation;
}

}  // namespace Nerith
