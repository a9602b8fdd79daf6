// An sfnt file (a font, or a "ttcf" collection of fonts) as its tables, for
// mutating a font's contents without breaking its table directory: read
// from bytes whose headers are whole (a table reaching past the bytes keeps
// what there is of it), and written again with a sound directory, every
// table at an aligned offset with its checksum, and the "head" table's
// checksum adjustment made for the whole font.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "text/engine/font/TableStream.h"

namespace sfntfuzz {

struct SfntTable {
    uint32_t tag = 0;
    std::vector<uint8_t> bytes;
};

struct SfntFace {
    uint32_t version = 0;
    std::vector<SfntTable> tables;
};

struct SfntFile {
    static constexpr uint32_t kCollectionTag = 0x74746366;  // "ttcf"
    // Fonts a file is read with at most; a directory at most this many
    // tables.
    static constexpr uint32_t kMaxFaces = 8;
    static constexpr uint32_t kMaxTables = 64;

    bool collection = false;
    uint32_t collectionVersion = 0x00010000;
    std::vector<SfntFace> faces;
};

namespace detail {

inline bool readWord(const uint8_t* data, size_t size, size_t at, uint32_t& word) {
    if (at > size || size - at < 4)
        return false;
    word =
        uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
    return true;
}

inline void putWord(std::vector<uint8_t>& out, size_t at, uint32_t word) {
    out[at] = uint8_t(word >> 24);
    out[at + 1] = uint8_t(word >> 16);
    out[at + 2] = uint8_t(word >> 8);
    out[at + 3] = uint8_t(word);
}

inline void appendWord(std::vector<uint8_t>& out, uint32_t word) {
    out.resize(out.size() + 4);
    putWord(out, out.size() - 4, word);
}

inline void appendHalf(std::vector<uint8_t>& out, uint16_t half) {
    out.push_back(uint8_t(half >> 8));
    out.push_back(uint8_t(half));
}

// The sum of the big-endian words of bytes [begin, end), the last one
// padded with zeros.
inline uint32_t checksum(const std::vector<uint8_t>& bytes, size_t begin, size_t end) {
    uint32_t sum = 0;
    size_t at = begin;
    for (; end - at >= 4; at += 4)
        sum += uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
    uint32_t last = 0;
    for (int shift = 24; at < end; at++, shift -= 8)
        last |= uint32_t(bytes[at]) << shift;
    return sum + last;
}

inline std::optional<SfntFace> readFace(const uint8_t* data, size_t size, size_t directory) {
    SfntFace face;
    uint32_t countWord = 0;
    if (!readWord(data, size, directory, face.version) || !readWord(data, size, directory + 4, countWord))
        return std::nullopt;
    const uint32_t count = std::min(countWord >> 16, SfntFile::kMaxTables);
    for (uint32_t i = 0; i < count; i++) {
        const size_t record = directory + 12 + 16 * size_t(i);
        uint32_t tag = 0, sum = 0, offset = 0, length = 0;
        if (!readWord(data, size, record, tag) || !readWord(data, size, record + 4, sum) ||
            !readWord(data, size, record + 8, offset) || !readWord(data, size, record + 12, length))
            break;
        const size_t begin = std::min<size_t>(offset, size);
        const size_t end = begin + std::min<size_t>(length, size - begin);
        face.tables.push_back(SfntTable{tag, std::vector<uint8_t>(data + begin, data + end)});
    }
    return face;
}

// One font's directory and tables at the end of out, its offsets counted
// from the start of out.
inline void writeFace(std::vector<uint8_t>& out, const SfntFace& face) {
    const size_t start = out.size();
    std::vector<const SfntTable*> sorted;
    for (const SfntTable& table : face.tables)
        sorted.push_back(&table);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SfntTable* a, const SfntTable* b) { return a->tag < b->tag; });
    const uint16_t count = uint16_t(sorted.size());
    uint16_t power = 1, log = 0;
    while (uint32_t(power) * 2 <= count) {
        power = uint16_t(power * 2);
        log++;
    }
    appendWord(out, face.version);
    appendHalf(out, count);
    appendHalf(out, uint16_t(power * 16));
    appendHalf(out, log);
    appendHalf(out, uint16_t(count * 16 - power * 16));
    const size_t records = out.size();
    out.resize(records + 16 * size_t(count));
    size_t headAt = 0;
    bool hasHead = false;
    for (size_t i = 0; i < sorted.size(); i++) {
        const SfntTable& table = *sorted[i];
        const size_t offset = out.size();
        out.insert(out.end(), table.bytes.begin(), table.bytes.end());
        if (table.tag == sfntTag("head") && table.bytes.size() >= 12 && !hasHead) {
            hasHead = true;
            headAt = offset;
            putWord(out, headAt + 8, 0);
        }
        const size_t record = records + 16 * i;
        putWord(out, record, table.tag);
        putWord(out, record + 4, checksum(out, offset, offset + table.bytes.size()));
        putWord(out, record + 8, uint32_t(offset));
        putWord(out, record + 12, uint32_t(table.bytes.size()));
        out.resize((out.size() + 3) & ~size_t(3));
    }
    if (hasHead)
        putWord(out, headAt + 8, 0xB1B0AFBAu - checksum(out, start, out.size()));
}

}  // namespace detail

// The file's fonts and tables (at most kMaxFaces and kMaxTables of them),
// when it starts with a font's header or a collection's; nothing
// otherwise.
inline std::optional<SfntFile> readSfntFile(const uint8_t* data, size_t size) {
    SfntFile file;
    uint32_t tag = 0;
    if (!detail::readWord(data, size, 0, tag))
        return std::nullopt;
    if (tag != SfntFile::kCollectionTag) {
        std::optional<SfntFace> face = detail::readFace(data, size, 0);
        if (!face)
            return std::nullopt;
        file.faces.push_back(*face);
        return file;
    }
    uint32_t count = 0;
    if (!detail::readWord(data, size, 4, file.collectionVersion) || !detail::readWord(data, size, 8, count) ||
        count == 0)
        return std::nullopt;
    file.collection = true;
    for (uint32_t i = 0; i < std::min(count, SfntFile::kMaxFaces); i++) {
        uint32_t directory = 0;
        if (!detail::readWord(data, size, 12 + 4 * size_t(i), directory))
            return std::nullopt;
        std::optional<SfntFace> face = detail::readFace(data, size, directory);
        if (!face)
            return std::nullopt;
        file.faces.push_back(*face);
    }
    return file;
}

// The file's bytes: a collection header (version 2 with an empty
// signature) and each font's directory followed by its own tables.
inline std::vector<uint8_t> writeSfntFile(const SfntFile& file) {
    std::vector<uint8_t> out;
    if (!file.collection) {
        if (!file.faces.empty())
            detail::writeFace(out, file.faces[0]);
        return out;
    }
    const bool signature = file.collectionVersion >= 0x00020000;
    detail::appendWord(out, SfntFile::kCollectionTag);
    detail::appendWord(out, file.collectionVersion);
    detail::appendWord(out, uint32_t(file.faces.size()));
    const size_t offsets = out.size();
    out.resize(offsets + 4 * file.faces.size() + (signature ? 12 : 0));
    for (size_t i = 0; i < file.faces.size(); i++) {
        detail::putWord(out, offsets + 4 * i, uint32_t(out.size()));
        detail::writeFace(out, file.faces[i]);
    }
    return out;
}

}  // namespace sfntfuzz
