// SharedStrings: the empty string and the 128 one-unit strings of the ASCII
// code units, made once and returned by every string operation whose result
// is one of them, so that such results never allocate.
//
// The VM core owns one SharedStrings per collector and passes it to the
// string operations; code that runs without a core passes null, and then
// nothing is shared. The record is a root of its collector and holds a
// counted reference to each string (strings are reference counted), so the
// strings live exactly as long as the record. It must be destroyed before
// its collector, on the thread that has entered it.
#pragma once

#include <cstdint>

#include "memory/GCRoot.h"

namespace TXgc {
class GC;
}

namespace Nerith {

class String;

class SharedStrings : public TXgc::GCRoot {
public:
    explicit SharedStrings(TXgc::GC* gc);
    ~SharedStrings() override;

    String* empty() const { return m_strings[0]; }
    // The string of one ASCII unit (unit < 128).
    String* ascii(uint32_t unit) const { return m_strings[1 + unit]; }
    // The shared string for a text of `length` units whose first unit is
    // `first` (read only when length is 1), or null when there is none.
    String* find(int32_t length, uint32_t first) const;

private:
    static constexpr int kCount = 129;
    String* m_strings[kCount] = {};
};

}  // namespace Nerith
