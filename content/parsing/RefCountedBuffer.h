// RefCountedBuffer: SWF bytes shared by every parser that reads them. The
// timeline's parser, tag handlers and renderers' short-lived parsers each
// hold a reference; the last release frees the record and, when the buffer
// owns its data, the data too, telling the collector that the memory a
// content depended on is gone.
#pragma once

#include <cstdint>

namespace TXgc {
class GC;
}

class RefCountedBuffer {
public:
    // The length of data whose end is not known: the caller vouches that
    // every read stays inside it.
    static constexpr int32_t kUnknownLength = 0x7FFFFFFF;
    // The kind under which a content reports its SWF data to the collector
    // as memory it depends on.
    static constexpr int kDependentMemoryKind = 2;

    // Room up to this size comes from systemMalloc, whose blocks of a few
    // MiB come back from load to load with their pages already there (fresh
    // mapped pages cost a sixth of inflating into them); larger room is
    // mapped.
    static constexpr size_t kMallocRoomLimit = size_t(4) << 20;

    // A buffer with one reference, or null when memory runs out. Owned data
    // comes from systemMalloc and is freed with the last reference.
    static RefCountedBuffer* create(const uint8_t* data, int32_t length, bool owned, TXgc::GC* collector);
    // A buffer with one reference that owns room for `capacity` bytes and
    // holds none of them yet; null when memory runs out. Room past
    // kMallocRoomLimit is reserved address space whose pages are committed
    // only as makeWritable reaches them: a length a file claims but never
    // fills costs address space, not memory, and the bytes never move as
    // they arrive (readers keep pointers into them).
    static RefCountedBuffer* createWithRoom(size_t capacity, TXgc::GC* collector);
    // Makes the room's first `end` bytes writable, committing pages a step
    // ahead so that small chunks seldom ask the system; false past the
    // room or when the system refuses the pages.
    bool makeWritable(size_t end);

    void retain() { refCount++; }
    // Drops one reference; the last one frees the buffer. Null is allowed.
    static void release(RefCountedBuffer* buffer);

    const uint8_t* data;
    // Valid bytes; every read is bounded by it. A negative length holds
    // nothing readable.
    int32_t length;
    int32_t refCount;
    uint8_t owned;
    TXgc::GC* collector;
    // Owned data that is a mapping of this many bytes (0: from systemMalloc).
    size_t mappedSize;
    // Bytes from data that may be written (the room's, or its committed
    // pages').
    size_t writable;

private:
    RefCountedBuffer() = default;
    ~RefCountedBuffer();
};
