#include "vm/abc/NativeBindingInstaller.h"

#include <cstdio>
#include <cstdlib>

#include "memory/GCHeap.h"
#include "vm/abc/AbcParser.h"
#include "vm/names/ApiVersions.h"
#include "vm/core/AvmCore.h"
#include "vm/exec/MethodEnv.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/abc/PoolBytes.h"
#include "vm/abc/PoolObject.h"
#include "vm/types/Traits.h"

namespace Nerith {

NativeArgument nativeThunkNotBuilt(MethodEnv*, uint32_t, NativeArgument*) {
    std::fprintf(stderr, "a native method was called through the placeholder thunk\n");
    std::abort();
}

TypedEntry compiledInvokerOf(MethodInfo* method) {
    PoolObject* pool = method->pool();
    const TypedEntry invoker = findCompiledInvoker(pool->descriptor(), uint32_t(method->methodId()));
    if (invoker == nullptr) {
        std::fprintf(stderr, "compiled method %d has no invoker: its block's glue registered none\n",
                     int(method->methodId()));
        std::abort();
    }
    return invoker;
}

NativeArgument aotInvokeAdapter(MethodEnv* env, uint32_t argc, NativeArgument* args) {
    return compiledInvokerOf(env->method())(env, argc, args);
}

NativeArgument aotInvokeAdapterNumber(MethodEnv* env, uint32_t argc, NativeArgument* args) {
    return compiledInvokerOf(env->method())(env, argc, args);
}

namespace {

// A binding table that names an index beyond its block is a fault of the
// generated glue, never of data: stop at once.
[[noreturn]] void tableOutOfRange(const char* table) {
    std::fprintf(stderr, "%s names an index beyond its block\n", table);
    std::abort();
}

uint32_t checkedCount(uint32_t count) {
    if (!isAbcU30(count))
        TXgc::GCHeap::instance()->abortObjectTooLarge();
    return count;
}

}  // namespace

NativeBindingInstaller::NativeBindingInstaller(AvmCore* core, const char* const* packageNames,
                                               AotAbcDescriptor* descriptor, uint32_t methodCount,
                                               uint32_t classCount)
    : m_core(core),
      m_descriptor(descriptor),
      m_methodCount(checkedCount(methodCount)),
      m_classCount(checkedCount(classCount)),
      m_methodEntries(methodCount, nullptr),
      m_classEntries(classCount, nullptr) {
    if (packageNames != nullptr)
        core->registerVersionedUris(packageNames);
}

void NativeBindingInstaller::fillInMethods(const NativeMethodEntry* table) {
    for (const NativeMethodEntry* entry = table; entry->methodIndex != -1; entry++) {
        if (uint32_t(entry->methodIndex) >= m_methodCount)
            tableOutOfRange("a native method table");
        m_methodEntries[uint32_t(entry->methodIndex)] = entry;
    }
}

void NativeBindingInstaller::fillInClasses(const NativeClassEntry* table) {
    for (const NativeClassEntry* entry = table; entry->classId != -1; entry++) {
        if (uint32_t(entry->classId) >= m_classCount)
            tableOutOfRange("a native class table");
        m_classEntries[uint32_t(entry->classId)] = entry;
    }
}

PoolObject* NativeBindingInstaller::parseAndInit(const AbcParseEnvironment& env, Domain* domain) {
    AbcParseEnvironment blockEnv = env;
    blockEnv.toplevel = nullptr;
    blockEnv.domain = domain;
    blockEnv.apiVersion = kApiVersionNewest;
    PoolBytes* bytes = PoolBytes::wrapStatic(m_core->gc(), m_descriptor->abcBytes, m_descriptor->abcLength);
    return m_core->parseAbcBlockNotifying(blockEnv, bytes, this);
}

const NativeMethodEntry* NativeBindingInstaller::methodEntry(uint32_t methodIndex) const {
    return methodIndex < m_methodCount ? m_methodEntries[methodIndex] : nullptr;
}

const NativeClassEntry* NativeBindingInstaller::classEntry(uint32_t classIndex) const {
    return classIndex < m_classCount ? m_classEntries[classIndex] : nullptr;
}

MethodImplementation NativeBindingInstaller::nativeRecord(const NativeMethodEntry& entry) {
    return MethodImplementation{entry.handler.code, entry.handler.thisAdjustment,
                                reinterpret_cast<uintptr_t>(entry.thunk)};
}

bool NativeBindingInstaller::lookupCompiled(MethodImplementation& record, AotCompiledFunction& function,
                                            const Multiname& returnType, uint32_t methodIndex,
                                            const Traits* numberType) const {
    record = MethodImplementation{0, 0, 0};
    function = m_descriptor != nullptr ? m_descriptor->compiledFunction(methodIndex) : nullptr;
    if (function == nullptr)
        return false;
    const bool returnsNumber = numberType != nullptr && namesType(returnType, numberType);
    record.invoker = reinterpret_cast<uintptr_t>(returnsNumber ? &aotInvokeAdapterNumber : &aotInvokeAdapter);
    return true;
}

bool NativeBindingInstaller::namesType(const Multiname& name, const Traits* type) {
    if (name.isAttr() || name.name() != type->name() || type->ns() == nullptr)
        return false;
    const uintptr_t key = type->ns()->uriAndKind();
    for (uint32_t i = 0; i < name.namespaceCount(); i++) {
        if (name.firstNamespace(i)->uriAndKind() == key)
            return true;
    }
    return false;
}

}  // namespace Nerith
