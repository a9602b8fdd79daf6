// JSONTextOutput: the UTF-8 text JSON.stringify writes, in a chain of
// page-sized chunks from the fixed-size allocator, so that a growing text is
// never copied before the one conversion into a string at the end. The
// chunks are freed when the output goes out of scope, however the writing
// ends.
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
    void write(const char* bytes, size_t length);
    void write(char byte) { write(&byte, 1); }
    void writeCString(const char* text);
    int64_t length() const { return m_length; }

    // The text as a string (the empty string for no text).
    String* toString(AvmCore* core) const;

private:
    static constexpr size_t kChunkSize = 4096;
    struct Chunk {
        Chunk* next;
        uint32_t used;
        char text[1];
    };
    static constexpr size_t kChunkCapacity = kChunkSize - offsetof(Chunk, text);

    void appendChunk();

    Chunk* m_head = nullptr;
    Chunk* m_tail = nullptr;
    int64_t m_length = 0;
};

}  // namespace Nerith
