#include "content/parsing/RefCountedBuffer.h"

#include <algorithm>
#include <new>

#include "memory/GC.h"
#include "memory/SystemMalloc.h"
#include "memory/VMPI.h"

namespace {

// The least a mapped buffer commits at once: a chunk of a few bytes costs
// no system call of its own.
constexpr size_t kCommitStep = size_t(64) << 10;

size_t roundUpToPage(size_t size) {
    const size_t page = vmpiPageSize();
    return (size + page - 1) / page * page;
}

}  // namespace

RefCountedBuffer* RefCountedBuffer::create(const uint8_t* data, int32_t length, bool owned,
                                           TXgc::GC* collector) {
    RefCountedBuffer* buffer = new (std::nothrow) RefCountedBuffer;
    if (!buffer) {
        return nullptr;
    }
    buffer->data = data;
    buffer->length = length;
    buffer->refCount = 1;
    buffer->owned = owned ? 1 : 0;
    buffer->collector = collector;
    buffer->mappedSize = 0;
    buffer->writable = 0;
    return buffer;
}

RefCountedBuffer* RefCountedBuffer::createWithRoom(size_t capacity, TXgc::GC* collector) {
    if (capacity <= kMallocRoomLimit) {
        auto* data = static_cast<uint8_t*>(TXgc::systemMalloc(capacity, TXgc::kSystemMallocCanFail));
        if (data == nullptr)
            return nullptr;
        RefCountedBuffer* buffer = create(data, 0, true, collector);
        if (buffer == nullptr)
            TXgc::systemFree(data);
        else
            buffer->writable = capacity;
        return buffer;
    }
    const size_t mapped = roundUpToPage(capacity);
    void* data = vmpiReserveRegion(nullptr, mapped);
    if (data == nullptr)
        return nullptr;
    RefCountedBuffer* buffer = create(static_cast<uint8_t*>(data), 0, true, collector);
    if (buffer == nullptr) {
        vmpiReleaseRegion(data, mapped);
        return nullptr;
    }
    buffer->mappedSize = mapped;
    return buffer;
}

bool RefCountedBuffer::makeWritable(size_t end) {
    if (end <= writable)
        return true;
    if (mappedSize == 0 || end > mappedSize)
        return false;
    const size_t ahead = std::max(end, writable + std::max(kCommitStep, writable / 8));
    const size_t committed = std::min(roundUpToPage(ahead), mappedSize);
    if (!vmpiCommitRegion(const_cast<uint8_t*>(data) + writable, committed - writable))
        return false;
    writable = committed;
    return true;
}

void RefCountedBuffer::release(RefCountedBuffer* buffer) {
    if (buffer && --buffer->refCount <= 0) {
        delete buffer;
    }
}

RefCountedBuffer::~RefCountedBuffer() {
    if (!owned) {
        return;
    }
    if (mappedSize != 0)
        vmpiReleaseRegion(const_cast<uint8_t*>(data), mappedSize);
    else
        TXgc::systemFree(const_cast<uint8_t*>(data));
    if (collector) {
        // Data of unknown length was never reported with a size.
        size_t size = length == kUnknownLength || length < 0 ? 0 : size_t(length);
        collector->signalDependentDeallocation(size, kDependentMemoryKind);
    }
}
