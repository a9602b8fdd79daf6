#include "content/parsing/RefCountedBuffer.h"

#include <new>

#include "memory/GC.h"
#include "memory/SystemMalloc.h"
#include "memory/VMPI.h"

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
        return buffer;
    }
    const size_t page = vmpiPageSize();
    const size_t mapped = (capacity + page - 1) / page * page;
    void* data = vmpiReserveRegion(nullptr, mapped);
    if (data == nullptr)
        return nullptr;
    RefCountedBuffer* buffer = nullptr;
    if (vmpiCommitRegion(data, mapped))
        buffer = create(static_cast<uint8_t*>(data), 0, true, collector);
    if (buffer == nullptr) {
        vmpiReleaseRegion(data, mapped);
        return nullptr;
    }
    buffer->mappedSize = mapped;
    return buffer;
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
