// TagRecordWriter: the big-endian byte buffer through which the player writes
// and reads AMF0 values, streaming commands and shared-object files. A buffer
// made for writing owns storage that grows as bytes are appended; a buffer
// made for reading lies over bytes its caller owns and never grows.
//
// Records are framed as SWF frames its tags, with big-endian header fields: a
// 16-bit word holding the type in its upper ten bits and the length in its
// lower six, or the length escape 63 followed by a 32-bit length. The length
// counts the bytes after the header.
//
// Reads past the end set the sticky readError flag, answer 0 (or an empty
// text) and still move the cursor, so a caller may read a whole structure and
// test the flag once.
#pragma once

#include <cstdint>

class TagRecordWriter {
public:
    // The string kinds of writeString and readString (the AMF0 string and
    // long-string markers).
    static constexpr int kShortString = 2;
    static constexpr int kLongString = 12;
    // The longest body of a short record header.
    static constexpr uint32_t kShortRecordMax = 62;
    static constexpr uint32_t kLongRecordEscape = 63;

    // A writing buffer: no storage until the first write.
    TagRecordWriter();
    // A reading buffer over `length` bytes that the caller keeps alive.
    TagRecordWriter(const uint8_t* bytes, int32_t length);
    ~TagRecordWriter();
    TagRecordWriter(const TagRecordWriter&) = delete;
    TagRecordWriter& operator=(const TagRecordWriter&) = delete;

    // ---- State ----
    bool readError() const { return m_readError != 0; }
    bool ownsStorage() const { return m_ownsStorage != 0; }
    // The bytes written (a writing buffer) or read over (a reading buffer).
    const uint8_t* data() const { return m_data; }
    int32_t position() const { return m_position; }
    int32_t capacity() const { return m_capacity; }
    // Moves the cursor; a reading buffer's cursor may be set past its end
    // (the next read then fails).
    void setPosition(int32_t position) { m_position = position; }

    // 1 when `count` more bytes fit after the cursor (the storage grown as
    // needed), 0 when they cannot: a reading buffer, a size past the 32-bit
    // range or no memory.
    int reserve(int64_t count);

    // ---- Writing: each value is written whole or not at all ----
    int writeU8(uint32_t value);
    int writeU16(uint32_t value);
    int writeU32(uint32_t value);
    // The IEEE 754 bits, high word first.
    int writeDouble(double value);
    // Answers the new position (unchanged when nothing was written).
    int32_t writeBytes(const void* source, int32_t count);
    // The text of a zero-terminated string with its length: kind 2 a u16
    // length (texts of 65536 bytes or more are refused, never cut), kind 12
    // a u32 length. 1 when written; 0 for another kind, a refused length or
    // no room.
    int writeString(const char* text, int kind);
    int writeStringBytes(const char* text, uint32_t length, int kind);

    // ---- Reading: 0, 0.0 or an empty text on failure, readError set ----
    uint32_t readU8();
    uint32_t readU16();
    uint32_t readU32();
    double readDouble();
    // A new zero-terminated copy (systemMalloc; the caller frees it). Kind 2
    // reads a u16 length, every other kind a u32 length. The copy is made
    // only once its bytes are known to be there. The length read is stored
    // in *length when given (0 on failure).
    char* readString(int kind, uint32_t* length = nullptr);
    // The record's type with its length in *length, or -1 (length
    // unchanged) once readError is set.
    int32_t readRecordHeader(uint32_t* length);

    // ---- Records (they do not nest) ----
    // Writes a placeholder header: two bytes, six in the long form.
    void beginRecord(uint16_t type, bool longForm);
    // Writes the open record's header over its placeholder.
    void endRecord();

private:
    // Checks that `width` bytes can be read; on failure sets readError and
    // moves the cursor past them all the same.
    bool canRead(uint32_t width);
    void advance(int64_t count);
    void putU16At(int32_t offset, uint32_t value);
    void putU32At(int32_t offset, uint32_t value);

    uint8_t m_readError = 0;
    uint8_t m_ownsStorage = 1;
    uint8_t* m_data = nullptr;
    int32_t m_position = 0;
    int32_t m_capacity = 0;
    uint16_t m_recordType = 0;
    int32_t m_recordStart = 0;
    uint8_t m_longForm = 0;
};
