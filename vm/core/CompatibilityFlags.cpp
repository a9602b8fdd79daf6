#include "vm/core/CompatibilityFlags.h"

namespace Nerith {

namespace {

constexpr uint32_t record(uint32_t word, uint32_t byte) {
    return word | (byte << kCompatByteShift);
}

}  // namespace

uint32_t compatibilityFlagsForVersion(int32_t version) {
    if (version <= 1)
        return 0;
    if (version <= 3)
        return record(0xEEDF, 0);
    if (version == 4)
        return record(0xFFDF, 0x01);
    if (version == 5)
        return record(0xFFDF, 0x05);
    if (version <= 8)
        return record(0xFFFF, 0x07);
    if (version <= 11)
        return record(0xFFFF, 0x0F);
    return record(0xFFFF, 0x3F);
}

}  // namespace Nerith
