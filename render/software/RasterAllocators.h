// The block allocators of one paint thread: runs of coverage and the stacks
// they point at (one pixel row at a time, or one paint for the stacks met
// again and again), active edges, and scratch memory for per-thread fill
// views.
// Items are never freed one by one; a reset frees every block but the first
// and starts over, so each frame reuses the same memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Fixed-size items in blocks of a fixed count. Memory is not cleared.
class BlockAllocator {
public:
    BlockAllocator(size_t itemSize, size_t itemsPerBlock);
    ~BlockAllocator();
    BlockAllocator(const BlockAllocator&) = delete;
    BlockAllocator& operator=(const BlockAllocator&) = delete;

    // Null when a new block cannot be had; the state is then unchanged.
    // Inline while the block lasts: runs are split for most spans.
    void* alloc() {
        if (m_next == m_end) {
            return allocInNextBlock();
        }
        void* item = m_next;
        m_next += m_itemSize;
        return item;
    }
    // Back to the start of the first block, keeping every block.
    void rewind();
    // Frees every block but the first and starts over at it.
    void reset();

    size_t itemSize() const { return m_itemSize; }
    size_t blockCount() const { return m_blocks.size(); }

private:
    void* allocInNextBlock();
    bool grow();
    void enterBlock(int block);

    size_t m_itemSize;
    size_t m_itemsPerBlock;
    int m_block;  // current block, −1 before the first
    char* m_next = nullptr;  // the current block's first free item
    char* m_end = nullptr;   // ... and its end
    std::vector<char*> m_blocks;
};

// Bump allocation in 64 KiB chunks; a larger request gets a chunk of its own.
class TempAlloc {
public:
    static constexpr size_t kChunkSize = 65536;

    TempAlloc();
    ~TempAlloc();
    TempAlloc(const TempAlloc&) = delete;
    TempAlloc& operator=(const TempAlloc&) = delete;

    // 16-byte aligned; null when memory runs out. Inline while the chunk
    // lasts: stacks are written for most spans.
    void* alloc(size_t size) {
        size = (size + 15) & ~size_t(15);
        if (!m_cursor || size > size_t(m_limit - m_cursor)) {
            return allocInNextChunk(size);
        }
        void* result = m_cursor;
        m_cursor += size;
        return result;
    }
    // Frees every chunk but the first and starts over at it.
    void reset();
    // Back to the start of the first chunk, keeping every chunk.
    void rewind() { enterChunk(0, 0); }

private:
    struct Chunk {
        char* memory;
        size_t size;
    };
    void* allocInNextChunk(size_t size);
    // Makes the chunk the one filled, with `used` bytes taken (none without chunks).
    void enterChunk(size_t chunk, size_t used) {
        m_current = chunk;
        m_cursor = m_limit = nullptr;
        if (chunk < m_chunks.size()) {
            m_cursor = m_chunks[chunk].memory + used;
            m_limit = m_chunks[chunk].memory + m_chunks[chunk].size;
        }
    }

    std::vector<Chunk> m_chunks;
    size_t m_current = 0;        // chunk being filled
    char* m_cursor = nullptr;    // its first free byte
    char* m_limit = nullptr;     // ... and its end
};

// One thread slot's allocators.
struct RasterizerAllocators {
    explicit RasterizerAllocators(int aa);

    int aa;
    BlockAllocator runs;
    TempAlloc stacks;
    TempAlloc passStacks;  // the stacks the stack colour cache keeps for a whole paint
    BlockAllocator activeEdges;
    TempAlloc temp;
};

// The allocators of every thread slot: 0 for the main rasterizer, i + 1 for
// worker i. Slots are made and rebuilt on the main thread only, before the
// workers of a paint pass start.
class ThreadAllocatorTable {
public:
    static constexpr int kSlots = 16;

    ThreadAllocatorTable();
    ~ThreadAllocatorTable();

    // Made on first use; the run allocator is rebuilt when the slot's
    // anti-aliasing factor changes. Null when memory runs out.
    RasterizerAllocators* forSlot(int slot, int aa);

private:
    RasterizerAllocators* m_slots[kSlots];
};
