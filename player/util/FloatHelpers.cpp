#include "player/util/FloatHelpers.h"

#include <bit>
#include <cmath>

namespace {

constexpr uint32_t kExponentMask = 0x7FF00000;
constexpr uint32_t kHighFractionMask = 0x000FFFFF;

}  // namespace

double playerNaN() {
    return std::bit_cast<double>(uint64_t(0x7FFFFFFFFFFFFFFF));
}

double playerInfinity() {
    return std::bit_cast<double>(uint64_t(0x7FF0000000000000));
}

uint32_t lowWordOf(double value) {
    return uint32_t(std::bit_cast<uint64_t>(value));
}

uint32_t highWordOf(double value) {
    return uint32_t(std::bit_cast<uint64_t>(value) >> 32);
}

int playerIsInfinite(uint32_t lowWord, uint32_t highWord) {
    if (lowWord != 0 || (highWord & kExponentMask) != kExponentMask || (highWord & kHighFractionMask) != 0)
        return 0;
    return (highWord & 0x80000000) ? -1 : 1;
}

bool playerIsNaN(uint32_t lowWord, uint32_t highWord) {
    return (highWord & kExponentMask) == kExponentMask &&
           ((highWord & kHighFractionMask) != 0 || lowWord != 0);
}

bool numbersEqual(double a, double b) {
    if (playerIsInfinite(lowWordOf(a), highWordOf(a)) != playerIsInfinite(lowWordOf(b), highWordOf(b)))
        return false;
    if (playerIsNaN(lowWordOf(a), highWordOf(a)) || playerIsNaN(lowWordOf(b), highWordOf(b)))
        return false;
    return a == b;
}

double playerFmod(double x, double y) {
    return y == 0 ? playerNaN() : std::fmod(x, y);
}

double truncateToward0(double x) {
    return x < 0 ? -std::floor(-x) : std::floor(x);
}

double roundHalfUp(double x) {
    return std::floor(x + 0.5);
}
