#include "vm/library/data/ByteArray.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "memory/GC.h"
#include "memory/GCObject.h"
#include "memory/SystemMalloc.h"
#include "vm/core/DomainEnv.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"

namespace Nerith {

namespace {

// The collector's kind of memory that depends on collected objects.
constexpr int kDependentMemoryKind = 0;
// The smallest storage growth makes, so that appending is cheap.
constexpr uint32_t kMinGrowth = 4096;
// Script lengths from here up grow and shrink in steps of this size.
constexpr uint32_t kLargeLengthStep = 0x1800000;

}  // namespace

void ByteArray::Buffer::destroy() {
    if (!copyOnWrite)
        TXgc::systemFree(array);
    delete this;
}

// Watches one operation that may move the storage or change the length:
// when it ends, the domains using the array see the new address and length,
// and the storage it replaced is freed. Freeing waits until then so that an
// operation can still copy from the old bytes (a byte array written into
// itself).
class ByteArray::Grower {
public:
    explicit Grower(ByteArray& array)
        : m_array(array),
          m_oldArray(array.m_buffer->array),
          m_oldLength(array.m_buffer->length),
          m_oldCapacity(array.m_buffer->capacity),
          m_oldCopyOnWrite(array.m_buffer->copyOnWrite) {}
    ~Grower() {
        const Buffer& buffer = *m_array.m_buffer;
        if (buffer.array != m_oldArray || buffer.length != m_oldLength)
            m_array.notifySubscribers();
        if (buffer.array != m_oldArray && !m_oldCopyOnWrite)
            m_array.releaseOwned(m_oldArray, m_oldCapacity);
    }
    Grower(const Grower&) = delete;
    Grower& operator=(const Grower&) = delete;

    // Storage the operation made and replaced again: not the old one, so
    // it goes at once.
    bool isOriginal(const uint8_t* array) const { return array == m_oldArray; }

private:
    ByteArray& m_array;
    uint8_t* const m_oldArray;
    const uint32_t m_oldLength;
    const uint32_t m_oldCapacity;
    const bool m_oldCopyOnWrite;
};

ByteArray::ByteArray(Toplevel* toplevel)
    : m_gc(TXgc::GC::gcOf(toplevel)), m_subscribers(TXgc::GC::gcOf(toplevel), 0), m_buffer(new Buffer) {
    m_toplevel = toplevel;
}

ByteArray::~ByteArray() {
    const Buffer& buffer = *m_buffer;
    if (buffer.refCount() == 1 && !buffer.copyOnWrite && buffer.array != nullptr)
        m_gc->signalDependentDeallocation(buffer.capacity, kDependentMemoryKind);
}

void ByteArray::traceExact(TXgc::GCBase* gc) const {
    gc->markReachable(m_toplevel);
    gc->markReachable(m_copyOnWriteOwner);
    m_subscribers.traceExact(gc);
}

uint32_t ByteArray::ownedCapacity() const {
    return m_buffer->copyOnWrite ? 0 : m_buffer->capacity;
}

// ---- The stream ----------------------------------------------------------------

uint32_t ByteArray::available() {
    return m_position < length() ? length() - m_position : 0;
}

void ByteArray::read(void* destination, uint32_t count) {
    checkAvailable(count);
    if (count == 0)
        return;
    std::memmove(destination, m_buffer->array + m_position, count);
    m_position += count;
}

void ByteArray::write(const void* source, uint32_t count) {
    const uint64_t end = uint64_t(m_position) + count;
    if (end > UINT32_MAX)
        m_toplevel->throwMemoryError(kErrorOutOfMemory);
    Grower grower(*this);
    grow(grower, uint32_t(end), false);
    if (count != 0)
        std::memmove(m_buffer->array + m_position, source, count);
    m_position = uint32_t(end);
    if (m_buffer->length < m_position)
        m_buffer->length = m_position;
}

// ---- Length ----------------------------------------------------------------------

uint8_t* ByteArray::writableBytes() {
    if (m_buffer->copyOnWrite) {
        Grower grower(*this);
        reallocate(grower, m_buffer->capacity, m_buffer->capacity);
    }
    return m_buffer->array;
}

uint8_t* ByteArray::writableByteAt(uint32_t index) {
    if (index >= length()) {
        if (index == UINT32_MAX)
            m_toplevel->throwMemoryError(kErrorOutOfMemory);
        setLength(index + 1);
    }
    return writableBytes() + index;
}

void ByteArray::extendForWrite(uint32_t position, uint32_t count) {
    const uint64_t end = uint64_t(position) + count;
    if (end > UINT32_MAX)
        m_toplevel->throwMemoryError(kErrorOutOfMemory);
    setLength(uint32_t(end));
}

void ByteArray::changeLength(uint32_t newLength, bool fromScript) {
    if (newLength < kMinDomainMemoryLength && hasSubscribers())
        m_toplevel->throwRangeError(kErrorInvalidRange);
    Grower grower(*this);
    if (fromScript && (newLength >= kLargeLengthStep || length() >= kLargeLengthStep)) {
        uint64_t request = (uint64_t(newLength) + kLargeLengthStep - 1) / kLargeLengthStep * kLargeLengthStep;
        if (request >= kMaxCapacity)
            request = newLength;
        if (request != capacity() || m_buffer->copyOnWrite)
            reallocate(grower, uint32_t(request), newLength);
    } else if (newLength > capacity()) {
        grow(grower, newLength, fromScript);
    }
    forgetBytesFrom(newLength);
    m_buffer->length = newLength;
    if (m_position > newLength)
        m_position = newLength;
}

void ByteArray::forgetBytesFrom(uint32_t newLength) {
    Buffer& buffer = *m_buffer;
    if (newLength >= buffer.length)
        return;
    if (buffer.copyOnWrite)
        buffer.capacity = newLength;
    else
        std::memset(buffer.array + newLength, 0, std::min(buffer.length, buffer.capacity) - newLength);
}

void ByteArray::clear() {
    if (hasSubscribers())
        m_toplevel->throwRangeError(kErrorInvalidRange);
    Buffer& buffer = *m_buffer;
    if (!buffer.copyOnWrite)
        releaseOwned(buffer.array, buffer.capacity);
    buffer.array = nullptr;
    buffer.capacity = 0;
    buffer.length = 0;
    buffer.copyOnWrite = false;
    m_copyOnWriteOwner = nullptr;
}

// ---- Growth ------------------------------------------------------------------------

void ByteArray::ensureCapacity(uint32_t minimum) {
    Grower grower(*this);
    grow(grower, minimum, false);
}

void ByteArray::grow(Grower& grower, uint32_t minimum, bool exactSize) {
    if (minimum >= kMaxCapacity)
        m_toplevel->throwMemoryError(kErrorOutOfMemory);
    const uint32_t current = capacity();
    if (minimum <= current && !m_buffer->copyOnWrite)
        return;
    uint64_t request = std::max<uint64_t>(uint64_t(current) * 2, minimum);
    if (request < kMinGrowth && !(current == 0 && exactSize))
        request = kMinGrowth;
    // Doubling stops short of the limit rather than failing a request that
    // fits.
    request = std::min<uint64_t>(request, kMaxCapacity - 1);
    reallocate(grower, uint32_t(request), minimum);
}

void ByteArray::reallocate(Grower& grower, uint32_t request, uint32_t minimum) {
    if (request >= kMaxCapacity || minimum >= kMaxCapacity)
        m_toplevel->throwMemoryError(kErrorOutOfMemory);
    Buffer& buffer = *m_buffer;
    if (request == buffer.capacity && !buffer.copyOnWrite && buffer.array != nullptr)
        return;
    const uint32_t size = std::max(request, minimum);
    uint8_t* array = nullptr;
    if (size != 0) {
        array = static_cast<uint8_t*>(TXgc::systemMalloc(size, TXgc::kSystemMallocCanFail));
        if (array == nullptr)
            m_toplevel->throwMemoryError(kErrorOutOfMemory);
        m_gc->signalDependentAllocation(size, kDependentMemoryKind);
        const uint32_t kept = std::min(size, buffer.length);
        if (kept != 0)
            std::memcpy(array, buffer.array, kept);
        std::memset(array + kept, 0, size - kept);
    }
    // The storage this operation found is freed when it ends; storage it
    // made itself and now replaces goes at once.
    if (!grower.isOriginal(buffer.array) && !buffer.copyOnWrite)
        releaseOwned(buffer.array, buffer.capacity);
    buffer.array = array;
    buffer.capacity = size;
    buffer.copyOnWrite = false;
    buffer.length = std::min(buffer.length, size);
    m_copyOnWriteOwner = nullptr;
}

void ByteArray::releaseOwned(uint8_t* array, uint32_t capacity) {
    if (array == nullptr)
        return;
    TXgc::systemFree(array);
    m_gc->signalDependentDeallocation(capacity, kDependentMemoryKind);
}

// ---- Borrowed bytes ----------------------------------------------------------------

void ByteArray::setCopyOnWriteArray(TXgc::GCObject* owner, uint8_t* bytes, uint32_t length) {
    // Clearing refuses while a domain uses the array, so no domain needs
    // telling.
    clear();
    Buffer& buffer = *m_buffer;
    buffer.array = bytes;
    buffer.capacity = length;
    buffer.length = length;
    buffer.copyOnWrite = true;
    m_copyOnWriteOwner = owner;
}

void ByteArray::adopt(uint8_t* bytes, uint32_t length, uint32_t capacity) {
    m_gc->signalDependentAllocation(capacity, kDependentMemoryKind);
    // The codec never wrote past its output (an empty one may have no
    // storage at all).
    if (capacity > length)
        std::memset(bytes + length, 0, capacity - length);
    Grower grower(*this);
    Buffer& buffer = *m_buffer;
    // The grower frees the old storage if it was owned.
    buffer.array = bytes;
    buffer.capacity = capacity;
    buffer.length = length;
    buffer.copyOnWrite = false;
    m_copyOnWriteOwner = nullptr;
}

// ---- Domain memory ------------------------------------------------------------------

bool ByteArray::hasSubscribers() {
    m_subscribers.removeCollected();
    return m_subscribers.length() != 0;
}

bool ByteArray::addSubscriber(DomainEnv* domain) {
    if (length() < kMinDomainMemoryLength)
        return false;
    removeSubscriber(domain);
    m_subscribers.add(domain);
    // Domain memory is written in place, so borrowed bytes are copied now.
    domain->notifyMemoryChanged(writableBytes(), length());
    return true;
}

void ByteArray::removeSubscriber(DomainEnv* domain) {
    const int32_t index = m_subscribers.indexOf(domain);
    if (index >= 0)
        m_subscribers.removeAt(uint32_t(index));
}

void ByteArray::notifySubscribers() {
    uint32_t i = 0;
    while (i < m_subscribers.length()) {
        DomainEnv* domain = m_subscribers.get(i);
        if (domain == nullptr) {
            m_subscribers.removeAt(i);
            continue;
        }
        domain->notifyMemoryChanged(m_buffer->array, length());
        i++;
    }
}

// ---- Atomics ------------------------------------------------------------------------

int32_t ByteArray::atomicCompareAndSwapIntAt(uint32_t index, int32_t expected, int32_t newValue) {
    if (length() < 4 || index > length() - 4 || index % 4 != 0)
        m_toplevel->throwRangeError(kErrorInvalidRange);
    std::atomic_ref<int32_t> word(*reinterpret_cast<int32_t*>(writableBytes() + index));
    // On failure `found` receives the word that was read.
    int32_t found = expected;
    word.compare_exchange_strong(found, newValue, std::memory_order_seq_cst);
    return found;
}

uint32_t ByteArray::atomicCompareAndSwapLength(uint32_t expected, uint32_t newLength) {
    const uint32_t found = length();
    if (found == expected)
        setLengthFromScript(newLength);
    return found;
}

}  // namespace Nerith
