#include "vm/library/data/json/JSONTextOutput.h"

#include <algorithm>
#include <cstring>

#include "memory/FixedAllocHeap.h"
#include "vm/core/AvmCore.h"
#include "vm/strings/SharedStrings.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

uint8_t* allocateChunk(size_t bytes) {
    return static_cast<uint8_t*>(TXgc::FixedAllocHeap::instance()->allocLarge(bytes, 0));
}

void freeChunk(uint8_t* units) {
    TXgc::FixedAllocHeap::instance()->freeLarge(units);
}

}  // namespace

JSONTextOutput::~JSONTextOutput() {
    freeChunks();
}

void JSONTextOutput::freeChunks() {
    for (const Chunk& chunk : m_chunks)
        freeChunk(chunk.units);
    m_chunks.clear();
    if (m_buffer != nullptr)
        freeChunk(m_buffer);
    m_buffer = nullptr;
}

void JSONTextOutput::startChunk() {
    if (m_buffer != nullptr) {
        m_chunks.push_back(Chunk{m_buffer, m_length, m_wide});
        m_finished += m_length;
        m_buffer = nullptr;
        m_length = 0;
        m_capacity = 0;
    }
    m_chunkBytes = m_chunkBytes == 0 ? kFirstChunkBytes : std::min(2 * m_chunkBytes, kLargestChunkBytes);
    const size_t unitSize = m_wide ? 2 : 1;
    // Never room beyond the longest string.
    const size_t capacity = std::min(m_chunkBytes / unitSize, size_t(String::kMaxLength) - m_finished);
    m_buffer = allocateChunk(capacity * unitSize);
    m_capacity = capacity;
}

void JSONTextOutput::makeRoom() {
    if (m_length == m_capacity)
        startChunk();
}

uint8_t* JSONTextOutput::roomSlowly(size_t count) {
    if (m_wide || count > kFirstChunkBytes)
        return nullptr;
    // What is left of this chunk stays unused.
    startChunk();
    return count <= m_capacity - m_length ? m_buffer + m_length : nullptr;
}

void JSONTextOutput::widen() {
    if (m_buffer != nullptr) {
        auto* wide = reinterpret_cast<char16_t*>(allocateChunk(m_capacity * 2));
        std::copy(m_buffer, m_buffer + m_length, wide);
        freeChunk(m_buffer);
        m_buffer = reinterpret_cast<uint8_t*>(wide);
    }
    m_wide = true;
}

void JSONTextOutput::writeUnitsSlowly(const uint8_t* units, size_t count) {
    String::checkedLength(int64_t(m_finished + m_length) + int64_t(count));
    while (count != 0) {
        makeRoom();
        const size_t n = std::min(count, m_capacity - m_length);
        if (m_wide)
            std::copy(units, units + n, reinterpret_cast<char16_t*>(m_buffer) + m_length);
        else
            std::memcpy(m_buffer + m_length, units, n);
        m_length += n;
        units += n;
        count -= n;
    }
}

void JSONTextOutput::writeUnits(const char16_t* units, size_t count) {
    String::checkedLength(int64_t(m_finished + m_length) + int64_t(count));
    if (!m_wide) {
        if (std::all_of(units, units + count, [](char16_t unit) { return unit <= 0xFF; })) {
            while (count != 0) {
                makeRoom();
                const size_t n = std::min(count, m_capacity - m_length);
                std::transform(units, units + n, m_buffer + m_length,
                               [](char16_t unit) { return uint8_t(unit); });
                m_length += n;
                units += n;
                count -= n;
            }
            return;
        }
        widen();
    }
    while (count != 0) {
        makeRoom();
        const size_t n = std::min(count, m_capacity - m_length);
        std::memcpy(reinterpret_cast<char16_t*>(m_buffer) + m_length, units, n * 2);
        m_length += n;
        units += n;
        count -= n;
    }
}

void JSONTextOutput::writeCString(const char* text) {
    writeAscii(text, std::strlen(text));
}

JSONTextOutput::Units JSONTextOutput::Units::of(const String* text) {
    return {text->rawUnits(), uint32_t(text->length()), !text->is8Bit(), text};
}

String* JSONTextOutput::toString(AvmCore* core) const {
    const size_t length = m_finished + m_length;
    // The empty and one-unit texts are the core's shared strings (a chunk
    // is begun only for a unit to write, so such a text is all in the
    // current one).
    if (length <= 1 && !m_wide)
        return core->makeStringLatin1(reinterpret_cast<const char*>(m_buffer), int32_t(length));
    const Chunk current{m_buffer, m_length, m_wide};
    if (m_wide) {
        String* text = String::createDynamic(core->gc(), nullptr, int32_t(length), String::kWidth16, false);
        auto* out = static_cast<char16_t*>(text->writableUnits());
        auto copy = [&](const Chunk& chunk) {
            if (chunk.length == 0)
                return;
            if (chunk.wide)
                std::memcpy(out, chunk.units, chunk.length * 2);
            else
                std::copy(chunk.units, chunk.units + chunk.length, out);
            out += chunk.length;
        };
        for (const Chunk& chunk : m_chunks)
            copy(chunk);
        copy(current);
        return text;
    }
    // Eight units at a time: the text is megabytes long, and the test
    // would otherwise cost as much as the copy.
    auto sevenBitChunk = [](const Chunk& chunk) {
        uint64_t high = 0;
        size_t i = 0;
        for (; i + 8 <= chunk.length; i += 8) {
            uint64_t word;
            std::memcpy(&word, chunk.units + i, 8);
            high |= word;
        }
        for (; i < chunk.length; i++)
            high |= chunk.units[i];
        return (high & 0x8080808080808080u) == 0;
    };
    const bool sevenBit =
        std::all_of(m_chunks.begin(), m_chunks.end(), sevenBitChunk) && sevenBitChunk(current);
    String* text = String::createDynamic(core->gc(), nullptr, int32_t(length), String::kWidth8, sevenBit);
    auto* out = static_cast<uint8_t*>(text->writableUnits());
    for (const Chunk& chunk : m_chunks) {
        std::memcpy(out, chunk.units, chunk.length);
        out += chunk.length;
    }
    if (current.length != 0)
        std::memcpy(out, current.units, current.length);
    return text;
}

}  // namespace Nerith
