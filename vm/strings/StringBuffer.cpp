#include "vm/strings/StringBuffer.h"

#include <cstring>

#include "memory/GC.h"
#include "memory/GCHeap.h"

namespace Nerith {

StringBuffer::~StringBuffer() {
    if (m_data != nullptr)
        TXgc::GC::freeObject(m_data);
    m_data = nullptr;
}

void StringBuffer::writeCString(const char* text) {
    append(text, std::strlen(text));
}

void StringBuffer::append(const char* bytes, size_t length) {
    reserve(length);
    if (length > 0)
        std::memcpy(m_data + m_length, bytes, length);
    m_length += length;
    m_data[m_length] = 0;
}

size_t StringBuffer::capacity() const {
    return m_data != nullptr ? TXgc::GC::itemSize(m_data) : 0;
}

void StringBuffer::reserve(size_t n) {
    size_t needed = 0;
    size_t size = 0;
    if (__builtin_add_overflow(m_length, n, &needed) || __builtin_mul_overflow(needed, size_t(2), &size) ||
        __builtin_add_overflow(size, size_t(2), &size))
        TXgc::GCHeap::instance()->abortObjectTooLarge();
    // Strictly more than needed: the terminating zero takes one byte.
    if (m_data != nullptr && TXgc::GC::itemSize(m_data) > needed)
        return;
    char* block = static_cast<char*>(m_gc->alloc(size, 0));
    char* old = m_data;
    if (old != nullptr) {
        std::memcpy(block, old, m_length + 1);
        TXgc::GC::freeObject(old);
    } else {
        block[0] = 0;
    }
    // A buffer inside a collected object may already have been scanned by
    // an incremental mark; the barrier does a plain store anywhere else.
    TXgc::GC::writeBarrierFindContainer(&m_data, block);
}

}  // namespace Nerith
