// What the fuzz targets of the legacy natives share: the input read as
// bytes, the pool of values that calls take their this value and arguments
// from (and put their results back into), and one native call as a
// dispatcher sees it. Each target brings its own values and its own choice
// of class and method.
#pragma once

#include <cstdint>

#include "legacy/ScriptAtom.h"
#include "legacy/ScriptObject.h"

class CorePlayer;

namespace legacyfuzz {

// The input's bytes in order; past its end, zeros.
class FuzzBytes {
public:
    FuzzBytes(const uint8_t* data, int32_t size) : m_data(data), m_size(size) {}
    bool atEnd() const { return m_position >= m_size; }
    uint8_t byte() { return atEnd() ? 0 : m_data[m_position++]; }
    // Eight bytes, big-endian, as the bits of a double (NaNs included).
    double number();

private:
    const uint8_t* m_data;
    int32_t m_size;
    int32_t m_position = 0;
};

// Values the calls work on. An array of the legacy global object holds them
// too, so that what the calls make stays alive between calls.
class ValuePool {
public:
    static constexpr int kMaxSize = 16;
    ValuePool(CorePlayer& player, int size);

    int size() const { return m_size; }
    const ScriptAtom* atoms() const { return m_atoms; }
    const ScriptAtom& operator[](int slot) const { return m_atoms[slot]; }
    // The value the next byte names.
    const ScriptAtom& pick(FuzzBytes& input) const { return m_atoms[input.byte() % m_size]; }
    void set(int slot, const ScriptAtom& value);

private:
    ScriptObject* m_holder;
    int m_size;
    ScriptAtom m_atoms[kMaxSize];
};

// Calls the native with the arguments: a construction runs on a new object
// and answers it, a call answers its result. `withTimeline` gives the call
// the root timeline as the legacy interpreter would.
ScriptAtom callNative(CorePlayer& player, NativeFunction dispatcher, intptr_t method, const ScriptAtom& self,
                      ScriptAtom* argv, int32_t argc, bool construct, bool withTimeline);

}  // namespace legacyfuzz
