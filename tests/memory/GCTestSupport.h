// Shared scaffolding for collector tests: a fresh page heap per test, and a
// collector created inside a heap entry frame and entered through a guard,
// the way every engine entry point uses one.
//
// Tests may run with TXGC_STRESS=1, where every allocation first runs a full
// collection that scans the stack. Keep what a test needs reachable (locals,
// TestRoot slots, or fields of live collected objects), and check that
// something died only after collect(false), which ignores the stack.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "memory/CollectorSettings.h"
#include "memory/GCBase.h"
#include "memory/GCHeap.h"
#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "memory/GCRoot.h"
#include "memory/PageHeapSettings.h"
#include "memory/RCObject.h"

namespace TXgc::testing {

inline PageHeapSettings testHeapSettings() {
    PageHeapSettings settings;
    settings.initialSize = 256;
    return settings;
}

// Runs body(gc) inside an entry frame with a new collector, entered through a
// guard; the collector is destroyed afterwards (outside the guard, as its
// owner would). Returns false when the work was aborted (out of memory):
// then the collector is abandoned with the heap, as after a real abort.
// The collector's life is out of line (GCTestSupport.cpp), so that a test
// which only allocates and stores does not compile the collector's class.
bool runWithGCBody(const CollectorSettings& settings, void (*body)(void* context, GC& gc), void* context);

template <class Body>
bool runWithGC(const CollectorSettings& settings, Body&& body) {
    using BodyType = std::remove_reference_t<Body>;
    return runWithGCBody(
        settings, [](void* context, GC& gc) { (*static_cast<BodyType*>(context))(gc); },
        const_cast<void*>(static_cast<const void*>(std::addressof(body))));
}

template <class Body>
bool runWithGC(Body&& body) {
    return runWithGC(CollectorSettings(), body);
}

// A fresh page heap for every test.
class GCTest : public ::testing::Test {
protected:
    void SetUp() override {
        GCHeap::initEntryLock();
        GCHeap::init(testHeapSettings());
    }
    void TearDown() override {
        if (GCHeap::instance() != nullptr)
            GCHeap::destroy();
    }
};

// A root with a fixed number of pointer slots, for keeping test objects
// reachable without relying on the stack.
template <size_t N>
class TestRoot : public GCRoot {
public:
    // The range is set once the slots exist.
    explicit TestRoot(GC* gc) : GCRoot(gc, nullptr, 0) { setRange(slots, sizeof slots); }
    void* slots[N] = {};
};

// A finalized object that counts its destructions.
class Finalized : public GCObject {
public:
    static inline int destroyed = 0;
    ~Finalized() override { destroyed++; }
};

// An exactly traced, finalized node with two collected links, counting its
// destructions.
class Node : public GCObject {
public:
    static constexpr int kFlags = gcFlagHasPointers | gcFlagFinalize | gcFlagExactTrace | gcFlagZero;
    static inline int destroyed = 0;

    static Node* make(GC& gc, int id = 0) { return new (&gc, kFlags) Node(id); }
    explicit Node(int id) : id(id) {}
    ~Node() override { destroyed++; }
    bool traceExact(GCBase* gc, size_t) override {
        gc->markReachable(next);
        gc->markReachable(side);
        return false;
    }

    GCMember<Node> next;
    GCMember<Node> side;
    int id;
};

// A finalized object that counts its destructions in the caller's counter.
class Tracked : public GCObject {
public:
    explicit Tracked(int* destroyed) : m_destroyed(destroyed) {}
    ~Tracked() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

// A reference-counted object that counts its destructions in the caller's counter.
class Counted : public RCObject {
public:
    explicit Counted(int* destroyed) : m_destroyed(destroyed) {}
    ~Counted() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

// Overwrites the dead part of the stack below the caller, so that stale
// copies of pointers left by earlier calls cannot keep objects alive. Not
// instrumented: the address sanitizer would put unwritten guard zones
// between the caller's frame and the buffer, and stale pointers just below
// the caller would survive there.
__attribute__((noinline, no_sanitize("address"))) inline void scrubStack() {
    volatile char buffer[32768];
    for (size_t i = 0; i < sizeof buffer; i++)
        buffer[i] = 0;
}

}  // namespace TXgc::testing
