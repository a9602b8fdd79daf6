// Resolution: the step that turns a declared type into one whose instances
// can be made. Ancestors and interfaces are resolved first, so a type is
// laid out after everything it inherits from; then its bindings are rebuilt
// with types, its instance size fixed, its method signatures resolved and
// checked against what they override, and its slot destroy map built.
#include <algorithm>

#include "memory/GC.h"
#include "memory/GCStackMemory.h"
#include "vm/core/AvmCore.h"
#include "vm/strings/TextWriter.h"
#include "vm/types/Traits.h"
#include "vm/types/TraitsBindings.h"
#include "vm/types/TraitsPool.h"
#include "vm/types/TraitsVerifyError.h"
#include "vm/values/ValueHashtable.h"
#include "vm/core/VerboseOptions.h"

namespace Nerith {

namespace {

uint32_t alignUp(uint32_t value, uint32_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

// The destroy map: bit 0 marks an inline map, bit 1 says any reference slot
// exists, bit 2 + w is the 32-bit word w of the slot area beyond the
// instance size. A map too long for the word is a collected array of words
// with the same numbering (bit 0 unused), its length first.
constexpr uint32_t kMapWordBits = sizeof(uintptr_t) * 8;
constexpr uintptr_t kMapInline = Traits::kSlotMapInline;
constexpr uintptr_t kMapAnyReference = Traits::kSlotMapAnyReference;
constexpr uint32_t kMapFirstWordBit = 2;

}  // namespace

void Traits::resolve(Toplevel* toplevel) {
    if (isResolved()) {
        return;
    }
    // Unresolved ancestors from the root down, with the unresolved secondary
    // supertypes placed before the first of them that derives from them.
    uint32_t secondaryCount = 0;
    for (Traits* const* p = m_secondary; *p != nullptr; p++) {
        secondaryCount++;
    }
    TXgc::GCAllocaScope scope(gc(), (kMaxPrimaryDepth + secondaryCount + 1) * sizeof(Traits*));
    Traits** order = scope.as<Traits*>();
    uint32_t n = 0;
    for (uint32_t d = 0; d < kMaxPrimaryDepth; d++) {
        Traits* t = m_supertypes[d];
        if (t == nullptr || t == this) {
            break;
        }
        if (!t->isResolved()) {
            order[n++] = t;
        }
    }
    for (Traits* const* p = m_secondary; *p != nullptr; p++) {
        Traits* s = *p;
        if (s == this || s->isResolved()) {
            continue;
        }
        uint32_t at = 0;
        while (at < n && !order[at]->subtypeof(s)) {
            at++;
        }
        std::copy_backward(order + at, order + n, order + n + 1);
        order[at] = s;
        n++;
    }
    for (uint32_t i = 0; i < n; i++) {
        if (!order[i]->isResolved()) {
            order[i]->resolveOne(toplevel);
        }
    }
    resolveOne(toplevel);
}

void Traits::resolveOne(Toplevel* toplevel) {
    m_bindingsRef = nullptr;
    TraitsBindings* bindings = buildBindings(toplevel, true);
    synthesizeInitializerIfNeeded(toplevel);
    computeSizes(bindings);

    for (uint32_t i = 0; i < bindings->methodCount(); i++) {
        if (MethodInfo* method = bindings->methodAt(i)) {
            traitspool::resolveSignature(method, toplevel);
        }
    }
    if (MethodInfo* init = initializer()) {
        traitspool::resolveSignature(init, toplevel);
    }
    if (!checkOverrides(bindings) && toplevel != nullptr) {
        raiseTraitsVerifyError(toplevel, kIllegalOverrideError, nullptr, this);
    }

    buildSlotDestroyMap(bindings);
    setFlag(kFlagResolved, true);
    if (m_core->verboseFor(kVerboseTraits)) {
        m_core->console().writeCString("Resolved ");
        print(m_core->console(), true);
        m_core->console().writeChar('\n');
    }
}

// The slots of a type follow its base's instance (or replace the base's
// dynamic table, which moves behind them); a native part bigger than that
// holds the slots it fixes itself.
void Traits::computeSizes(TraitsBindings* bindings) {
    Traits* base = m_base;
    if (m_posKind == TraitsPosKind::Singleton || m_posKind == TraitsPosKind::RunTime) {
        m_totalSize = m_instanceSize;
    } else {
        SlotAreaBase areaBase;
        areaBase.fixedSlotOffset = m_slotOffset;
        areaBase.baseTotalSize = base != nullptr ? base->m_totalSize : m_instanceSize;
        areaBase.baseHashTableOffset = base != nullptr ? base->m_hashTableOffset : 0;
        const uint32_t inherited = bindings->base() != nullptr ? bindings->base()->slotAreaSize() : 0;
        const uint32_t end = slotAreaStart(areaBase) + (bindings->slotAreaSize() - inherited);
        m_totalSize = std::max<uint32_t>(m_instanceSize, end);
    }
    const bool xml = m_builtinType == kBuiltinXML || m_builtinType == kBuiltinXMLList;
    const bool inheritsTable =
        base != nullptr && base->m_base != nullptr && base->m_hashTableOffset != 0 && !xml;
    if (isDynamic() || inheritsTable) {
        m_hashTableOffset = alignUp(m_totalSize, alignof(ValueHashtable));
        m_totalSize = m_hashTableOffset + uint32_t(sizeof(ValueHashtable));
    } else {
        m_hashTableOffset = 0;
    }
}

void Traits::buildSlotDestroyMap(TraitsBindings* bindings) {
    // The words of the slot area beyond the native part.
    const uint32_t areaEnd = m_hashTableOffset != 0 ? m_hashTableOffset : m_totalSize;
    const uint32_t words = areaEnd > m_instanceSize ? (areaEnd - m_instanceSize + 3) / 4 : 0;
    const uint32_t bits = kMapFirstWordBit + words;
    uintptr_t* map = nullptr;
    uintptr_t inlineMap = kMapInline;
    if (bits > kMapWordBits) {
        const size_t mapWords = 1 + (bits + kMapWordBits - 1) / kMapWordBits;
        map = static_cast<uintptr_t*>(gc()->alloc(mapWords * sizeof(uintptr_t), TXgc::gcFlagZero));
        map[0] = bits;
    }
    bool any = false;
    for (uint32_t i = 0; i < bindings->slotCount(); i++) {
        const uint32_t offset = bindings->slotOffset(i);
        if (offset < m_instanceSize || uint32_t(bindings->slotStorage(i)) > uint32_t(SlotStorage::Object)) {
            continue;
        }
        const uint32_t bit = kMapFirstWordBit + (offset - m_instanceSize) / 4;
        any = true;
        if (map != nullptr) {
            map[1 + bit / kMapWordBits] |= uintptr_t(1) << (bit % kMapWordBits);
        } else {
            inlineMap |= uintptr_t(1) << bit;
        }
    }
    if (!any) {
        m_slotDestroyMap = kMapInline;
    } else if (map != nullptr) {
        map[1] |= kMapAnyReference;
        gc()->writeBarrier(this, &m_slotDestroyMap, map);
    } else {
        m_slotDestroyMap = inlineMap | kMapAnyReference;
    }
}

bool Traits::slotWordHoldsReference(uint32_t word) const {
    const uint32_t bit = kMapFirstWordBit + word;
    if ((m_slotDestroyMap & kMapInline) != 0) {
        return bit < kMapWordBits && ((m_slotDestroyMap >> bit) & 1) != 0;
    }
    const uintptr_t* map = reinterpret_cast<const uintptr_t*>(m_slotDestroyMap);
    return bit < map[0] && ((map[1 + bit / kMapWordBits] >> (bit % kMapWordBits)) & 1) != 0;
}

}  // namespace Nerith
