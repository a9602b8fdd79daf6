#include "vm/numbers/PowersOfTen.h"

#include <array>
#include <bit>
#include <cstddef>

namespace Nerith {

namespace {

constexpr int32_t kPowerCount = kLargestPowerOfTen - kSmallestPowerOfTen + 1;

// A non-negative integer of 32-bit words, least significant first, wide
// enough for 2^1024 (5^342 has 795 bits).
class WideInteger {
public:
    static constexpr int32_t kWords = 33;

    void setPowerOfTwo(int32_t exponent) {
        m_words.fill(0);
        m_words[size_t(exponent / 32)] = uint32_t{1} << (exponent % 32);
    }
    void multiplyBy(uint32_t factor) {
        uint64_t carry = 0;
        for (uint32_t& word : m_words) {
            const uint64_t product = uint64_t(word) * factor + carry;
            word = uint32_t(product);
            carry = product >> 32;
        }
    }
    // Floor division: floor(floor(x / a) / b) is floor(x / ab).
    void divideBy(uint32_t divisor) {
        uint64_t remainder = 0;
        for (size_t i = m_words.size(); i-- > 0;) {
            const uint64_t dividend = (remainder << 32) | m_words[i];
            m_words[i] = uint32_t(dividend / divisor);
            remainder = dividend % divisor;
        }
    }
    int32_t bitLength() const {
        for (size_t i = m_words.size(); i-- > 0;) {
            if (m_words[i] != 0)
                return int32_t(i * 32) + std::bit_width(m_words[i]);
        }
        return 0;
    }
    // Bit `index` (0 past either end).
    uint32_t bit(int32_t index) const {
        if (index < 0 || index >= kWords * 32)
            return 0;
        return (m_words[size_t(index / 32)] >> (index % 32)) & 1;
    }
    // The leading 128 bits, truncated; a shorter integer is shifted up.
    PowerOfTenSignificand leading128() const {
        const int32_t top = bitLength() - 1;
        uint64_t high = 0;
        uint64_t low = 0;
        for (int32_t i = 0; i < 64; i++) {
            high = (high << 1) | bit(top - i);
            low = (low << 1) | bit(top - 64 - i);
        }
        return {high, low};
    }

private:
    std::array<uint32_t, kWords> m_words{};
};

// 10^k = 5^k x 2^k: its significand is that of 5^k, and that of 10^-k is
// that of 1 / 5^k, the leading bits of floor(2^1024 / 5^k).
std::array<PowerOfTenSignificand, kPowerCount> makeTable() {
    std::array<PowerOfTenSignificand, kPowerCount> table{};
    WideInteger power;
    power.setPowerOfTwo(0);
    for (int32_t k = 0; k <= kLargestPowerOfTen; k++) {
        table[size_t(k - kSmallestPowerOfTen)] = power.leading128();
        power.multiplyBy(5);
    }
    WideInteger reciprocal;
    reciprocal.setPowerOfTwo(1024);
    for (int32_t k = 1; k <= -kSmallestPowerOfTen; k++) {
        reciprocal.divideBy(5);
        table[size_t(-k - kSmallestPowerOfTen)] = reciprocal.leading128();
    }
    return table;
}

}  // namespace

const PowerOfTenSignificand& powerOfTenSignificand(int32_t k) {
    // Made once, on the first use; never destroyed (it has nothing to free).
    static const std::array<PowerOfTenSignificand, kPowerCount> table = makeTable();
    return table[size_t(k - kSmallestPowerOfTen)];
}

}  // namespace Nerith
