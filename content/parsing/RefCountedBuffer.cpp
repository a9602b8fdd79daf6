#include "content/parsing/RefCountedBuffer.h"

#include <new>

#include "memory/GC.h"
#include "memory/SystemMalloc.h"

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
    TXgc::systemFree(const_cast<uint8_t*>(data));
    if (collector) {
        // Data of unknown length was never reported with a size.
        size_t size = length == kUnknownLength || length < 0 ? 0 : size_t(length);
        collector->signalDependentDeallocation(size, kDependentMemoryKind);
    }
}
