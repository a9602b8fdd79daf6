// JSONTextOutput: the text JSON.stringify writes, kept as the code units of
// the string it becomes: 8 bits wide until a unit above 255 arrives, then 16
// bits wide (the chunk being written widened once; chunks before it are
// widened as the string is made). The string is made from it in one copy at
// the end, with no conversion between encodings on the way.
//
// The text is kept in chunks of memory the collector does not manage (they
// hold only text), each twice the size of the one before up to a ceiling, and
// freed when the output goes out of scope, however the writing ends. A long
// text is then never copied to grow, and its chunks are page runs the heap
// has ready again for the next text, where one buffer doubling to the size of
// the text would take fresh mappings at every size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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
    // A run of code units of either width, taken once from a string (which
    // it holds, so that the units stay) or from a constant text, for texts
    // written again and again such as separators.
    struct Units {
        const void* units = nullptr;
        uint32_t length = 0;
        bool wide = false;
        const String* owner = nullptr;
        static Units of(const String* text);
        static Units ascii(const char* text, uint32_t length) { return {text, length, false, nullptr}; }
    };
    void write(const Units& text) {
        if (text.wide)
            writeUnits(static_cast<const char16_t*>(text.units), text.length);
        else
            writeUnits(static_cast<const uint8_t*>(text.units), text.length);
    }
    int64_t length() const { return int64_t(m_finished + m_length); }
    // Room for `count` 8-bit units written in place, followed by
    // commit(written); null when the output is 16 bits wide or more room is
    // asked for than a fresh chunk surely has (the caller writes through
    // the calls above then).
    uint8_t* room(size_t count) {
        if (!m_wide && count <= m_capacity - m_length)
            return m_buffer + m_length;
        return roomSlowly(count);
    }
    void commit(size_t count) { m_length += count; }

    // The text as a string (the empty string for no text).
    String* toString(AvmCore* core) const;

    // The largest chunk, in bytes (a run of heap pages below the size that
    // takes a mapping of its own).
    static constexpr size_t kLargestChunkBytes = 64 * 1024;
    static constexpr size_t kFirstChunkBytes = 4096;

private:
    struct Chunk {
        uint8_t* units;
        size_t length;  // in units of its width
        bool wide;
    };
    void writeUnitsSlowly(const uint8_t* units, size_t count);
    uint8_t* roomSlowly(size_t count);
    // Room for at least one more unit of the current width: the current
    // chunk is closed when full and a new one begun.
    void makeRoom();
    void startChunk();
    // The current chunk becomes 16 bits wide.
    void widen();
    void freeChunks();

    // The finished chunks; the current one is m_buffer.
    std::vector<Chunk> m_chunks;
    size_t m_finished = 0;  // units in the finished chunks
    uint8_t* m_buffer = nullptr;
    size_t m_length = 0;    // units in the current chunk
    size_t m_capacity = 0;  // of the current chunk, in units
    size_t m_chunkBytes = 0;
    bool m_wide = false;
};

}  // namespace Nerith
