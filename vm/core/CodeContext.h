// CodeContext: on whose behalf code runs. Each pool environment names the
// context its code runs in, and engine code can push one on the frame list
// around a call into script; the innermost one that decides gives the
// running code's domain and compatibility flags (AvmCore::
// currentCodeContext). The embedder derives its own contexts (the player's
// carries the content and its security context).
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "vm/names/ApiVersions.h"

namespace TXgc {
class GC;
}

namespace Nerith {

class DomainEnv;

class CodeContext : public TXgc::GCObject {
public:
    // Not finalized: it holds nothing counted.
    static constexpr int kAllocFlags = TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagExactTrace;

    // Which class a context is: the VM's own, or one an embedder derives
    // (numbered by the embedder from kEmbedderKind on).
    static constexpr uint32_t kVmKind = 0;
    static constexpr uint32_t kEmbedderKind = 1;

    // A context of code loaded into `domainEnv`, running with the flags
    // record `compatibilityFlags` (see CompatibilityFlags.h) and seeing the
    // names of API version `apiVersion` (ApiVersions.h).
    static CodeContext* create(TXgc::GC* gc, DomainEnv* domainEnv, uint32_t compatibilityFlags,
                               int32_t apiVersion = kApiVersionNewest);

    DomainEnv* domainEnv() const { return m_domainEnv; }
    uint32_t compatibilityFlags() const { return m_compatibilityFlags; }
    int32_t apiVersion() const { return m_apiVersion; }
    uint32_t kind() const { return m_kind; }

    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

protected:
    CodeContext(DomainEnv* domainEnv, uint32_t compatibilityFlags, int32_t apiVersion, uint32_t kind = kVmKind);

private:
    TXgc::GCMember<DomainEnv> m_domainEnv;
    const uint32_t m_compatibilityFlags;
    const int32_t m_apiVersion;
    const uint32_t m_kind;
};

}  // namespace Nerith
