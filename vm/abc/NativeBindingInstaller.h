// NativeBindingInstaller: joins one compiled-in block, its descriptor and its
// two binding tables for the length of one parse, and answers the parser's
// question for each method: native handler, compiled function, or byte code.
//
// It lives on the stack of whoever parses a block (the core for its library
// blocks, the player for its class library, the parser itself for a block a
// stub selects) and is destroyed right after the parse.
//
// Choosing a method's implementation (method index m, ABC flags f, declared
// return type name R):
//   - f has NATIVE: the native table's entry m, when there is one; the
//     parser decides what a native method without entry means;
//   - otherwise the compiled-function table's entry m, when it is set: the
//     method is compiled and gets an invocation adapter, the Number adapter
//     when the core knows the Number type and R names it, else the general
//     one;
//   - otherwise the method stays a byte-code method.
#pragma once

#include <cstdint>
#include <vector>

#include "vm/abc/AotAbcDescriptor.h"
#include "vm/abc/MethodInfo.h"
#include "vm/abc/NativeBinding.h"

namespace Nerith {

class AvmCore;
class Domain;
class Multiname;
class PoolObject;
struct AbcParseEnvironment;

// The invocation adapters of compiled methods, which the block binding
// records as their invokers: typed entries that find the generated invoker
// of the method's compiled function in its block's registered invoker table
// (NativeBinding.h) and forward to it. Both read and return the same native
// forms (a Number result as its double's bits); the Number one is recorded
// when the return type is known to be Number.
NativeArgument aotInvokeAdapter(MethodEnv* env, uint32_t argc, NativeArgument* args);
NativeArgument aotInvokeAdapterNumber(MethodEnv* env, uint32_t argc, NativeArgument* args);
// The generated invoker of a compiled method; stops loudly when its block's
// glue registered none.
TypedEntry compiledInvokerOf(MethodInfo* method);

class NativeBindingInstaller {
public:
    // Both counts below 2^30 (else the implementation-limit abort). Each
    // package name of the null-terminated list (or none) becomes a
    // versioned URI of the core.
    NativeBindingInstaller(AvmCore* core, const char* const* packageNames, AotAbcDescriptor* descriptor,
                           uint32_t methodCount, uint32_t classCount);
    NativeBindingInstaller(const NativeBindingInstaller&) = delete;
    NativeBindingInstaller& operator=(const NativeBindingInstaller&) = delete;

    // Take each entry up to the one with index -1.
    void fillInMethods(const NativeMethodEntry* table);
    void fillInClasses(const NativeClassEntry* table);

    // Parses the descriptor's block into `domain` with this installer, no
    // toplevel and the newest API version.
    PoolObject* parseAndInit(const AbcParseEnvironment& env, Domain* domain);

    // ---- What the parser asks ----
    AvmCore* core() const { return m_core; }
    AotAbcDescriptor* descriptor() const { return m_descriptor; }
    uint32_t methodCount() const { return m_methodCount; }
    uint32_t classCount() const { return m_classCount; }
    // Whether the block may bind natives at all.
    bool bindsNatives() const { return m_methodCount != 0 || m_classCount != 0; }
    // Null when the index is beyond the table or has no entry.
    const NativeMethodEntry* methodEntry(uint32_t methodIndex) const;
    const NativeClassEntry* classEntry(uint32_t classIndex) const;
    // The record a native method hands to its MethodInfo.
    static MethodImplementation nativeRecord(const NativeMethodEntry& entry);

    // The compiled function of method `methodIndex`, with the adapter record
    // in `record`; false (record and function cleared) when the method has
    // none. `numberType` is the core's Number type, or null while the core
    // does not know it (every method of the core library itself).
    bool lookupCompiled(MethodImplementation& record, AotCompiledFunction& function,
                        const Multiname& returnType, uint32_t methodIndex, const Traits* numberType) const;
    // Whether a declared return type names `numberType`: same attribute
    // bit, same name, and the type's namespace among the name's.
    static bool namesType(const Multiname& name, const Traits* type);

private:
    AvmCore* const m_core;
    AotAbcDescriptor* const m_descriptor;
    const uint32_t m_methodCount;
    const uint32_t m_classCount;
    // Entries live in the binding tables, which outlive every parse.
    std::vector<const NativeMethodEntry*> m_methodEntries;
    std::vector<const NativeClassEntry*> m_classEntries;
};

}  // namespace Nerith
