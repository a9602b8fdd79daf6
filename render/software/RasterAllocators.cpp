#include "render/software/RasterAllocators.h"

#include <cstdlib>
#include <new>

#include "render/software/RActiveEdge.h"
#include "render/software/RRun.h"

namespace {

constexpr size_t kRunsPerBlock = 496;
constexpr size_t kActiveEdgesPerBlock = 1170;
constexpr size_t kInitialBlockSlots = 1024;

}  // namespace

BlockAllocator::BlockAllocator(size_t itemSize, size_t itemsPerBlock)
    : m_itemSize((itemSize + 15) & ~size_t(15)), m_itemsPerBlock(itemsPerBlock), m_block(-1) {
    m_blocks.reserve(kInitialBlockSlots);
}

BlockAllocator::~BlockAllocator() {
    for (char* block : m_blocks) {
        std::free(block);
    }
}

void BlockAllocator::enterBlock(int block) {
    m_block = block;
    m_next = m_end = nullptr;
    if (block >= 0) {
        m_next = m_blocks[size_t(block)];
        m_end = m_next + m_itemSize * m_itemsPerBlock;
    }
}

bool BlockAllocator::grow() {
    size_t next = size_t(m_block + 1);
    if (next == m_blocks.size()) {
        char* block = static_cast<char*>(std::aligned_alloc(16, m_itemSize * m_itemsPerBlock));
        if (!block) {
            return false;
        }
        try {
            m_blocks.push_back(block);
        } catch (const std::bad_alloc&) {
            std::free(block);
            return false;
        }
    }
    enterBlock(int(next));
    return true;
}

void* BlockAllocator::allocInNextBlock() {
    if (!grow()) {
        return nullptr;
    }
    void* item = m_next;
    m_next += m_itemSize;
    return item;
}

void BlockAllocator::rewind() {
    enterBlock(m_blocks.empty() ? -1 : 0);
}

void BlockAllocator::reset() {
    for (size_t i = 1; i < m_blocks.size(); i++) {
        std::free(m_blocks[i]);
    }
    if (m_blocks.size() > 1) {
        m_blocks.erase(m_blocks.begin() + 1, m_blocks.end());
    }
    rewind();
}

TempAlloc::TempAlloc() {
    m_chunks.reserve(kInitialBlockSlots);
}

TempAlloc::~TempAlloc() {
    for (Chunk& chunk : m_chunks) {
        std::free(chunk.memory);
    }
}

void* TempAlloc::allocInNextChunk(size_t size) {
    // The next chunk when it is big enough, else a new one after the last.
    size_t next = m_chunks.empty() ? 0 : m_current + 1;
    if (next < m_chunks.size() && m_chunks[next].size >= size) {
        enterChunk(next, size);
        return m_chunks[next].memory;
    }
    size_t chunkSize = size > kChunkSize ? size : kChunkSize;
    char* memory = static_cast<char*>(std::aligned_alloc(16, chunkSize));
    if (!memory) {
        return nullptr;
    }
    try {
        m_chunks.push_back({memory, chunkSize});
    } catch (const std::bad_alloc&) {
        std::free(memory);
        return nullptr;
    }
    enterChunk(m_chunks.size() - 1, size);
    return memory;
}

void TempAlloc::reset() {
    for (size_t i = 1; i < m_chunks.size(); i++) {
        std::free(m_chunks[i].memory);
    }
    if (m_chunks.size() > 1) {
        m_chunks.erase(m_chunks.begin() + 1, m_chunks.end());
    }
    enterChunk(0, 0);
}

RasterizerAllocators::RasterizerAllocators(int runAA)
    : aa(runAA), runs(sizeof(RRun), kRunsPerBlock), activeEdges(sizeof(RActiveEdge), kActiveEdgesPerBlock) {}

ThreadAllocatorTable::ThreadAllocatorTable() : m_slots{} {}

ThreadAllocatorTable::~ThreadAllocatorTable() {
    for (RasterizerAllocators* slot : m_slots) {
        delete slot;
    }
}

RasterizerAllocators* ThreadAllocatorTable::forSlot(int slot, int aa) {
    if (slot < 0 || slot >= kSlots) {
        return nullptr;
    }
    RasterizerAllocators*& allocators = m_slots[slot];
    if (allocators && allocators->aa != aa) {
        // The allocators follow the factor they were made for.
        delete allocators;
        allocators = nullptr;
    }
    if (!allocators) {
        allocators = new (std::nothrow) RasterizerAllocators(aa);
    }
    return allocators;
}
