// The instance layout rule for the script-declared slots of a type. The VM's
// type layout and the build-time block generator both call it: compiled code
// reads and writes slots at the offsets the generator computed, so the two
// must never lay out the same declarations differently.
#pragma once

#include <cstdint>
#include <span>

namespace Nerith {

// How a slot holds its value, numbered as the VM's slot storage kinds: the
// first four hold references that the collector traces.
enum class SlotStorage : uint8_t {
    Value = 0,  // untyped, Object or void: a tagged value
    String = 1,
    Namespace = 2,
    Object = 3,  // any other class or interface type
    Int = 4,
    UInt = 5,
    Boolean = 6,  // a 32-bit word holding 0 or 1
    Number = 7,   // a double
};

// On this 64-bit host a reference slot is a host word, Numbers are aligned to
// 8 bytes so that they can be read as doubles in place, and int, uint and
// Boolean slots keep their 32-bit width.
inline constexpr uint32_t kSlotWord32Size = 4;
inline constexpr uint32_t kSlotReferenceSize = sizeof(uintptr_t);
inline constexpr uint32_t kSlotNumberSize = 8;
inline constexpr uint32_t kSlotAreaAlignment = alignof(uintptr_t) > alignof(double) ? alignof(uintptr_t)
                                                                                    : alignof(double);

// What a type's new slots follow: the fixed slot offset of a native class (0
// when the class table fixes none), and the base type's total instance size and
// dynamic-property table offset (0 when the base has no table).
struct SlotAreaBase {
    uint32_t fixedSlotOffset = 0;
    uint32_t baseTotalSize = 0;
    uint32_t baseHashTableOffset = 0;
};

// Where the new slots start: the fixed offset when there is one; else where the
// base keeps its dynamic-property table (the table moves behind the new slots);
// else right after the base instance. Always a multiple of kSlotAreaAlignment.
uint32_t slotAreaStart(const SlotAreaBase& base);

// Places slots of the given storage kinds (by slot index, in declaration order)
// in three runs: int, uint and Boolean slots from the start, then reference
// slots, then Number slots. Offsets are byte offsets in the instance, written
// to `offsets` (one per slot). The start is first rounded up to
// kSlotAreaAlignment, so the offsets relative to the start do not depend on
// where the area lies. Returns the end of the area, rounded up to
// kSlotAreaAlignment so that whatever follows (a subclass's slots, the
// dynamic-property table) starts aligned.
uint32_t layoutSlots(uint32_t start, std::span<const SlotStorage> slots, std::span<uint32_t> offsets);

// The run a storage kind belongs to.
enum class SlotRun : uint8_t { Word32, Reference, Number };
SlotRun slotRunOf(SlotStorage storage);

}  // namespace Nerith
