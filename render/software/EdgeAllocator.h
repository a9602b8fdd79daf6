// EdgeAllocator: the player's allocator of edge records. Shapes keep their
// edges between frames and give them back as whole chains, so records are
// recycled through a free list over blocks that live as long as the
// allocator.
#pragma once

#include <cstddef>
#include <vector>

struct REdge;

class EdgeAllocator {
public:
    static constexpr size_t kEdgesPerBlock = 1024;

    EdgeAllocator() = default;
    ~EdgeAllocator();
    EdgeAllocator(const EdgeAllocator&) = delete;
    EdgeAllocator& operator=(const EdgeAllocator&) = delete;

    // A cleared record, or null when memory runs out.
    REdge* allocate();
    // Takes back a chain linked through `next`.
    void freeChain(REdge* first);

    // Records handed out and not yet given back.
    size_t liveCount() const { return m_live; }

private:
    union Slot;

    bool grow();

    std::vector<Slot*> m_blocks;
    Slot* m_free = nullptr;
    size_t m_live = 0;
};
