#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include "memory/VMPI.h"

namespace {

size_t querySystemPageSize() {
    const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? size_t(size) : 4096;
}

// Cached once before anything else runs.
const size_t g_pageSize = querySystemPageSize();

}  // namespace

size_t vmpiPageSize() {
    return g_pageSize;
}

void* vmpiMalloc(size_t size) {
    return malloc(size);
}

void vmpiFree(void* ptr) {
    free(ptr);
}

void* vmpiAllocPageAligned(size_t size) {
    void* ptr = nullptr;
    if (posix_memalign(&ptr, vmpiPageSize(), size) != 0)
        return nullptr;
    return ptr;
}

void vmpiFreePageAligned(void* ptr) {
    free(ptr);
}

void* vmpiReserveRegion(void* hint, size_t size) {
    void* addr = mmap(hint, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (addr == MAP_FAILED)
        return nullptr;
    if (hint != nullptr && addr != hint) {
        munmap(addr, size);
        return nullptr;
    }
    return addr;
}

bool vmpiCommitRegion(void* address, size_t size) {
    void* addr = mmap(address, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    return addr == address;
}

bool vmpiDecommitRegion(void* address, size_t size) {
    // Mapping fresh inaccessible pages over the range drops its contents and
    // keeps the addresses reserved.
    void* addr =
        mmap(address, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE, -1, 0);
    return addr == address;
}

bool vmpiReleaseRegion(void* address, size_t size) {
    return munmap(address, size) == 0;
}

size_t vmpiPrivateBytes() {
    FILE* f = fopen("/proc/self/smaps_rollup", "r");
    if (f == nullptr)
        return 0;
    char line[256];
    size_t kib = 0;
    while (fgets(line, sizeof line, f) != nullptr) {
        unsigned long value = 0;
        if (sscanf(line, "Private_Clean: %lu kB", &value) == 1 ||
            sscanf(line, "Private_Dirty: %lu kB", &value) == 1)
            kib += value;
    }
    fclose(f);
    return kib * 1024 / vmpiPageSize();
}

uintptr_t vmpiThreadStackBase() {
    pthread_attr_t attr;
    void* stackAddr = nullptr;
    size_t stackSize = 0;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
        return 0;
    pthread_attr_getstack(&attr, &stackAddr, &stackSize);
    pthread_attr_destroy(&attr);
    return uintptr_t(stackAddr) + stackSize;
}
