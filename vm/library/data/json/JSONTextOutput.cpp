#include "vm/library/data/json/JSONTextOutput.h"

#include <algorithm>
#include <cstring>

#include "memory/FixedAllocHeap.h"
#include "vm/core/AvmCore.h"
#include "vm/strings/SharedStrings.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

constexpr size_t kInitialCapacity = 4096;

uint8_t* allocateBuffer(size_t bytes) {
    return static_cast<uint8_t*>(TXgc::FixedAllocHeap::instance()->allocLarge(bytes, 0));
}

}  // namespace

JSONTextOutput::~JSONTextOutput() {
    if (m_buffer != nullptr)
        TXgc::FixedAllocHeap::instance()->freeLarge(m_buffer);
}

void JSONTextOutput::reserve(size_t count) {
    const size_t needed = size_t(String::checkedLength(int64_t(m_length) + int64_t(count)));
    if (needed <= m_capacity)
        return;
    const size_t capacity =
        std::min(std::max({needed, 2 * m_capacity, kInitialCapacity}), size_t(String::kMaxLength));
    const size_t unitSize = m_wide ? 2 : 1;
    uint8_t* grown = allocateBuffer(capacity * unitSize);
    if (m_buffer != nullptr) {
        std::memcpy(grown, m_buffer, m_length * unitSize);
        TXgc::FixedAllocHeap::instance()->freeLarge(m_buffer);
    }
    m_buffer = grown;
    m_capacity = capacity;
}

void JSONTextOutput::widen() {
    const size_t capacity = std::max(m_capacity, kInitialCapacity);
    auto* wide = reinterpret_cast<char16_t*>(allocateBuffer(capacity * 2));
    std::copy(m_buffer, m_buffer + m_length, wide);
    if (m_buffer != nullptr)
        TXgc::FixedAllocHeap::instance()->freeLarge(m_buffer);
    m_buffer = reinterpret_cast<uint8_t*>(wide);
    m_capacity = capacity;
    m_wide = true;
}

void JSONTextOutput::writeUnitsSlowly(const uint8_t* units, size_t count) {
    reserve(count);
    if (m_wide)
        std::copy(units, units + count, reinterpret_cast<char16_t*>(m_buffer) + m_length);
    else
        std::memcpy(m_buffer + m_length, units, count);
    m_length += count;
}

void JSONTextOutput::writeUnits(const char16_t* units, size_t count) {
    if (!m_wide) {
        if (std::all_of(units, units + count, [](char16_t unit) { return unit <= 0xFF; })) {
            reserve(count);
            std::transform(units, units + count, m_buffer + m_length,
                           [](char16_t unit) { return uint8_t(unit); });
            m_length += count;
            return;
        }
        widen();
    }
    reserve(count);
    std::memcpy(reinterpret_cast<char16_t*>(m_buffer) + m_length, units, count * 2);
    m_length += count;
}

void JSONTextOutput::writeCString(const char* text) {
    writeAscii(text, std::strlen(text));
}

void JSONTextOutput::writeString(const String* text) {
    if (text->is8Bit())
        writeUnits(text->latin1Units(), size_t(text->length()));
    else
        writeUnits(text->utf16Units(), size_t(text->length()));
}

String* JSONTextOutput::toString(AvmCore* core) const {
    // The empty and one-unit texts are the core's shared strings.
    if (m_length <= 1 && !m_wide)
        return core->makeStringLatin1(reinterpret_cast<const char*>(m_buffer), int32_t(m_length));
    if (m_wide)
        return String::createDynamic(core->gc(), m_buffer, int32_t(m_length), String::kWidth16, false);
    const bool sevenBit =
        std::all_of(m_buffer, m_buffer + m_length, [](uint8_t unit) { return unit < 0x80; });
    return String::createDynamic(core->gc(), m_buffer, int32_t(m_length), String::kWidth8, sevenBit);
}

}  // namespace Nerith
