// Interrupts, stack limits, and the core of the calling thread.
//
// Another thread asks the script to stop (the player's time-out thread, or
// a worker that terminates this one) by writing the pending interrupt; the
// script's thread takes it at its next interrupt or stack check. Builtin
// library code must not be interrupted halfway through its own state
// changes, so there the interrupt is deferred until code that may take it
// checks again.
#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"
#include "memory/VMPI.h"
#include "vm/core/AvmCore.h"
#include "vm/exec/MethodEnv.h"
#include "vm/abc/MethodInfo.h"
#include "vm/threads/Isolate.h"
#include "vm/threads/SafepointCoordinator.h"

namespace Nerith {

namespace {

// Which core belongs to which collector: a list through the cores.
vmpi_spin_lock_t g_coreListLock;
AvmCore* g_coreList = nullptr;

}  // namespace

void AvmCore::setStackBoundary(uintptr_t limit) {
    m_stackLimit = limit;
    if (m_pendingInterrupt.load() == kNoInterrupt)
        m_effectiveStackLimit = limit;
}

void AvmCore::requestInterrupt(InterruptKind kind) {
    if (m_pendingInterrupt.load() == kSafepointInterrupt)
        m_deferredInterrupt.store(kind);
    else
        m_pendingInterrupt.store(kind);
}

void AvmCore::withdrawInterrupt(InterruptKind kind) {
    int32_t expected = kind;
    m_pendingInterrupt.compare_exchange_strong(expected, kNoInterrupt);
    expected = kind;
    m_deferredInterrupt.compare_exchange_strong(expected, kNoInterrupt);
}

void AvmCore::setIsolate(Isolate* isolate) {
    if (isolate != nullptr)
        isolate->addRef();
    Isolate* old = m_isolate;
    m_isolate = isolate;
    if (old != nullptr)
        old->release();
}

InterruptKind AvmCore::takePendingInterrupt() {
    for (;;) {
        int32_t word = m_pendingInterrupt.load();
        if (word == kSafepointInterrupt) {
            // The thread parks until the requester's task has run; the park
            // sets the word back. Without a record to park (the thread left
            // its coordinator) nothing waits for it: the word is cleared.
            if (SafepointCoordinator::parkIfRequested())
                continue;
            if (m_pendingInterrupt.compare_exchange_strong(word, kNoInterrupt))
                return kNoInterrupt;
            continue;
        }
        // Swapped, not exchanged: a request that arrives meanwhile is seen.
        if (m_pendingInterrupt.compare_exchange_strong(word, kNoInterrupt))
            return InterruptKind(word);
    }
}

void AvmCore::takeInterrupt(MethodEnv* env, bool canDeliver) {
    InterruptKind kind = takePendingInterrupt();
    if (kind == kNoInterrupt) {
        // A deferred interrupt waits for code that may take it.
        if (!canDeliver)
            return;
        kind = InterruptKind(m_deferredInterrupt.exchange(kNoInterrupt));
        if (kind == kNoInterrupt)
            return;
    }
    if (canDeliver)
        interrupt(env, kind);
    else
        m_deferredInterrupt.store(kind);
}

void AvmCore::takeInterruptFor(MethodEnv* env) {
    takeInterrupt(env, !env->method()->hasFlag(MethodInfo::kBuiltin));
}

void AvmCore::onStackCheckFailed(MethodEnv* env) {
    if (interruptWaiting())
        takeInterrupt(env, true);
    stackOverflow(env);
}

void AvmCore::registerWithCollector() {
    VmpiSpinLockHolder hold(&g_coreListLock);
    m_nextRegisteredCore = g_coreList;
    g_coreList = this;
}

void AvmCore::unregisterFromCollector() {
    VmpiSpinLockHolder hold(&g_coreListLock);
    for (AvmCore** link = &g_coreList; *link != nullptr; link = &(*link)->m_nextRegisteredCore) {
        if (*link == this) {
            *link = m_nextRegisteredCore;
            return;
        }
    }
}

AvmCore* AvmCore::currentCoreOfThread() {
    TXgc::GCHeap* heap = TXgc::GCHeap::instance();
    TXgc::HeapEntryFrame* frame = heap != nullptr ? heap->currentFrame() : nullptr;
    TXgc::GC* gc = frame != nullptr ? frame->currentGC() : nullptr;
    if (gc == nullptr)
        return nullptr;
    VmpiSpinLockHolder hold(&g_coreListLock);
    for (AvmCore* core = g_coreList; core != nullptr; core = core->m_nextRegisteredCore) {
        if (core->m_gc == gc)
            return core;
    }
    return nullptr;
}

}  // namespace Nerith
