// Shared fixture of the page-heap tests: every test starts without a heap and
// leaves none behind, with the log captured and the environment limits unset.
#pragma once

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"
#include "memory/VMPI.h"

namespace TXgc::testing {

inline std::mutex& logMutex() {
    static std::mutex m;
    return m;
}

inline std::string& logText() {
    static std::string text;
    return text;
}

inline void captureLog(const char* text) {
    std::lock_guard<std::mutex> hold(logMutex());
    logText() += text;
}

inline std::string capturedLog() {
    std::lock_guard<std::mutex> hold(logMutex());
    return logText();
}

inline bool isMapped(const void* address) {
    unsigned char vec = 0;
    void* page =
        reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(address) & ~uintptr_t(vmpiPageSize() - 1));
    return mincore(page, vmpiPageSize(), &vec) == 0;
}

inline char* pageAt(const void* base, size_t page) {
    return static_cast<char*>(const_cast<void*>(base)) + page * kPageSize;
}

inline size_t pagesBetween(const void* from, const void* to) {
    return size_t(static_cast<const char*>(to) - static_cast<const char*>(from)) / kPageSize;
}

class HeapTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("TXGC_HEAP_LIMIT");
        unsetenv("TXGC_HEAP_SOFT_LIMIT");
        GCHeap::initEntryLock();
        {
            std::lock_guard<std::mutex> hold(logMutex());
            logText().clear();
        }
        vmpiSetLogHook(&captureLog);
    }

    void TearDown() override {
        if (GCHeap::instance() != nullptr)
            GCHeap::destroy();
        GCHeap::setDecommitForTesting(nullptr);
        vmpiSetLogHook(nullptr);
    }

    static PageHeapSettings settingsWithInitialSize(uint32_t pages) {
        PageHeapSettings settings;
        settings.initialSize = pages;
        return settings;
    }

    GCHeap& start(const PageHeapSettings& settings) {
        GCHeap::init(settings);
        return *GCHeap::instance();
    }

    GCHeap& start(uint32_t initialPages) { return start(settingsWithInitialSize(initialPages)); }

    static size_t freePages(GCHeap& heap) { return heap.committedPages() - heap.allocatedPages(); }
};

#define EXPECT_HEAP_CONSISTENT(heap) EXPECT_STREQ((heap).checkInvariants(), nullptr)
#define ASSERT_HEAP_CONSISTENT(heap) ASSERT_STREQ((heap).checkInvariants(), nullptr)

}  // namespace TXgc::testing
