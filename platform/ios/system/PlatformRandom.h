// The platform's secure random source.
#pragma once

#include <cstddef>
#include <cstdint>

// Fills the buffer with random bytes from the system (getrandom, never a
// clock or disk statistics); false when the system source fails (the
// buffer is then not to be used).
bool fillRandomBytes(uint8_t* buffer, size_t count);
