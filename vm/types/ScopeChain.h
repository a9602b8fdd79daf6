// ScopeChain: the run-time scope chain of a function or class, the actual
// values of the scopes its ScopeShape describes, captured when the function
// or class object is made. Index 0 is the outermost scope (the script's
// global object); there are shape()->capturedCount() values. The chain also
// names the DispatchTable and PoolEnv of the code that runs in it, and the
// default XML namespace that code starts with.
//
// The values are held counted (the value write barrier), like the default
// XML namespace, and released when the chain dies.
//
// MethodEnv::findProperty searches the captured values from the innermost
// down: a with-scope (the with bit of its shape entry) by a full property
// test, any other by a binding search in the Traits its entry records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "memory/RCMember.h"
#include "vm/values/TaggedValue.h"

namespace TXgc {
class GC;
}

namespace Nerith {

class DispatchTable;
class Namespace;
class PoolEnv;
class ScopeShape;
class Traits;

class ScopeChain : public TXgc::GCObject {
public:
    static constexpr int kAllocFlags =
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace;

    // A chain with room for the shape's captured values; the first ones are
    // copied from `outer` (as many as its shape captures), the rest are
    // filled with setScope. `outer` and `dxns` may be null.
    static ScopeChain* create(TXgc::GC* gc, DispatchTable* vtable, PoolEnv* poolEnv, ScopeShape* shape,
                              const ScopeChain* outer, Namespace* dxns);
    ~ScopeChain() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // This chain when both the table and the pool environment are its own;
    // else a new chain with the same values and default XML namespace,
    // whose shape is `shape` or, when null, this one's for the table's
    // Traits.
    ScopeChain* forDispatchTable(TXgc::GC* gc, DispatchTable* vtable, PoolEnv* poolEnv, ScopeShape* shape);

    DispatchTable* dispatchTable() const { return m_vtable; }
    PoolEnv* poolEnv() const { return m_poolEnv; }
    ScopeShape* shape() const { return m_shape; }
    // The Traits whose declaring scope the shape is.
    Traits* traits() const;
    Namespace* defaultXmlNamespace() const { return m_dxns; }

    uint32_t size() const { return m_size; }
    TaggedValue scope(uint32_t index) const;
    void setScope(TXgc::GC* gc, uint32_t index, TaggedValue value);

private:
    ScopeChain(DispatchTable* vtable, PoolEnv* poolEnv, ScopeShape* shape, Namespace* dxns, uint32_t size);

    // The values follow the object.
    TaggedValue* values() { return reinterpret_cast<TaggedValue*>(this + 1); }
    const TaggedValue* values() const { return reinterpret_cast<const TaggedValue*>(this + 1); }

    TXgc::GCMember<DispatchTable> m_vtable;
    TXgc::GCMember<PoolEnv> m_poolEnv;
    TXgc::GCMember<ScopeShape> m_shape;
    TXgc::RCMember<Namespace> m_dxns;
    const uint32_t m_size;
};

}  // namespace Nerith
