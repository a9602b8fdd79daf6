// DomainEnv: the run-time side of a Domain for one toplevel. It maps each
// defining script (its initialiser) to the script environment that runs it,
// knows its Toplevel (or borrows the nearest base environment's), and owns
// the domain memory: the flat byte range that the fast memory operations of
// compiled code read and write through memoryBase() and memorySize().
//
// Like a Domain, an environment keeps its chain inline: itself first, then
// its base's chain.
//
// Domain memory starts as a 1024-byte zero-filled buffer of the environment
// itself. A ByteArray can take its place (setDomainMemory, with the core
// library: vm/library/data/DomainMemory.cpp) and then tells the environment
// whenever its storage moves or changes length (notifyMemoryChanged); the
// environment keeps the byte array alive meanwhile.
//
// Not here yet:
//   - the telemetry metric on memory changes: there is no telemetry sink to
//     report to, so no toplevel can have an active one;
//   - entering each new environment in the core's weak list of domain
//     environments: the core keeps no such list yet.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCBase.h"
#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "memory/RCMember.h"
#include "vm/values/ValueHashtable.h"

namespace Nerith {

class AvmCore;
class ByteArrayObject;
class Domain;
class MethodInfo;
class ScriptEnvironment;
class Toplevel;

class DomainEnv final : public TXgc::GCObject {
public:
    static constexpr int kAllocFlags =
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace;
    // Domain memory is never shorter than this; the environment's own
    // buffer has exactly this length.
    static constexpr uint32_t kMinMemoryLength = 1024;
    // Longer memory is recorded as this length.
    static constexpr uint32_t kMaxMemoryLength = 0x7FFFFFFF;

    // The environment of `domain`, below `base` (none: a root environment).
    static DomainEnv* create(AvmCore* core, Domain* domain, DomainEnv* base);
    ~DomainEnv() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    AvmCore* core() const { return m_core; }
    Domain* domain() const { return m_domain; }
    DomainEnv* base() const { return m_baseCount > 1 ? bases()[1].get() : nullptr; }

    // ---- The chain: this environment first ----
    uint32_t baseCount() const { return m_baseCount; }
    DomainEnv* baseAt(uint32_t index) const { return bases()[index]; }

    // ---- The toplevel ----
    // This environment's own, else the first of its bases that has one,
    // else null.
    Toplevel* toplevel() const;
    void setToplevel(Toplevel* toplevel) { m_toplevel = toplevel; }

    // ---- Script environments (the domain manager fills and reads them) ----
    // The environment entered for the script, or null.
    ScriptEnvironment* scriptEnvFor(MethodInfo* script) const;
    void addScriptEnv(MethodInfo* script, ScriptEnvironment* env);

    // ---- Domain memory ----
    uint8_t* memoryBase() const { return m_memoryBase; }
    uint32_t memorySize() const { return m_memorySize; }
    // Null: back to the environment's own buffer, true. A byte array is
    // refused (false, nothing changed) below kMinMemoryLength bytes.
    bool setDomainMemory(ByteArrayObject* array);
    // The byte array serving as domain memory, or null.
    ByteArrayObject* memoryObject() const { return m_memoryObject; }
    // The memory now lies at `base` and has `length` bytes.
    void notifyMemoryChanged(uint8_t* base, size_t length);

private:
    DomainEnv(AvmCore* core, Domain* domain, uint32_t baseCount);

    // The chain follows the object.
    TXgc::GCMember<DomainEnv>* bases() { return reinterpret_cast<TXgc::GCMember<DomainEnv>*>(this + 1); }
    const TXgc::GCMember<DomainEnv>* bases() const {
        return reinterpret_cast<const TXgc::GCMember<DomainEnv>*>(this + 1);
    }

    AvmCore* const m_core;
    // Script initialiser to script environment, both as plain collected
    // references (tag 7): neither is counted.
    ValueHashtable m_scriptEnvs;
    TXgc::GCMember<Domain> m_domain;
    TXgc::GCMember<Toplevel> m_toplevel;
    uint8_t* const m_ownMemory;
    TXgc::RCMember<ByteArrayObject> m_memoryObject;
    uint8_t* m_memoryBase;
    uint32_t m_memorySize;
    const uint32_t m_baseCount;
};

}  // namespace Nerith
