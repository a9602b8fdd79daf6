// Mp4RawTable: a sample table kept as the file holds it, big-endian entries
// of a fixed width in the bytes read from its box. A long movie's tables
// are tens of megabytes; decoding them into vectors up front costs several
// times reading them, while the sample iterator reads each entry once, so
// every entry is read where it is used.
//
// The typed tables below say what an entry means: Mp4TimeTable (decode
// times and composition offsets), Mp4SizeTable (sample sizes, one entry for
// a constant size), Mp4ChunkOffsetTable (32- or 64-bit chunk offsets) and
// Mp4ChunkMapTable (the chunk map).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

class Mp4RawTable {
public:
    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    int entryBytes() const { return m_entryBytes; }
    const uint8_t* data() const { return m_bytes.get(); }

    // Room for count entries, left unwritten: the table reader fills all of
    // it from the box. A walk that stops inside a table never completes,
    // so nothing reads the rest.
    uint8_t* allocate(uint32_t count, int entryBytes) {
        m_bytes.reset(new uint8_t[size_t(count) * size_t(entryBytes)]);
        m_count = count;
        m_entryBytes = uint8_t(entryBytes);
        return m_bytes.get();
    }

protected:
    const uint8_t* entry(size_t index) const { return m_bytes.get() + index * m_entryBytes; }
    static uint32_t load32(const uint8_t* p) {
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }
    static uint64_t load64(const uint8_t* p) { return uint64_t(load32(p)) << 32 | load32(p + 4); }

private:
    std::unique_ptr<uint8_t[]> m_bytes;
    uint32_t m_count = 0;
    uint8_t m_entryBytes = 0;
};

// Entries {sampleCount 32-bit, value 32-bit}: stts deltas or ctts offsets.
class Mp4TimeTable : public Mp4RawTable {
public:
    static constexpr int kEntryBytes = 8;
    uint32_t sampleCount(size_t index) const { return load32(entry(index)); }
    // A negative stts delta counts as 0.
    uint32_t delta(size_t index) const { return uint32_t(std::max(int32_t(load32(entry(index) + 4)), 0)); }
    int32_t offset(size_t index) const { return int32_t(load32(entry(index) + 4)); }
};

// Entries {size 32-bit}; a constant size is one entry.
class Mp4SizeTable : public Mp4RawTable {
public:
    static constexpr int kEntryBytes = 4;
    uint32_t operator[](size_t index) const { return load32(entry(index)); }
};

// Entries {offset 32-bit} (stco) or {offset 64-bit} (co64).
class Mp4ChunkOffsetTable : public Mp4RawTable {
public:
    uint64_t operator[](size_t index) const {
        return entryBytes() == 8 ? load64(entry(index)) : load32(entry(index));
    }
};

struct Mp4ChunkMapEntry {
    uint32_t firstChunk = 0;  // 0-based
    uint32_t samplesPerChunk = 0;
    uint32_t sampleDescriptionIndex = 0;
};

// Entries {firstChunk 32-bit (1-based in the file), samplesPerChunk 32-bit,
// sampleDescriptionIndex 32-bit}, followed, once read, by an end entry
// {all ones, 0, 0} that no chunk reaches.
class Mp4ChunkMapTable {
public:
    static constexpr int kEntryBytes = 12;
    // With the end entry; 0 before the table is read.
    size_t size() const { return m_table.data() != nullptr ? m_table.size() + 1 : 0; }
    bool empty() const { return size() == 0; }
    Mp4ChunkMapEntry operator[](size_t index) const {
        if (index >= m_table.size())
            return {0xFFFFFFFFu, 0, 0};
        const uint8_t* p = m_table.data() + index * kEntryBytes;
        return {load32(p) - 1, load32(p + 4), load32(p + 8)};
    }
    uint8_t* allocate(uint32_t count) { return m_table.allocate(count, kEntryBytes); }

private:
    static uint32_t load32(const uint8_t* p) {
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }
    Mp4RawTable m_table;
};
