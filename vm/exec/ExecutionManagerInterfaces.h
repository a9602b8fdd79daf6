// What an interface-call slot of a DispatchTable holds (ExecutionManager.h):
// an InterfaceDispatcher, the table's resolver (no pairs yet) or the
// dispatcher of the slot's interface methods, pairs of {interface method
// id, dispatch id} sorted by id.
//
// A slot with one interface method holds a dispatcher of one pair rather
// than the method's environment itself: a slot word must say what it is
// without a type test, and the table traces it as a plain object pointer,
// so every slot holds the same kind of object.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "vm/values/TaggedValue.h"

namespace TXgc {
class GC;
}

namespace Nerith {

class DispatchTable;

struct InterfacePair {
    uintptr_t interfaceId;  // the address of the interface method's MethodInfo
    uint32_t dispatchId;    // the implementation's method entry in the table
};

// Sorts by interface id: a shell sort over Tokuda's gaps (1, 4, 9, 20, 46,
// ...), starting from the largest gap below the count.
void sortInterfacePairs(InterfacePair* pairs, uint32_t count);
// The pair of `interfaceId` in sorted pairs, by binary search; null when
// absent.
const InterfacePair* findInterfacePair(const InterfacePair* pairs, uint32_t count, uintptr_t interfaceId);

class InterfaceDispatcher final : public TXgc::GCObject {
public:
    static constexpr int kAllocFlags = TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagExactTrace;

    // The call of a slot's target: a generic argument list and the
    // interface method's id.
    using Entry = TaggedValue (*)(InterfaceDispatcher* self, uint32_t argc, TaggedValue* argv,
                                  uintptr_t interfaceId);

    // The table's resolver.
    static InterfaceDispatcher* createResolver(DispatchTable* table);
    // A dispatcher over `count` pairs, which it copies and sorts.
    static InterfaceDispatcher* createDispatcher(DispatchTable* table, const InterfacePair* pairs,
                                                 uint32_t count);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    TaggedValue call(uint32_t argc, TaggedValue* argv, uintptr_t interfaceId) {
        return m_entry(this, argc, argv, interfaceId);
    }
    bool isResolver() const { return m_pairCount == 0; }
    DispatchTable* table() const { return m_table; }
    uint32_t pairCount() const { return m_pairCount; }
    const InterfacePair* pairs() const { return reinterpret_cast<const InterfacePair*>(this + 1); }
    InterfacePair* pairs() { return reinterpret_cast<InterfacePair*>(this + 1); }

private:
    InterfaceDispatcher(Entry entry, DispatchTable* table, uint32_t pairCount);
    static TaggedValue resolve(InterfaceDispatcher* self, uint32_t argc, TaggedValue* argv,
                               uintptr_t interfaceId);
    static TaggedValue dispatch(InterfaceDispatcher* self, uint32_t argc, TaggedValue* argv,
                                uintptr_t interfaceId);

    const Entry m_entry;
    TXgc::GCMember<DispatchTable> m_table;
    const uint32_t m_pairCount;
    // Then the pairs.
};

}  // namespace Nerith
