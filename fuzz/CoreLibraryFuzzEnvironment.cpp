#include "CoreLibraryFuzzEnvironment.h"

#include <cstdlib>

#include "CoreLibraryGlue.h"
#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"
#include "memory/PageHeapSettings.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"

namespace Nerith::fuzzing {
namespace {

const BuiltinBlockBinding kCoreLibrary{
    .descriptor = &CoreLibraryAbc::aotAbcDescriptor,
    .methods = CoreLibraryAbc::nativeMethodTable,
    .classes = CoreLibraryAbc::nativeClassTable,
    .methodCount = CoreLibraryAbc::kMethodCount,
    .classCount = CoreLibraryAbc::kClassCount,
};

class FuzzCore : public AvmCore {
public:
    explicit FuzzCore(TXgc::GC* gc) : AvmCore(gc, 0) {}
    Toplevel* createToplevel(PoolEnv*) override { return new (gc(), Toplevel::kAllocFlags) Toplevel(this); }
    int32_t defaultApiVersion() override { return 0; }
    void interrupt(MethodEnv*, InterruptKind) override {}
    void stackOverflow(MethodEnv*) override {}

    Toplevel* toplevel = nullptr;
};

TXgc::GC* g_gc = nullptr;
FuzzCore* g_core = nullptr;

void destroyEnvironment() {
    TXgc::runInHeapEntryFrame([&] {
        {
            TXgc::GCEntryGuard guard(g_gc, false);
            delete g_core;
        }
        delete g_gc;
    });
    TXgc::GCHeap::destroy();
}

}  // namespace

void initCoreLibraryEnvironment(uint32_t heapLimitPages) {
    TXgc::GCHeap::initEntryLock();
    TXgc::PageHeapSettings settings;
    settings.heapLimit = heapLimitPages;
    TXgc::GCHeap::init(settings);
    TXgc::runInHeapEntryFrame([&] {
        g_gc = new TXgc::GC(TXgc::GCHeap::instance(), TXgc::CollectorSettings());
        TXgc::GCEntryGuard guard(g_gc, false);
        g_core = new FuzzCore(g_gc);
        g_core->initBuiltinPool(kCoreLibrary);
        g_core->toplevel = g_core->createGlobalEnvironment();
    });
    if (g_core == nullptr || g_core->toplevel == nullptr)
        std::abort();
    std::atexit(destroyEnvironment);
}

Toplevel* environmentToplevel() {
    return g_core->toplevel;
}

void runInEnvironment(void (*body)(const uint8_t* data, size_t size), const uint8_t* data, size_t size) {
    TXgc::runInHeapEntryFrame([&] {
        TXgc::GCEntryGuard guard(g_gc, false);
        body(data, size);
    });
    if (TXgc::GCHeap::isInAbortState())
        std::abort();
}

}  // namespace Nerith::fuzzing
