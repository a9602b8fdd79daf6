// Script objects: construction, destruction, tracing and size. The slot area
// beyond the native part is described by the type's slot destroy map (one
// bit per 32-bit word that starts a reference slot); the dynamic-property
// table lies at the type's hash-table offset, inline or as a pointer to a
// separate holder for dictionary-kind types.
#include "vm/objects/ScriptInstance.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "memory/GC.h"
#include "memory/TaggedWord.h"
#include "vm/core/AvmCore.h"
#include "vm/types/DispatchTable.h"
#include "vm/types/Traits.h"
#include "vm/values/ValueHashtable.h"
#include "vm/values/ValueHashtableHolder.h"

namespace Nerith {

namespace {

// The end of the slot area: the dynamic table follows it when there is one.
uint32_t slotAreaEnd(const Traits* traits) {
    return traits->hashTableOffset() != 0 ? traits->hashTableOffset() : traits->totalSize();
}

// Calls visit(word address) for every reference slot that the destroy map
// marks. Slots the native class fixes inside its own part are its own
// fields, traced and released by the native class.
template <class Visit>
void forEachReferenceSlot(const ScriptInstance* object, const Traits* traits, Visit visit) {
    if (!traits->hasSlotReferences())
        return;
    const uint32_t start = traits->instanceSize();
    const uint32_t end = slotAreaEnd(traits);
    char* base = reinterpret_cast<char*>(const_cast<ScriptInstance*>(object));
    for (uint32_t word = 0; start + 4 * word < end; word++) {
        if (traits->slotWordHoldsReference(word))
            visit(reinterpret_cast<uintptr_t*>(base + start + 4 * word));
    }
}

// A reference slot holds a tagged value (value slots) or a bare pointer
// (String, Namespace and object slots); no value slot holds a non-zero word
// of kind 0, so the tag tells the two apart.
uintptr_t referentOfSlotWord(uintptr_t word) {
    return TXgc::taggedKind(word) == 0 ? word : TXgc::countedReferent(word);
}

// The type's slots and dynamic table hold the only counts this object
// owns beyond the delegate. In a sweep the referents may die with it, so the
// counts go through the dying-holder release. Out of line: a plain object
// has no slot area, and its death then needs none of this.
[[gnu::noinline]] void releaseSlots(ScriptInstance* object, const Traits* traits, bool referentsMayBeFinalized) {
    forEachReferenceSlot(object, traits, [referentsMayBeFinalized](uintptr_t* slot) {
        const uintptr_t word = *slot;
        *slot = 0;
        auto* referent = reinterpret_cast<TXgc::RCObject*>(referentOfSlotWord(word));
        if (referentsMayBeFinalized)
            TXgc::GC::releaseFromDyingHolder(referent);
        else if (referent != nullptr)
            referent->decrementRef();
    });
    const uint32_t start = traits->instanceSize();
    const uint32_t end = slotAreaEnd(traits);
    if (end > start)
        std::memset(reinterpret_cast<char*>(object) + start, 0, end - start);
}

// createWithPairs for a type or a literal without room for the table inside
// the object: the table gets its own array. Out of line, so that the usual
// literal's path keeps nothing aside for it.
[[gnu::noinline]] ScriptInstance* createWithPairsOutsideRoom(TXgc::GC* gc, DispatchTable* vtable,
                                                             ScriptInstance* delegate,
                                                             const TaggedValue* pairs, uint32_t count) {
    auto* object = new (gc, vtable->traits()->totalSize()) ScriptInstance(vtable, delegate, count);
    object->dynamicTable()->putLiteral(pairs, count);
    return object;
}

}  // namespace

// ---- Allocation ----

// Out of line: inlined where the size is known to be small, the zeroing
// becomes a string store, which starts slower for these sizes than the
// library's memset.
[[gnu::noinline]] void* ScriptInstance::operator new(size_t size, TXgc::GC* gc, size_t totalSize) {
    // Counted, finalized, holding pointers (the counted allocator adds
    // those) and exactly traced: RCObject's operator new, without its call.
    const size_t bytes = std::max(size, totalSize);
    void* memory = gc->allocCounted(bytes, TXgc::gcFlagExactTrace);
    // The counted allocator hands an item out as its last owner left it (a
    // string's length, say): the slots and the dynamic table, which no
    // constructor writes, must start zeroed. This is the one clearing a
    // small item gets: counted items are not cleared when they are freed.
    // Large objects hold pointers, so their pages come zeroed already.
    if (bytes <= TXgc::kMaxSmallObjectSize)
        std::memset(memory, 0, bytes);
    return memory;
}

void ScriptInstance::operator delete(void* object, TXgc::GC*, size_t) {
    TXgc::GC::freeObject(object);
}

// Defined ahead of the factories, so that they get its body inline.
[[gnu::always_inline]] inline ScriptInstance::ScriptInstance(TXgc::GC* gc, DispatchTable* vtable,
                                                             ScriptInstance* delegate)
    : VmRCObject(reinterpret_cast<uintptr_t>(vtable), gc) {
    // The item was just zeroed: both fields get their first store. (A
    // reference to the collector's base: the conversion of a pointer would
    // test it for null.) The delegate goes first: the type's store copies
    // bytes, after which the delegate field would be read again.
    TXgc::GCBase& collector = *gc;
    if (collector.isMarking()) [[unlikely]] {
        storeFirstFieldsWhileMarking(vtable, delegate);
        return;
    }
    m_delegate.setFirst(&collector, this, delegate);
    m_vtable.set(&collector, this, vtable);
}

[[gnu::noinline]] void ScriptInstance::storeFirstFieldsWhileMarking(DispatchTable* vtable,
                                                                  ScriptInstance* delegate) {
    TXgc::GC* collector = gc();
    m_vtable.set(collector, this, vtable);
    m_delegate.setFirst(collector, this, delegate);
}

ScriptInstance* ScriptInstance::createPlain(DispatchTable* vtable, ScriptInstance* delegate,
                                            uint32_t capacity) {
    TXgc::GC* gc = TXgc::pageHeaderOf(vtable)->gc;
    const TableRoom room(sizeof(ScriptInstance), vtable->traits(), capacity);
    if (room.slots == 0)
        return new (gc, vtable->traits()->totalSize()) ScriptInstance(vtable, delegate, capacity);
    auto* object = new (gc, room.totalSize()) ScriptInstance(gc, vtable, delegate);
    object->giveTableRoom(room, capacity);
    return object;
}

ScriptInstance* ScriptInstance::createWithPairs(DispatchTable* vtable, ScriptInstance* delegate,
                                                const TaggedValue* pairs, uint32_t count) {
    TXgc::GC* gc = TXgc::pageHeaderOf(vtable)->gc;
    const Traits* type = vtable->traits();
    const TableRoom room(sizeof(ScriptInstance), type, count);
    if (room.slots == 0) [[unlikely]]
        return createWithPairsOutsideRoom(gc, vtable, delegate, pairs, count);
    auto* object = new (gc, room.totalSize()) ScriptInstance(gc, vtable, delegate);
    object->giveTableRoomWithLiteral(gc, type, room, pairs, count);
    return object;
}

ScriptInstance::TableRoom::TableRoom(size_t classSize, const Traits* type, uint32_t capacity)
    : offset((std::max(classSize, size_t(type->totalSize())) + 7) & ~size_t(7)) {
    // Objects made with their names get the table those names need; one
    // made empty, the table it has after its first two names (4 slots at
    // first, 8 from the first name on).
    constexpr uint32_t kEmptyObjectRoom = 8;
    // Room only where the object stays small.
    constexpr size_t kLargestWithRoom = 1024;
    if (type->hashTableOffset() == 0 || (type->flags() & Traits::kFlagDictionary) != 0)
        return;
    const uint32_t room = capacity == 0 ? kEmptyObjectRoom : ValueHashtable::slotsFor(capacity);
    if (room <= ValueHashtable::kMaxRoomSlots && offset + (1 + room) * sizeof(uintptr_t) <= kLargestWithRoom)
        slots = room;
}

ValueHashtable* ScriptInstance::giveTableRoom(const TableRoom& room, uint32_t names) {
    // The room is only given to types with an inline table.
    auto* table = reinterpret_cast<ValueHashtable*>(fieldAt(traits()->hashTableOffset()));
    auto* area = reinterpret_cast<uintptr_t*>(fieldAt(uint32_t(room.offset)));
    if (names != 0)
        table->attachRoomForNames(this, area, room.slots);
    else
        table->attachRoom(this, area, room.slots);
    return table;
}

void ScriptInstance::giveTableRoomWithLiteral(TXgc::GC* gc, const Traits* type, const TableRoom& room,
                                              const TaggedValue* pairs, uint32_t count) {
    auto* table = reinterpret_cast<ValueHashtable*>(fieldAt(type->hashTableOffset()));
    auto* area = reinterpret_cast<uintptr_t*>(fieldAt(uint32_t(room.offset)));
    table->attachRoomWithLiteral(gc, this, area, room.slots, pairs, count);
}

// ---- Construction and destruction ----

ScriptInstance::ScriptInstance(DispatchTable* vtable, ScriptInstance* delegate)
    : VmRCObject(reinterpret_cast<uintptr_t>(vtable)) {
    // The item was just zeroed: both fields get their first store.
    TXgc::GC* collector = gc();
    m_vtable.set(collector, this, vtable);
    m_delegate.setFirst(collector, this, delegate);
}

ScriptInstance::ScriptInstance(DispatchTable* vtable, ScriptInstance* delegate, uint32_t capacity)
    : ScriptInstance(vtable, delegate) {
    makeTable(capacity);
}

void ScriptInstance::makeTable(uint32_t capacity) {
    Traits* type = traits();
    if (capacity == 0 || type->hashTableOffset() == 0 || (type->flags() & Traits::kFlagDictionary) != 0)
        return;
    ValueHashtable* table = existingTable();
    table->setDontEnumerate();
    table->initialize(gc(), ValueHashtable::capacityFor(capacity));
}

ScriptInstance::~ScriptInstance() {
    // A sweep (or the collector's teardown) may have finalized the table or
    // the type first: the layout is gone with them, and the counts the slots
    // hold are left to the tracing collector. Outside a sweep (a reap, the
    // usual death of a short-lived object) everything it refers to lives.
    DispatchTable* vtable = m_vtable;
    if (vtable == nullptr)
        return;
    // (GCBase::referentsMayBeFinalized, read here from the page without its
    // call: every object passes here.)
    const bool sweeping = TXgc::pageHeaderOf(this)->gc->isSweeping();
    if (!sweeping)
        m_delegate.releaseLiveReferent();
    Traits* type = vtable->traits();
    if (type == nullptr || (sweeping && !TXgc::GC::isFinalized(type)))
        return;
    if (slotAreaEnd(type) > type->instanceSize())
        releaseSlots(this, type, sweeping);
    if (type->hashTableOffset() == 0)
        return;
    uintptr_t* tableWord = reinterpret_cast<uintptr_t*>(fieldAt(type->hashTableOffset()));
    if ((type->flags() & Traits::kFlagDictionary) != 0) {
        // The holder is collected and ends its table itself.
        *tableWord = 0;
        return;
    }
    reinterpret_cast<ValueHashtable*>(tableWord)->destroyForDyingOwner(sweeping);
}

// ---- The type ----

Traits* ScriptInstance::traits() const {
    return m_vtable->traits();
}

Toplevel* ScriptInstance::toplevel() const {
    return m_vtable->toplevel();
}

AvmCore* ScriptInstance::core() const {
    return traits()->core();
}

TXgc::GC* ScriptInstance::gc() const {
    return TXgc::pageHeaderOf(this)->gc;
}

void ScriptInstance::setDelegate(ScriptInstance* delegate) {
    m_delegate.set(this, delegate);
}

bool ScriptInstance::hasDynamicTable() const {
    return traits()->hashTableOffset() != 0;
}

uintptr_t ScriptInstance::toValue() const {
    return reinterpret_cast<uintptr_t>(this) | kTagObject;
}

// ---- Tracing and size ----

bool ScriptInstance::traceExact(TXgc::GCBase* gc, size_t) {
    DispatchTable* vtable = m_vtable;
    gc->markReachable(m_delegate.value());
    // A collection during construction may see the object before its table
    // is stored.
    if (vtable == nullptr)
        return false;
    gc->markReachable(vtable);
    const Traits* type = vtable->traits();
    if (type == nullptr)
        return false;
    forEachReferenceSlot(this, type, [gc](uintptr_t* slot) {
        const uintptr_t word = *slot;
        if (TXgc::taggedKind(word) == 0)
            gc->markReachable(reinterpret_cast<const void*>(word));
        else
            gc->markTaggedValue(word);
    });
    if (type->hashTableOffset() == 0)
        return false;
    const uintptr_t* tableWord = reinterpret_cast<const uintptr_t*>(fieldAt(type->hashTableOffset()));
    if ((type->flags() & Traits::kFlagDictionary) != 0)
        gc->markReachable(reinterpret_cast<const void*>(*tableWord));
    else
        reinterpret_cast<const ValueHashtable*>(tableWord)->traceExact(gc);
    return false;
}

size_t ScriptInstance::memorySize() const {
    const Traits* type = traits();
    size_t size = type->totalSize();
    if (type->hashTableOffset() == 0)
        return size;
    if ((type->flags() & Traits::kFlagDictionary) != 0) {
        // The holder's own size counts its table.
        auto* holder = *reinterpret_cast<ValueHashtableHolder* const*>(fieldAt(type->hashTableOffset()));
        return holder != nullptr ? size + holder->memorySize() : size;
    }
    return size + size_t(existingTable()->slotCapacity()) * sizeof(uintptr_t);
}

void ScriptInstance::reportReferences(ObjectReferenceVisitor& visitor) const {
    if (const ValueHashtable* table = existingTable())
        visitor.visitTable(this, table);
}

}  // namespace Nerith
