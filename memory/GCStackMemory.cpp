#include "memory/GCStackMemory.h"

#include <algorithm>

#include "memory/GC.h"
#include "memory/GCHeap.h"
#include "memory/GCRoot.h"
#include "memory/SystemMalloc.h"

namespace TXgc {

// The root over a stack-memory segment (its used part) or over the stack of a
// thread that released the collector. Dynamic-size: the collector asks for
// the length at the final scan, when the contents are current.
class GCStackRangeRoot : public GCRoot {
public:
    GCStackRangeRoot(GCStackMemory* memory, const GCStackMemory::Segment* segment)
        : GCRoot(memory->m_gc, segment->start, DynamicSizeRoot{}), m_memory(memory), m_segment(segment) {}
    GCStackRangeRoot(GCStackMemory* memory, const void* start, size_t length)
        : GCRoot(memory->m_gc, start, DynamicSizeRoot{}), m_memory(memory), m_length(length) {}

    size_t size() const override {
        return m_segment != nullptr ? m_memory->usedBytesOf(m_segment) : m_length;
    }

private:
    friend class GCStackMemory;
    GCStackMemory* m_memory;
    const GCStackMemory::Segment* m_segment = nullptr;
    size_t m_length = 0;
    GCStackRangeRoot* m_nextRange = nullptr;
    GCStackRangeRoot* m_prevRange = nullptr;
};

namespace {

// Each segment's memory starts with a word naming its root.
constexpr size_t kRootWord = sizeof(GCStackRangeRoot*);

GCStackRangeRoot*& rootWordOf(char* segmentStart) {
    return *reinterpret_cast<GCStackRangeRoot**>(segmentStart - kRootWord);
}

}  // namespace

GCStackMemory::GCStackMemory(GC* gc) : m_gc(gc) {
    pushSegment(kSegmentSize);
}

GCStackMemory::~GCStackMemory() {
    releaseAll();
    while (m_ranges != nullptr)
        removeReleasedStack(m_ranges);
}

void* GCStackMemory::push(size_t size, GCAllocaCookie& cookie) {
    cookie.gc = m_gc;
    cookie.top = m_top;
    constexpr size_t kTooLarge = 4294967289u;  // rounding would pass 32 bits
    if (size >= kTooLarge)
        m_gc->heap()->abortObjectTooLarge();
    const size_t rounded = (size + 7) & ~size_t(7);
    if (uintptr_t(m_top) + rounded < uintptr_t(m_top))
        m_gc->heap()->abortObjectTooLarge();
    if (m_current == nullptr || rounded > size_t(m_current->limit - m_top)) {
        pushSegment(std::max(rounded, kSegmentSize));
    }
    void* memory = m_top;
    m_top += rounded;
    return memory;
}

void GCStackMemory::pop(void* top) {
    char* const address = static_cast<char*>(top);
    while (m_current != nullptr && (address < m_current->start || address > m_current->limit)) {
        if (m_current->older == nullptr) {
            m_gc->heap()->abortInconsistentState("stack memory popped to an address it never handed out");
        }
        popSegment();
    }
    m_top = address;
}

void GCStackMemory::releaseAll() {
    while (m_current != nullptr)
        popSegment();
}

void GCStackMemory::pushSegment(size_t size) {
    // Everything that can fail or signal memory pressure comes first, while
    // the chain is still consistent.
    Segment* segment = static_cast<Segment*>(systemMalloc(sizeof(Segment)));
    char* memory = static_cast<char*>(systemMalloc(size + kRootWord, kSystemMallocZero));
    segment->start = memory + kRootWord;
    segment->limit = segment->start + size;
    segment->savedTop = segment->start;
    segment->older = m_current;
    GCStackRangeRoot* root = new GCStackRangeRoot(this, segment);
    rootWordOf(segment->start) = root;
    linkRange(root);
    if (m_current != nullptr)
        m_current->savedTop = m_top;
    m_current = segment;
    m_top = segment->start;
}

void GCStackMemory::popSegment() {
    Segment* segment = m_current;
    GCStackRangeRoot* root = rootWordOf(segment->start);
    unlinkRange(root);
    delete root;
    m_current = segment->older;
    m_top = m_current != nullptr ? m_current->savedTop : nullptr;
    systemFree(segment->start - kRootWord);
    systemFree(segment);
}

size_t GCStackMemory::usedBytesOf(const Segment* segment) const {
    const char* top = segment == m_current ? m_top : segment->savedTop;
    return size_t(top - segment->start);
}

void GCStackMemory::forEachPinningRange(RangeVisitor visit, void* arg) const {
    for (GCStackRangeRoot* root = m_ranges; root != nullptr; root = root->m_nextRange) {
        visit(root->start(), root->size(), arg);
    }
}

GCStackRangeRoot* GCStackMemory::addReleasedStack(const void* start, size_t length) {
    GCStackRangeRoot* root = new GCStackRangeRoot(this, start, length);
    linkRange(root);
    return root;
}

void GCStackMemory::removeReleasedStack(GCStackRangeRoot* root) {
    unlinkRange(root);
    delete root;
}

void GCStackMemory::linkRange(GCStackRangeRoot* root) {
    root->m_nextRange = m_ranges;
    if (m_ranges != nullptr)
        m_ranges->m_prevRange = root;
    m_ranges = root;
}

void GCStackMemory::unlinkRange(GCStackRangeRoot* root) {
    if (root->m_prevRange != nullptr) {
        root->m_prevRange->m_nextRange = root->m_nextRange;
    } else {
        m_ranges = root->m_nextRange;
    }
    if (root->m_nextRange != nullptr)
        root->m_nextRange->m_prevRange = root->m_prevRange;
    root->m_nextRange = root->m_prevRange = nullptr;
}

size_t GCStackMemory::segmentCount() const {
    size_t count = 0;
    for (const Segment* segment = m_current; segment != nullptr; segment = segment->older)
        count++;
    return count;
}

size_t GCStackMemory::currentSegmentSize() const {
    return m_current != nullptr ? size_t(m_current->limit - m_current->start) : 0;
}

size_t GCStackMemory::currentSegmentUsed() const {
    return m_current != nullptr ? usedBytesOf(m_current) : 0;
}

// ---- Scoped use ----

GCAllocaScope::GCAllocaScope(GC* gc, size_t size) : m_memory(gc->allocaPush(size, m_cookie)) {}

GCAllocaScope::~GCAllocaScope() {
    m_cookie.gc->allocaPop(m_cookie.top);
}

}  // namespace TXgc
