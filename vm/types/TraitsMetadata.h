// TraitsMetadata: where in the block the metadata lists of a type and of
// its slots and methods start. Read when a script asks for a declaration's
// metadata; like TraitsBindings it is held by its Traits only weakly and is
// rebuilt from the block when it was dropped.
//
// Slot and method entries are numbered as in TraitsBindings (inherited
// entries first); each record stores only its own type's positions, and a
// lookup walks down the chain of bases to the first type that has one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"

namespace Nerith {

class PoolObject;
class Traits;

class TraitsMetadata : public TXgc::GCObject {
public:
    static constexpr int kAllocFlags = TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagExactTrace;

    // Reads the declaration of `traits` (which also builds its bindings).
    static TraitsMetadata* build(Traits* traits);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    TraitsMetadata* base() const { return m_base; }
    PoolObject* pool() const { return m_pool; }
    uint32_t slotCount() const { return m_slotCount; }
    uint32_t methodCount() const { return m_methodCount; }
    // The type's own metadata list, or 0.
    uint32_t metadataPos() const { return m_metadataPos; }

    // The position of the metadata of slot `slot` (method entry `entry`),
    // from the nearest type down the chain that has one, with the pool the
    // position belongs to; 0 (and no pool) when there is none.
    uint32_t slotMetadataPos(uint32_t slot, PoolObject** pool) const;
    uint32_t methodMetadataPos(uint32_t entry, PoolObject** pool) const;

private:
    TraitsMetadata(TraitsMetadata* base, PoolObject* pool, uint32_t slotCount, uint32_t methodCount,
                   uint32_t metadataPos);

    // Positions per slot, then per method entry, follow the object.
    uint32_t* positions() { return reinterpret_cast<uint32_t*>(this + 1); }
    const uint32_t* positions() const { return reinterpret_cast<const uint32_t*>(this + 1); }

    TXgc::GCMember<TraitsMetadata> m_base;
    TXgc::GCMember<PoolObject> m_pool;
    uint32_t m_slotCount;
    uint32_t m_methodCount;
    uint32_t m_metadataPos;
};

}  // namespace Nerith
