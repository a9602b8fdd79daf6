// Random sources: unpredictable bytes for keys and session identifiers, and
// the cheap minimal-standard generator for structural choices (skip-list
// levels, the group layer's randomised picks).
//
// P2PRandom prefers the operating system's random device. When neither
// device opens it reads the platform's secure source instead, and when that
// fails the read fails: a missing key, never a predictable one. Key bytes
// never come from the Park–Miller generator.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/p2p/support/P2PObject.h"

class P2PRandomSource : public P2PObject {
public:
    // 1 when all `length` bytes were filled, else 0.
    virtual int read(uint8_t* buffer, size_t length) = 0;
    virtual int isOpen() = 0;
};

// "/dev/urandom", else "/dev/random". One read per request; a short read is
// a failure (no retry).
class P2PDeviceRandom : public P2PRandomSource {
public:
    P2PDeviceRandom();
    ~P2PDeviceRandom() override;
    int read(uint8_t* buffer, size_t length) override;
    int isOpen() override { return m_fd != -1; }

private:
    int m_fd = -1;
};

// The platform's secure random bytes (getrandom).
class P2PSystemRandom : public P2PRandomSource {
public:
    int read(uint8_t* buffer, size_t length) override;
    int isOpen() override { return 1; }
};

// seed × 16807 mod (2^31 − 1), computed without division. Seeded with its
// own address; a seed of 0 stays 0.
class P2PParkMiller : public P2PObject {
public:
    P2PParkMiller() : m_seed(uint32_t(reinterpret_cast<uintptr_t>(this))) {}
    void setSeed(uint32_t value) { m_seed = value; }
    uint32_t next();
    static constexpr uint32_t max() { return 0x7FFFFFFF; }

private:
    uint32_t m_seed;
};

// Bytes from a Park–Miller generator: structural choices only, never keys.
class P2PPseudoRandom : public P2PRandomSource {
public:
    int read(uint8_t* buffer, size_t length) override;
    int isOpen() override { return 1; }
    P2PParkMiller& generator() { return m_generator; }

private:
    P2PParkMiller m_generator;
};

class P2PRandom : public P2PRandomSource {
public:
    P2PRandom();
    ~P2PRandom() override;
    int read(uint8_t* buffer, size_t length) override { return m_source->read(buffer, length); }
    int isOpen() override { return m_source->isOpen(); }

private:
    P2PRandomSource* m_source;
};
