#include "render/bitmap/ops/MinStdRandom.h"

MinStdRandom::MinStdRandom(int32_t seed) {
    if (seed <= 0) {
        // The remainder keeps the sign of the seed, so 1 − it is positive.
        seed = 1 - seed % (kModulus - 1);
    }
    if (seed == kModulus) {
        seed = kModulus - 1;
    }
    m_state = seed;
}

int32_t MinStdRandom::next() {
    int32_t s = 16807 * (m_state % 127773) - 2836 * (m_state / 127773);
    if (s <= 0) {
        s += kModulus;
    }
    m_state = s;
    return s;
}
