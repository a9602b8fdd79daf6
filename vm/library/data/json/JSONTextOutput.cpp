#include "vm/library/data/json/JSONTextOutput.h"

#include <cstring>

#include "memory/FixedAllocHeap.h"
#include "vm/core/AvmCore.h"
#include "vm/strings/VmString.h"

namespace Nerith {

JSONTextOutput::~JSONTextOutput() {
    TXgc::FixedAllocHeap* heap = TXgc::FixedAllocHeap::instance();
    while (m_head != nullptr) {
        Chunk* next = m_head->next;
        heap->freeLarge(m_head);
        m_head = next;
    }
}

void JSONTextOutput::appendChunk() {
    Chunk* chunk = static_cast<Chunk*>(TXgc::FixedAllocHeap::instance()->allocLarge(kChunkSize, 0));
    chunk->next = nullptr;
    chunk->used = 0;
    if (m_tail != nullptr)
        m_tail->next = chunk;
    else
        m_head = chunk;
    m_tail = chunk;
}

void JSONTextOutput::write(const char* bytes, size_t length) {
    String::checkedLength(m_length + int64_t(length));
    m_length += int64_t(length);
    while (length != 0) {
        if (m_tail == nullptr || m_tail->used == kChunkCapacity)
            appendChunk();
        const size_t room = kChunkCapacity - m_tail->used;
        const size_t count = length < room ? length : room;
        std::memcpy(m_tail->text + m_tail->used, bytes, count);
        m_tail->used += uint32_t(count);
        bytes += count;
        length -= count;
    }
}

void JSONTextOutput::writeCString(const char* text) {
    write(text, std::strlen(text));
}

String* JSONTextOutput::toString(AvmCore* core) const {
    if (m_length == 0)
        return core->emptyString();
    if (m_head == m_tail)
        return core->newStringUTF8(m_head->text, int32_t(m_length));
    // A character may straddle two chunks: the conversion reads one run,
    // in memory the collector does not scan (it holds only text).
    struct Joined {
        char* bytes;
        ~Joined() { TXgc::FixedAllocHeap::instance()->freeLarge(bytes); }
    } joined{static_cast<char*>(TXgc::FixedAllocHeap::instance()->allocLarge(size_t(m_length), 0))};
    char* out = joined.bytes;
    for (const Chunk* chunk = m_head; chunk != nullptr; chunk = chunk->next) {
        std::memcpy(out, chunk->text, chunk->used);
        out += chunk->used;
    }
    return core->newStringUTF8(joined.bytes, int32_t(m_length));
}

}  // namespace Nerith
