// Objects above the largest size class: each is a run of whole heap pages
// starting with a GCLargeObjectHeader.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCBlocks.h"

namespace TXgc {

class GC;

class GCLargeObjectAllocator final : public GCAllocatorBase {
public:
    // Sizes at or above these take the too-large abort: their page count or
    // usable size would not fit the 32-bit fields.
    static constexpr size_t kTooLargeRequest = 4294967289u;
    static constexpr size_t kTooLargeRounded = 4294963168u;

    GCLargeObjectAllocator() = default;
    // Releases every live large object (without finalizing).
    ~GCLargeObjectAllocator() override;

    void init(GC* gc) { m_gc = gc; }

    static size_t pagesFor(size_t roundedSize) {
        return (roundedSize + kLargeObjectHeaderSize + kPageSize - 1) / kPageSize;
    }
    // `size` is already checked and rounded up to a multiple of 8.
    void* alloc(size_t size, int flags);
    void free(void* item) override;

    // ---- Sweeping ----
    void beginSweep() { m_sweepStarted = false; }
    // Unlinks dead objects (running their destructors) onto `dead`, clears
    // the marks of live ones.
    void finalizePass(GCLargeObjectHeader*& dead);
    // Returns the pages of one object unlinked by finalizePass.
    void releaseDead(GCLargeObjectHeader* header);
    // Makes every marked object white again (an abandoned collection).
    void clearMarks();
    // Returns every object's pages, live or not.
    void releaseAll();

    size_t bytesInUse() const { return m_bytesInUse; }
    GCLargeObjectHeader* firstObject() const { return m_objects; }
    static void* objectOf(GCLargeObjectHeader* header) {
        return reinterpret_cast<char*>(header) + kLargeObjectHeaderSize;
    }
    static GCLargeObjectHeader* headerOf(const void* object) {
        return reinterpret_cast<GCLargeObjectHeader*>(uintptr_t(object) - kLargeObjectHeaderSize);
    }

private:
    void unlink(GCLargeObjectHeader* header);
    void releasePages(GCLargeObjectHeader* header);

    GC* m_gc = nullptr;
    GCLargeObjectHeader* m_objects = nullptr;
    GCLargeObjectHeader* m_unswept = nullptr;  // not yet reached by the running finalize pass
    size_t m_bytesInUse = 0;
    // Set once this sweep's pass over the large objects has begun: objects
    // allocated after that are white, not black.
    bool m_sweepStarted = false;
};

}  // namespace TXgc
