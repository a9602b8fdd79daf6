// The string object itself: construction of the three storage kinds,
// destruction, tracing, and the one representation change a string can
// undergo (becoming owning).
#include "vm/strings/VmString.h"

#include <algorithm>
#include <cstring>

#include "memory/GC.h"
#include "memory/GCHeap.h"
#include "vm/strings/SharedStrings.h"
#include "vm/strings/VmStringUnits.h"

namespace Nerith {

using TXgc::GC;

namespace units {

void abortTooLarge() {
    TXgc::GCHeap::instance()->abortObjectTooLarge();
}

int32_t checkedStrlen(const char* text) {
    const size_t length = std::strlen(text);
    if (length > size_t(INT32_MAX))
        abortTooLarge();
    return int32_t(length);
}

int32_t checkedLength(const char16_t* units) {
    size_t length = 0;
    while (units[length] != 0)
        length++;
    if (length > size_t(INT32_MAX))
        abortTooLarge();
    return int32_t(length);
}

}  // namespace units

int32_t String::checkedLength(int64_t length) {
    if (length < 0 || length > kMaxLength)
        units::abortTooLarge();
    return int32_t(length);
}

namespace {

// Every string: zeroed, holds pointers, finalized, counted (the last three
// come with RCObject's allocation) and exactly traced.
constexpr int kStringAllocFlags = TXgc::gcFlagZero | TXgc::gcFlagExactTrace;

}  // namespace

String::String(uintptr_t buffer, String* master, int32_t length, uint32_t flags)
    : VmRCObject(kSampledString), m_hash(0), m_buffer(0), m_master(0), m_length(length), m_flags(flags) {
    GC* gc = GC::gcOf(this);
    switch (kind()) {
        case kOwning:
            gc->writeBarrier(this, &m_buffer, reinterpret_cast<const void*>(buffer));
            break;
        case kDependent:
            m_buffer = buffer;
            gc->writeBarrierRC(this, &m_master, master);
            break;
        case kStatic:
            m_buffer = buffer;
            break;
    }
}

String* String::createStatic(GC* gc, const void* text, int32_t length, Width width, bool sevenBit) {
    const uint32_t flags = uint32_t(width) | kStatic << kKindShift | (sevenBit ? kSevenBit : 0);
    return new (gc, kStringAllocFlags) String(reinterpret_cast<uintptr_t>(text), nullptr, length, flags);
}

String* String::createDependent(GC* gc, String* master, uintptr_t byteOffset, int32_t length,
                                uint32_t flags) {
    return new (gc, kStringAllocFlags) String(byteOffset, master, length, flags | kDependent << kKindShift);
}

String* String::createDynamic(GC* gc, const void* text, int32_t length, Width width, bool sevenBit,
                              int32_t extra) {
    const int64_t total = int64_t(length) + extra;
    if (length < 0 || extra < 0 || total > INT32_MAX || (total << width) > INT32_MAX)
        units::abortTooLarge();
    void* buffer = gc->alloc(size_t(total) << width, TXgc::gcFlagMayFail);
    if (buffer == nullptr) {
        // Memory is short: settle for a little slack.
        const int64_t modest = length + std::min<int64_t>(extra, 16384 >> width);
        buffer = gc->alloc(size_t(modest) << width, 0);
    }
    // The slack includes whatever the size class adds to the request.
    const int64_t capacity = int64_t(GC::itemSize(buffer) >> width);
    const int64_t spare = std::min<int64_t>(capacity - length, kMaxCharsLeft);
    const uint32_t flags =
        uint32_t(width) | (width == kWidth8 && sevenBit ? kSevenBit : 0) | uint32_t(spare) << kCharsLeftShift;
    String* string =
        new (gc, kStringAllocFlags) String(reinterpret_cast<uintptr_t>(buffer), nullptr, length, flags);
    if (text != nullptr)
        units::copy(buffer, width, text, width, size_t(length));
    return string;
}

String* String::emptyString(GC* gc, const SharedStrings* shared) {
    if (shared != nullptr)
        return shared->empty();
    return createStatic(gc, "", 0, kWidth8, true);
}

String::~String() {
    if (isDependent()) {
        // Outside a sweep (the reap that ends most substrings) the master
        // lives: its count drops at once, without the dying-holder test.
        if (TXgc::pageHeaderOf(this)->gc->isSweeping())
            GC::clearRCField(&m_master);
        else if (String* master = getMaster())
            master->decrementRef();
    } else if (kind() == kOwning) {
        GC::freeObject(reinterpret_cast<void*>(m_buffer));
    }
    m_buffer = 0;
    m_master = 0;
}

const void* String::rawUnits() const {
    if (isDependent())
        return reinterpret_cast<const uint8_t*>(getMaster()->m_buffer) + m_buffer;
    return reinterpret_cast<const void*>(m_buffer);
}

int32_t String::usedUnits() const {
    // charsLeft was capped when the buffer was made, so the capacity it
    // counts down from is capped the same way.
    const int64_t capacity =
        std::min<int64_t>(int64_t(GC::itemSize(reinterpret_cast<const void*>(m_buffer)) >> width()),
                          int64_t(m_length) + kMaxCharsLeft);
    return int32_t(capacity - charsLeft());
}

size_t String::memorySize() const {
    size_t size = sizeof(String);
    if (kind() == kOwning)
        size += GC::itemSize(reinterpret_cast<const void*>(m_buffer));
    return size;
}

bool String::traceExact(TXgc::GCBase* gc, size_t) {
    if (isDependent())
        gc->markReachable(reinterpret_cast<const void*>(m_master));
    else if (kind() == kOwning)
        gc->markReachable(reinterpret_cast<const void*>(m_buffer));
    return false;
}

void String::makeOwning() {
    if (kind() == kOwning)
        return;
    GC* gc = GC::gcOf(this);
    const size_t bytes = size_t(m_length) << width();
    void* buffer = gc->alloc(bytes, 0);
    units::copy(buffer, width(), rawUnits(), width(), size_t(m_length));
    String* master = getMaster();
    m_flags &= ~kKindMask;
    gc->writeBarrier(this, &m_buffer, buffer);
    // Last: dropping the count may free the master at once.
    if (master != nullptr)
        gc->writeBarrierRC(this, &m_master, nullptr);
}

void String::detachFromBuffer(const void* begin, size_t size) {
    const uintptr_t start = reinterpret_cast<uintptr_t>(begin);
    if (isDependent() || (kind() == kStatic && m_buffer >= start && m_buffer - start < size))
        makeOwning();
}

void String::pruneDependent() {
    if (isDependent() && int64_t(m_length) < int64_t(getMaster()->m_length) - (24 >> width()))
        makeOwning();
}

}  // namespace Nerith
