#include "vm/exec/ExecutionManager.h"

#include <cstdio>
#include <cstdlib>

#include "memory/GCBase.h"
#include "memory/GCHeap.h"
#include "vm/abc/MethodInfo.h"
#include "vm/abc/MethodSignature.h"
#include "vm/abc/NativeBindingInstaller.h"
#include "vm/core/AvmCore.h"
#include "vm/debugger/Debugger.h"
#include "vm/exec/CallStackRecord.h"
#include "vm/exec/MethodEnv.h"
#include "vm/exec/NativeInvocation.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/strings/TextWriter.h"
#include "vm/verifier/ByteCodeVerifier.h"
#include "vm/verifier/InstructionSink.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

namespace {

ExecutionManager* managerOf(MethodInfo* method) {
    return method->core()->executionManager();
}

// Prepares the environment's method and gives the environment the final
// typed entry.
MethodInfo* prepareFor(MethodEnv* env) {
    MethodInfo* method = env->method();
    managerOf(method)->prepareMethod(method, env->toplevel(), env->poolEnv());
    env->setEntry(reinterpret_cast<uintptr_t>(method->typedEntry()));
    return method;
}

// The stubs a method has until it is prepared.
TaggedValue prepareThenInvoke(MethodEnv* env, uint32_t argc, TaggedValue* argv) {
    return prepareFor(env)->invokeEntry()(env, argc, argv);
}

NativeArgument prepareThenCall(MethodEnv* env, uint32_t argc, NativeArgument* args) {
    return prepareFor(env)->typedEntry()(env, argc, args);
}

// A new environment's typed entry.
NativeArgument copyOnFirstCall(MethodEnv* env, uint32_t argc, NativeArgument* args) {
    MethodInfo* method = env->method();
    const TypedEntry entry = method->typedEntry() != nullptr ? method->typedEntry() : &prepareThenCall;
    env->setEntry(reinterpret_cast<uintptr_t>(entry));
    return entry(env, argc, args);
}

// A native or compiled method's own typed entry.
TypedEntry handlerOf(MethodInfo* method) {
    return method->isCompiled() ? compiledInvokerOf(method) : reinterpret_cast<TypedEntry>(method->invoker());
}

// The typed entry of a native or compiled method while a debugger is
// attached: the call is a frame of the call stack (no registers to show:
// the arguments are in their native form), announced to the debugger on
// entry, and the frame returned to announces its line again.
NativeArgument debuggerFramedEntry(MethodEnv* env, uint32_t argc, NativeArgument* args) {
    MethodInfo* method = env->method();
    AvmCore* core = env->core();
    CallStackRecord record;
    record.enter(core, env, method, nullptr, nullptr, nullptr);
    if (Debugger* debugger = core->debugger())
        debugger->debugMethod(env);
    const NativeArgument result = handlerOf(method)(env, argc, args);
    record.exit();
    if (Debugger* debugger = core->debugger())
        debugger->methodReturned();
    return result;
}

[[noreturn]] void noImplementation(MethodInfo* method) {
    std::fprintf(stderr, "native method %d has no implementation to call\n", int(method->methodId()));
    std::abort();
}

}  // namespace

ExecutionManager* ExecutionManager::create(AvmCore* core) {
    return new (core->gc(), kAllocFlags) ExecutionManager(core);
}

ExecutionManager::ExecutionManager(AvmCore* core) : m_core(core), m_config(&core->config()) {}

bool ExecutionManager::traceExact(TXgc::GCBase*, size_t) {
    // The core outlives its manager and is a root of its own.
    return false;
}

bool ExecutionManager::verifyAll() const {
    return m_config->verifyAll;
}

// ---- Methods and environments ----------------------------------------------

void ExecutionManager::initMethod(MethodInfo* method) {
    if ((method->state() & MethodInfo::kStateHasRecord) == 0 && m_config->verifyOnly && method->isNative())
        method->clearFlags(MethodInfo::kHasBytecodeBody);
    if (!method->isNative()) {
        const bool osr = m_config->noOsr == 0 && m_config->osrEnabled;
        const int32_t threshold = osr ? int32_t(m_config->osrThreshold) : 0;
        method->setOsrThreshold(m_core, threshold);
    }
    method->setInvokeEntry(nullptr);
    method->setTypedEntry(nullptr);
    if (method->hasFlag(MethodInfo::kSignatureResolved))
        resetMethodEntries(method);
}

void ExecutionManager::initMethodEnv(MethodEnv* env) {
    env->setEntry(reinterpret_cast<uintptr_t>(&copyOnFirstCall));
}

void ExecutionManager::resetMethodEntries(MethodInfo* method) {
    if (verifyAll())
        return;
    method->setInvokeEntry(&prepareThenInvoke);
    method->setTypedEntry(&prepareThenCall);
}

void ExecutionManager::prepareMethod(MethodInfo* method, Toplevel* toplevel, PoolEnv*) {
    method->resolveTypes(toplevel);
    if (!method->isNative()) {
        prepareInterpreted(method, toplevel);
        return;
    }
    if (handlerOf(method) == nullptr)
        noImplementation(method);
    method->setTypedEntry(m_core->debuggerAttached() ? &debuggerFramedEntry : handlerOf(method));
    method->setInvokeEntry(&nativeInvokeAdapter);
    method->setFlags(MethodInfo::kEntriesChosen);
}

void ExecutionManager::prepareInterpreted(MethodInfo* method, Toplevel* toplevel) {
    // Verified once; an error passes to the caller and the method keeps
    // its stubs, so the next call verifies (and fails) again.
    if (!method->hasFlag(MethodInfo::kVerified)) {
        NullSink sink;
        ByteCodeVerifier verifier(method, toplevel);
        verifier.run(&sink);
        method->setFlags(MethodInfo::kVerified);
    }
    if (m_core->verboseFor(kVerboseExecPolicy, method)) {
        TextWriter& console = m_core->console();
        console.writeCString("execpolicy interp ");
        method->printName(console);
        console.writeChar('\n');
    }
    method->setTypedEntry(&interpreterTypedEntry);
    method->setInvokeEntry(&interpreterInvokeEntry);
    method->setFlags(MethodInfo::kEntriesChosen);
}

// ---- Pools ---------------------------------------------------------------------


// ---- Calls with argument lists ------------------------------------------------

MethodInvoker ExecutionManager::invokeEntryOf(MethodInfo* method) {
    return method->invokeEntry() != nullptr ? method->invokeEntry() : &prepareThenInvoke;
}

TypedEntry ExecutionManager::typedEntryOf(MethodEnv* env) {
    if (env->entry() != 0)
        return reinterpret_cast<TypedEntry>(env->entry());
    MethodInfo* method = env->method();
    return method->typedEntry() != nullptr ? method->typedEntry() : &prepareThenCall;
}

template <class ArgumentAt>
TaggedValue ExecutionManager::invokeWithArgumentSource(MethodEnv* env, TaggedValue receiver, uint32_t argc,
                                                       ArgumentAt argumentAt) {
    MethodInfo* method = env->method();
    if (argc == 0) {
        TaggedValue argv[1] = {receiver};
        return invokeEntryOf(method)(env, 0, argv);
    }
    const uint64_t listBytes = (uint64_t(argc) + 1) * sizeof(TaggedValue);
    if (listBytes > UINT32_MAX)
        TXgc::GCHeap::instance()->abortObjectTooLarge();
    ArgumentBuffer list(m_core->gc(), uint32_t(listBytes));
    TaggedValue* argv = list.words();
    argv[0] = receiver;
    for (uint32_t i = 0; i < argc; i++)
        argv[i + 1] = argumentAt(i);
    if ((method->state() & MethodInfo::kStateHasRecord) == 0)
        return invokeEntryOf(method)(env, argc, argv);

    // A native binding: straight to the typed entry.
    Toplevel* toplevel = env->toplevel();
    method->resolveTypes(toplevel);
    MethodSignature* signature = method->signature();
    checkArgumentCount(toplevel, method, signature, argc);
    ArgumentBuffer area(m_core->gc(), argumentAreaSize(signature, argc));
    unboxArguments(toplevel, signature, argc, argv, area.words());
    return aotCallAndBox(env, typedEntryOf(env), signature->returnType(), argc, area.words());
}

TaggedValue ExecutionManager::invokeWithArgs(MethodEnv* env, TaggedValue receiver, uint32_t argc,
                                             const TaggedValue* args) {
    return invokeWithArgumentSource(env, receiver, argc, [args](uint32_t i) { return args[i]; });
}

TaggedValue ExecutionManager::invokeWithArrayArgs(MethodEnv* env, TaggedValue receiver,
                                                  ScriptInstance* list) {
    const uint32_t argc = list != nullptr ? list->getLengthValue() : 0;
    return invokeWithArgumentSource(env, receiver, argc,
                                    [list](uint32_t i) { return list->getIndexedProperty(i); });
}

}  // namespace Nerith
