// The incremental write barriers. Marking runs in slices while the program
// keeps storing pointers; a black (already scanned) object that receives a
// pointer is queued to be scanned again, so no reachable object is missed.
#include <algorithm>
#include <cstring>

#include "memory/GC.h"

namespace TXgc {

void GC::queueForRescan(const void* container) {
    uint8_t* bits = bitsOf(container);
    // The sweep decides on marks that are final: a container stays black.
    if (m_sweeping)
        return;
    setColour(bits, kGrey);
    const uintptr_t word = uintptr_t(container);
    if (m_barrierStack.push(word) || m_markStack.push(word))
        return;
    // Dropped: overflow recovery finds it again from whatever references it.
    setColour(bits, kWhite);
    noteUnmarked(container);
    m_markStackOverflow = true;
}

void GCBase::queueIfBlack(const void* container) {
    if (colourOf(container) == kBlack)
        static_cast<GC*>(this)->queueForRescan(container);
}

void GCBase::writeBarrierFindContainer(void* slot, const void* value) {
    // The collector comes from the value, so storing null needs no barrier.
    if (value != nullptr) {
        GC* gc = gcOf(value);
        if (gc->m_marking)
            gc->regreyContainerOf(slot);
    }
    std::memcpy(slot, &value, sizeof value);
}

void GCBase::regreyContainerOf(const void* address) {
    GC* const gc = static_cast<GC*>(this);
    const void* container = gc->findObjectStart(address);
    if (container != nullptr && colourOf(container) == kBlack)
        gc->queueForRescan(container);
}

// Only objects scanned in pieces can miss a word that moves from a part not
// yet scanned into one already scanned.
void GC::regreyForMove(const void* container) {
    if (m_marking && colourOf(container) == kBlack && containsPointers(container) &&
        itemSize(container) > kScanChunk)
        queueForRescan(container);
}

void GCBase::movePointers(void* container, size_t destinationOffset, size_t sourceOffset, size_t count,
                          bool zeroVacated) {
    static_cast<GC*>(this)->regreyForMove(container);
    char* base = static_cast<char*>(container);
    const size_t bytes = count * sizeof(void*);
    std::memmove(base + destinationOffset, base + sourceOffset, bytes);
    if (!zeroVacated || destinationOffset == sourceOffset)
        return;
    // The source words the destination did not cover.
    size_t begin = sourceOffset;
    size_t end = sourceOffset + bytes;
    if (destinationOffset > sourceOffset) {
        end = std::min(end, destinationOffset);
    } else {
        begin = std::max(begin, destinationOffset + bytes);
    }
    if (begin < end)
        std::memset(base + begin, 0, end - begin);
}

void GCBase::reversePointers(void* container, size_t offset, size_t count) {
    static_cast<GC*>(this)->regreyForMove(container);
    auto* words = reinterpret_cast<uintptr_t*>(static_cast<char*>(container) + offset);
    std::reverse(words, words + count);
}

}  // namespace TXgc
