// GCHeap lifecycle, listener and collector registry, accessors, logging and
// the profiling hooks.
#include "memory/GCHeap.h"

#include <inttypes.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "memory/HeapEntryFrame.h"
#include "memory/MemoryProfilerHooks.h"

namespace TXgc {
namespace {

// The heap lives in static storage so that it never depends on an allocator.
alignas(GCHeap) unsigned char g_heapStorage[sizeof(GCHeap)];
std::atomic<GCHeap*> g_gcHeap{nullptr};
vmpi_spin_lock_t g_entryLock;
bool g_entryLockReady = false;

[[noreturn]] void fatal(const char* text) {
    fputs(text, stderr);
    std::abort();
}

}  // namespace

// ---- Lifecycle -------------------------------------------------------------

void GCHeap::initEntryLock() {
    if (g_entryLockReady)
        return;
    g_entryLockReady = true;
    g_entryLock.word.store(0);
}

void GCHeap::resetEntryLock() {
    g_entryLock.word.store(0);
    g_entryLockReady = false;
}

vmpi_spin_lock_t* GCHeap::entryLock() {
    return &g_entryLock;
}

GCHeap* GCHeap::instance() {
    return g_gcHeap.load();
}

void GCHeap::init(const PageHeapSettings& settings) {
    if (g_gcHeap.load() != nullptr)
        fatal("error: the page heap exists already\n");
    GCHeap* heap = new (g_heapStorage) GCHeap(settings);
    g_gcHeap.store(heap);
    heap->start();
}

GCHeap::GCHeap(const PageHeapSettings& settings) : m_settings(settings) {
    for (PageBlock& list : m_freeLists) {
        list = PageBlock{};
        list.prevFree = list.nextFree = &list;
        // Sentinels look like committed dirty runs so that no merge ever
        // mistakes one for a neighbour worth joining.
        list.committed = true;
        list.dirty = true;
    }
    if (!vmpiCreateThreadKey(&m_frameKey))
        fatal("error: cannot create the heap's thread key\n");
}

GCHeap::~GCHeap() = default;

void GCHeap::start() {
    lock();
    if (m_settings.initialSize != 0 && !expandHeap(m_settings.initialSize))
        abortLocked();
    unlock();
    new (m_fixedStorage) FixedAllocHeap(this);
    m_fixedConstructed = true;
}

size_t GCHeap::destroy() {
    vmpiSpinLockAcquire(&g_entryLock);
    GCHeap* heap = g_gcHeap.load();
    const size_t leaked = heap != nullptr ? heap->destroyInstance() : 0;
    vmpiSpinLockRelease(&g_entryLock);
    return leaked;
}

size_t GCHeap::destroyInstance() {
    m_gcs.clear();
    m_listeners.clear();
    size_t leaked = 0;
    if (m_fixedConstructed) {
        FixedAllocHeap* fixed = fixedAllocHeapPtr();
        leaked = fixed->bytesInUse();
        fixed->~FixedAllocHeap();
        m_fixedConstructed = false;
    }
    lock();
    if (m_status.load() != memoryStatusAbort && m_settings.verbose &&
        m_allocatedPages != m_tablePages + m_recordPages) {
        for (PageRegion* r = m_regions; r != nullptr; r = r->next) {
            if (r->isDirect()) {
                log("Block 0x%" PRIxPTR " not freed\n", reinterpret_cast<uintptr_t>(r->baseAddr));
                continue;
            }
            for (size_t i = size_t(r->firstBlockIndex), end = i + r->describedPages(); i < end;
                 i += m_blocks[i].pages) {
                const PageBlock& b = m_blocks[i];
                if (b.isFree() || b.baseAddr == reinterpret_cast<char*>(m_blocks))
                    continue;
                bool recordPage = false;
                for (char* page = m_recordPageList; page != nullptr; page = *reinterpret_cast<char**>(page))
                    recordPage = recordPage || page == b.baseAddr;
                if (!recordPage)
                    log("Block 0x%" PRIxPTR " not freed\n", reinterpret_cast<uintptr_t>(b.baseAddr));
            }
        }
    }
    releaseKeptRegions();
    releaseAllRegions();
    unlock();
    g_gcHeap.store(nullptr);
    if (HeapEntryFrame* frame = currentFrame())
        frame->m_heap = nullptr;
    vmpiDeleteThreadKey(m_frameKey);
    this->~GCHeap();
    return leaked;
}

void GCHeap::releaseAllRegions() {
    // The region records and the block table live inside the regions, so
    // note every extent before the first one goes.
    struct Extent {
        char* base;
        size_t bytes;
    };
    size_t count = 0;
    for (PageRegion* r = m_regions; r != nullptr; r = r->next)
        ++count;
    auto* extents = static_cast<Extent*>(vmpiMalloc(count * sizeof(Extent)));
    if (extents == nullptr)
        return;  // the address space goes with the process
    size_t n = 0;
    for (PageRegion* r = m_regions; r != nullptr; r = r->next)
        extents[n++] = Extent{r->baseAddr, size_t(r->reserveTop - r->baseAddr)};
    m_regions = nullptr;
    m_blocks = nullptr;
    m_blocksLen = 0;
    for (size_t i = 0; i < n; ++i)
        releaseRegionMemory(extents[i].base, extents[i].bytes);
    vmpiFree(extents);
}

FixedAllocHeap* GCHeap::fixedAllocHeapPtr() {
    return std::launder(reinterpret_cast<FixedAllocHeap*>(m_fixedStorage));
}

FixedAllocHeap& GCHeap::fixedAllocHeap() {
    return *fixedAllocHeapPtr();
}

HeapEntryFrame* GCHeap::currentFrame() const {
    return static_cast<HeapEntryFrame*>(vmpiGetThreadLocal(m_frameKey));
}

// ---- Listeners and collectors ---------------------------------------------

void GCHeap::addMemoryStatusListener(MemoryStatusListener* listener) {
    lock();
    const SafeListBase::AddResult result = m_listeners.add(listener);
    if (result != SafeListBase::AddResult::ok)
        abortForListAdd(result);
    unlock();
}

void GCHeap::removeMemoryStatusListener(MemoryStatusListener* listener) {
    lock();
    m_listeners.remove(listener);
    unlock();
}

void GCHeap::addGC(GC* gc) {
    lock();
    const SafeListBase::AddResult result = m_gcs.add(gc);
    if (result != SafeListBase::AddResult::ok)
        abortForListAdd(result);
    unlock();
}

void GCHeap::removeGC(GC* gc) {
    lock();
    m_gcs.remove(gc);
    unlock();
    HeapEntryFrame* frame = currentFrame();
    if (frame != nullptr && frame->currentGC() == gc)
        frame->setCurrentGC(nullptr);
}

// ---- Accounting ------------------------------------------------------------

PageHeapSettings& GCHeap::settings() {
    return m_settings;
}

MemoryStatus GCHeap::status() const {
    return m_status.load();
}

size_t GCHeap::committedPages() const {
    lock();
    const size_t pages = committedPagesLocked();
    unlock();
    return pages;
}

size_t GCHeap::heapPages() const {
    lock();
    const size_t pages = heapPagesLocked();
    unlock();
    return pages;
}

size_t GCHeap::usedPages() const {
    lock();
    const size_t pages = usedPagesLocked();
    unlock();
    return pages;
}

size_t GCHeap::allocatedPages() const {
    lock();
    const size_t pages = m_allocatedPages;
    unlock();
    return pages;
}

size_t GCHeap::peakCommittedBytes() const {
    lock();
    const size_t bytes = m_peakCommittedBytes;
    unlock();
    return bytes;
}

size_t GCHeap::externalBytes() const {
    lock();
    const size_t bytes = m_externalBytes;
    unlock();
    return bytes;
}

bool GCHeap::hardLimitExceeded(size_t extraPages) const {
    const size_t heap = heapPagesLocked();
    const size_t limit = m_settings.heapLimit;
    return heap > limit || extraPages > limit - heap;
}

bool GCHeap::softLimitExceeded(size_t extraPages) const {
    const size_t limit = m_settings.heapSoftLimit;
    if (limit == 0)
        return false;
    const size_t heap = heapPagesLocked();
    return heap > limit || extraPages > limit - heap;
}

void GCHeap::notePeak() {
    const size_t bytes = committedPagesLocked() << kPageShift;
    if (bytes > m_peakCommittedBytes)
        m_peakCommittedBytes = bytes;
}

// ---- Diagnostics -----------------------------------------------------------

void GCHeap::log(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    vmpiLog(text);
}

// ---- Profiling hooks -------------------------------------------------------

void GCHeap::setProfilingEnabled(bool on) {
    m_profiling.store(on, std::memory_order_relaxed);
}

void GCHeap::profileAllocation(const void* address, size_t size) {
    MemoryProfilerHooks::recordAllocation(address, size);
}

void GCHeap::profileDeallocation(const void* address, size_t size) {
    MemoryProfilerHooks::recordDeallocation(address, size);
}

void GCHeap::profileFreeFill(const void* address, size_t size, int /*fillByte*/) {
    // The profiler hears the fill as a deallocation; the byte is not its concern.
    MemoryProfilerHooks::recordDeallocation(address, size);
}

}  // namespace TXgc
