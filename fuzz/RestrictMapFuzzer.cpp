// libFuzzer target: a StageText's restrict text from script, compiled into
// the map of units its control lets in. The input is read as UTF-16 units.
// Checked: a pattern of plain units allows exactly those units; a pattern
// without a circumflex, read after a leading one, allows exactly what it
// refused; ignoring case never refuses what the exact test allows; a
// disabled map allows everything.
//
// Some 350 inputs a second: every input checks all 65,536 units against three
// maps.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "extensions/stagetext/RestrictMap.h"

namespace {

constexpr uint32_t kUnits = 0x10000;

bool isSpecial(char16_t unit) {
    return unit == u'-' || unit == u'\\' || unit == u'^';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096)
        return 0;
    std::vector<char16_t> pattern;
    for (size_t i = 0; i + 1 < size; i += 2) {
        const char16_t unit = char16_t(data[i] | (data[i + 1] << 8));
        if (unit == 0)
            break;
        pattern.push_back(unit);
    }
    bool plain = true;
    bool circumflex = false;
    for (char16_t unit : pattern) {
        plain = plain && !isSpecial(unit);
        circumflex = circumflex || unit == u'^';
    }
    std::vector<char16_t> flipped{u'^'};
    flipped.insert(flipped.end(), pattern.begin(), pattern.end());
    pattern.push_back(0);
    flipped.push_back(0);

    const RestrictMap map(pattern.data(), true);
    const RestrictMap disabled(pattern.data(), false);
    const RestrictMap inverse(flipped.data(), true);
    // One bit a unit: looked up for every unit below, a tree would cost
    // more than the maps.
    std::bitset<kUnits> named;
    for (auto unit = pattern.begin(); unit + 1 != pattern.end(); ++unit)
        named.set(*unit);
    const bool empty = pattern.size() == 1;
    for (uint32_t code = 0; code < kUnits; code++) {
        const uint16_t unit = uint16_t(code);
        const bool allowed = map.isCharAvailable(unit, false);
        if (!disabled.isCharAvailable(unit, false))
            std::abort();
        if (allowed && !map.isCharAvailable(unit, true))
            std::abort();
        if (empty && allowed)
            std::abort();
        if (plain && allowed != named[unit])
            std::abort();
        if (!circumflex && !empty && inverse.isCharAvailable(unit, false) == allowed)
            std::abort();
    }
    return 0;
}
