#include "player/script/PlayerCompatibilityFlags.h"

namespace PlayerScript {

namespace {

// Bits 0 .. last of a word.
constexpr uint32_t bitsThrough(uint32_t last) {
    return last >= 31 ? 0xFFFFFFFFu : (2u << last) - 1;
}

}  // namespace

PlayerCompatibilityFlags PlayerCompatibilityFlags::forLevel(int32_t level) {
    // {from level, last bit of the 32-bit word}; each level keeps the bits
    // of the levels below it.
    static constexpr struct {
        int32_t level;
        uint32_t lastBit;
    } kWordSteps[] = {{2, 5}, {3, 6}, {4, 18}, {5, 26}, {6, 31}};
    // The same for the 16-bit word (level 12 adds nothing over 11).
    static constexpr struct {
        int32_t level;
        uint32_t lastBit;
    } kExtraSteps[] = {{6, 0}, {7, 4}, {8, 6}, {9, 7}, {10, 9}, {11, 10}, {13, 11}};

    PlayerCompatibilityFlags flags;
    for (const auto& step : kWordSteps) {
        if (level >= step.level)
            flags.word = bitsThrough(step.lastBit);
    }
    for (const auto& step : kExtraSteps) {
        if (level >= step.level)
            flags.extraWord = uint16_t(bitsThrough(step.lastBit));
    }
    return flags;
}

}  // namespace PlayerScript
