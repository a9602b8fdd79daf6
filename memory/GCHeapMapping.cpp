// The heap's calls to the platform for address space, each counted: the
// counts tell a steady workload that keeps mapping memory from one that has
// found its size.
#include "memory/GCHeap.h"

namespace TXgc {
namespace {

GCHeap::DecommitFn g_decommitForTesting = nullptr;

}  // namespace

void GCHeap::setDecommitForTesting(DecommitFn fn) {
    g_decommitForTesting = fn;
}

GCHeap::MappingCalls GCHeap::mappingCalls() const {
    lock();
    const MappingCalls calls = m_mappingCalls;
    unlock();
    return calls;
}

char* GCHeap::reserveRange(void* hint, size_t bytes) {
    ++m_mappingCalls.reserves;
    return static_cast<char*>(vmpiReserveRegion(hint, bytes));
}

bool GCHeap::commitRange(char* base, size_t pages) {
    ++m_mappingCalls.commits;
    return vmpiCommitRegion(base, pages << kPageShift);
}

bool GCHeap::decommitRange(char* base, size_t bytes) {
    ++m_mappingCalls.decommits;
    return g_decommitForTesting != nullptr ? g_decommitForTesting(base, bytes)
                                           : vmpiDecommitRegion(base, bytes);
}

void GCHeap::releaseRange(char* base, size_t bytes) {
    ++m_mappingCalls.releases;
    vmpiReleaseRegion(base, bytes);
}

}  // namespace TXgc
