// The sliding-window walk of a modular exponentiation, shared by the
// arithmetics that run it (32-bit limbs, and 52-bit limbs on 512-bit
// registers): the window for the exponent's length, the table of odd
// powers, and the scan of the exponent from its most significant bit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace windowedpower {

// 6 above 671 exponent bits, 5 above 239, 4 above 79, 3 above 23, else 1.
inline int windowFor(size_t exponentBits) {
    return exponentBits > 671 ? 6 : exponentBits > 239 ? 5 : exponentBits > 79 ? 4 : exponentBits > 23 ? 3 : 1;
}

// Table entries indexed by a window's value: 1 and the odd upper half
// 2^(w−1) .. 2^w − 1 are filled.
inline size_t tableSize(int window) {
    return size_t(1) << window;
}

// Raises the accumulator by the exponent's bits. The arithmetic holds the
// numbers in its Montgomery form: entry(1) the base and accumulator() the
// form of 1 on entry; it offers copy(to, from), multiply(to, by)
// (to = to × by, by never to) and square(to).
template <class Arithmetic>
void raise(Arithmetic& arithmetic, const uint32_t* exponent, size_t exponentBits, int window) {
    const size_t size = tableSize(window);
    if (window > 1) {
        const size_t half = size / 2;
        arithmetic.copy(arithmetic.entry(half), arithmetic.entry(1));
        for (int i = 0; i < window - 1; i++)
            arithmetic.square(arithmetic.entry(half));
        for (size_t i = half + 1; i < size; i++) {
            arithmetic.copy(arithmetic.entry(i), arithmetic.entry(i - 1));
            arithmetic.multiply(arithmetic.entry(i), arithmetic.entry(1));
        }
    }
    auto accumulator = arithmetic.accumulator();
    bool started = false;
    int collected = 0;
    size_t windowBits = 0;
    for (size_t bit = exponentBits; bit-- > 0;) {
        const uint32_t value = (exponent[bit / 32] >> (bit % 32)) & 1;
        if (value == 0 && !started)
            continue;
        if (value == 0 && collected == 0) {
            arithmetic.square(accumulator);
            continue;
        }
        started = true;
        collected++;
        windowBits |= size_t(value) << (window - collected);
        if (collected == window) {
            for (int i = 0; i < window; i++)
                arithmetic.square(accumulator);
            arithmetic.multiply(accumulator, arithmetic.entry(windowBits));
            collected = 0;
            windowBits = 0;
        }
    }
    // A partial last window, bit by bit.
    for (int i = 0; i < collected; i++) {
        arithmetic.square(accumulator);
        windowBits <<= 1;
        if (windowBits & size)
            arithmetic.multiply(accumulator, arithmetic.entry(1));
    }
}

}  // namespace windowedpower
