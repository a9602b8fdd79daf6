#include "storage/buffer/GrowableBuffer.h"

#include <cstring>

#include "legacy/ScriptAtom.h"
#include "memory/SystemMalloc.h"
#include "vm/strings/StringText.h"

namespace {

constexpr size_t kGrowthSlack = 8192;

}  // namespace

GrowableBuffer::GrowableBuffer()
    : m_data(static_cast<uint8_t*>(TXgc::systemMalloc(kInitialCapacity))),
      m_capacity(kInitialCapacity),
      m_length(0) {}

GrowableBuffer::~GrowableBuffer() {
    TXgc::systemFree(m_data);
}

void GrowableBuffer::ensure(size_t n) {
    if (m_capacity >= m_length + n)
        return;
    size_t grown = n + 2 * m_length + kGrowthSlack;
    auto* block = static_cast<uint8_t*>(TXgc::systemMalloc(grown));
    if (m_length != 0)
        std::memcpy(block, m_data, m_length);
    TXgc::systemFree(m_data);
    m_data = block;
    m_capacity = grown;
}

void GrowableBuffer::putU8(uint8_t value) {
    ensure(1);
    m_data[m_length++] = value;
}

void GrowableBuffer::putU16(uint16_t value) {
    uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
    putBytes(bytes, sizeof bytes);
}

void GrowableBuffer::putU32(uint32_t value) {
    uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    putBytes(bytes, sizeof bytes);
}

void GrowableBuffer::putBytes(const void* bytes, size_t n) {
    if (n == 0)
        return;
    ensure(n);
    std::memcpy(m_data + m_length, bytes, n);
    m_length += n;
}

void GrowableBuffer::putCString(const char* text) {
    if (text == nullptr) {
        putU8(0);
        return;
    }
    putBytes(text, std::strlen(text) + 1);
}

void GrowableBuffer::putVmString(Nerith::String* string) {
    // An absent string reads as the empty text: a single 0 either way.
    Nerith::UTF8Text text(string);
    putBytes(text.c_str(), size_t(text.length()) + 1);
}

void GrowableBuffer::putAtomString(ScriptAtom value) {
    char* text = value.isString() ? value.toUtf8Copy() : nullptr;
    putCString(text);
    TXgc::systemFree(text);
}

void GrowableBuffer::eraseFront(size_t n) {
    if (n >= m_length) {
        m_length = 0;
        return;
    }
    std::memmove(m_data, m_data + n, m_length - n);
    m_length -= n;
}

void GrowableBuffer::clear() {
    std::memset(m_data, 0, m_capacity);
    m_length = 0;
}
