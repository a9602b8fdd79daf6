// JSONTextOutput: the text JSON.stringify writes, kept as the code units of
// the string it becomes: 8 bits wide until a unit above 255 arrives, then 16
// bits wide (the units so far widened once). The string is made from it in
// one copy at the end, with no conversion between encodings on the way.
//
// The buffer is memory the collector does not manage (it holds only text),
// grown by doubling and freed when the output goes out of scope, however the
// writing ends.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Nerith {

class AvmCore;
class String;

class JSONTextOutput {
public:
    JSONTextOutput() = default;
    ~JSONTextOutput();
    JSONTextOutput(const JSONTextOutput&) = delete;
    JSONTextOutput& operator=(const JSONTextOutput&) = delete;

    // A text longer than the longest string takes the heap's too-large
    // abort, as a string of that length would.
    // ASCII text.
    void writeAscii(const char* text, size_t length) {
        writeUnits(reinterpret_cast<const uint8_t*>(text), length);
    }
    void writeAscii(char c) { writeAscii(&c, 1); }
    void writeCString(const char* text);
    // Code units as they are.
    void writeUnits(const uint8_t* units, size_t count) {
        if (!m_wide && count <= m_capacity - m_length) {
            for (size_t i = 0; i < count; i++)
                m_buffer[m_length + i] = units[i];
            m_length += count;
            return;
        }
        writeUnitsSlowly(units, count);
    }
    void writeUnits(const char16_t* units, size_t count);
    // Every unit of the string as it is.
    void writeString(const String* text);
    int64_t length() const { return int64_t(m_length); }

    // The text as a string (the empty string for no text).
    String* toString(AvmCore* core) const;

private:
    void writeUnitsSlowly(const uint8_t* units, size_t count);
    // Room for `count` more units of the current width.
    void reserve(size_t count);
    void widen();

    uint8_t* m_buffer = nullptr;
    size_t m_length = 0;
    size_t m_capacity = 0;  // in units
    bool m_wide = false;
};

}  // namespace Nerith
