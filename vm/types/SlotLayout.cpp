#include "vm/types/SlotLayout.h"

#include <cassert>

namespace Nerith {

namespace {

uint32_t alignUp(uint32_t value, uint32_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

}  // namespace

SlotRun slotRunOf(SlotStorage storage) {
    switch (storage) {
        case SlotStorage::Int:
        case SlotStorage::UInt:
        case SlotStorage::Boolean:
            return SlotRun::Word32;
        case SlotStorage::Number:
            return SlotRun::Number;
        case SlotStorage::Value:
        case SlotStorage::String:
        case SlotStorage::Namespace:
        case SlotStorage::Object:
            break;
    }
    return SlotRun::Reference;
}

uint32_t slotAreaStart(const SlotAreaBase& base) {
    uint32_t start = base.baseTotalSize;
    if (base.fixedSlotOffset != 0) {
        start = base.fixedSlotOffset;
    } else if (base.baseHashTableOffset != 0) {
        start = base.baseHashTableOffset;
    }
    return alignUp(start, kSlotAreaAlignment);
}

uint32_t layoutSlots(uint32_t start, std::span<const SlotStorage> slots, std::span<uint32_t> offsets) {
    assert(offsets.size() >= slots.size());
    uint32_t word32Count = 0;
    uint32_t referenceCount = 0;
    for (SlotStorage storage : slots) {
        SlotRun run = slotRunOf(storage);
        word32Count += run == SlotRun::Word32 ? 1 : 0;
        referenceCount += run == SlotRun::Reference ? 1 : 0;
    }

    uint32_t word32Next = alignUp(start, kSlotAreaAlignment);
    uint32_t referenceNext = alignUp(word32Next + word32Count * kSlotWord32Size, kSlotReferenceSize);
    uint32_t numberNext = alignUp(referenceNext + referenceCount * kSlotReferenceSize, kSlotNumberSize);
    for (size_t i = 0; i < slots.size(); ++i) {
        switch (slotRunOf(slots[i])) {
            case SlotRun::Word32:
                offsets[i] = word32Next;
                word32Next += kSlotWord32Size;
                break;
            case SlotRun::Reference:
                offsets[i] = referenceNext;
                referenceNext += kSlotReferenceSize;
                break;
            case SlotRun::Number:
                offsets[i] = numberNext;
                numberNext += kSlotNumberSize;
                break;
        }
    }
    return alignUp(numberNext, kSlotAreaAlignment);
}

}  // namespace Nerith
