// libFuzzer target for the AMF3 decoder, as ByteArray.readObject meets a
// saved file: each input is read as one value on the core library's global
// environment, and a value that reads is written again and read back, so the
// encoder meets every shape the decoder can make. A script error (RangeError,
// EOFError, ArgumentError, the nesting limit) is the expected end of a bad
// input; anything else (a crash, a sanitizer report, an abort, a hang) is a
// finding. Each input runs on a new collector and core, as a file read at
// start-up would.
#include <cstddef>
#include <cstdint>

#include "CoreLibraryConstants.h"
#include "FuzzCore.h"
#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"
#include "memory/PageHeapSettings.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/library/CoreLibraryBinding.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/ClassClosure.h"

namespace Nerith {
namespace {

// Large enough for any honest value of a fuzz input's size.
constexpr uint32_t kHeapLimitPages = 65536;  // 256 MiB

ByteArrayObject* newByteArray(Toplevel* toplevel) {
    return static_cast<ByteArrayObject*>(
        toplevel->builtinClass(CoreLibraryAbc::ByteArray::kClassId)->constructNoArguments());
}

void readOnce(const uint8_t* data, size_t size) {
    TXgc::runInHeapEntryFrame([&] {
        TXgc::GC* gc = new TXgc::GC(TXgc::GCHeap::instance(), TXgc::CollectorSettings());
        {
            TXgc::GCEntryGuard guard(gc, false);
            fuzzing::FuzzCore* core = new fuzzing::FuzzCore(gc);
            core->initBuiltinPool(kCoreLibraryBinding);
            tryCatch(
                core, TryFrame::kCatchAll,
                [&] {
                    Toplevel* toplevel = core->createGlobalEnvironment();
                    ByteArrayObject* input = newByteArray(toplevel);
                    input->store().write(data, uint32_t(size));
                    input->store().setPosition(0);
                    const TaggedValue value = input->readObject();
                    ByteArrayObject* again = newByteArray(toplevel);
                    again->writeObject(value);
                    again->store().setPosition(0);
                    again->readObject();
                    return 0;
                },
                [&](Exception*) { return 0; });
            delete core;
        }
        // The collector's teardown finalizes every object of the input, so
        // byte array storage is freed before the leak check.
        delete gc;
    });
    // An out-of-memory abort leaves the heap refusing every entry: start
    // the next input on a new one.
    if (TXgc::GCHeap::isInAbortState()) {
        TXgc::GCHeap::destroy();
        TXgc::PageHeapSettings settings;
        settings.heapLimit = kHeapLimitPages;
        TXgc::GCHeap::init(settings);
    }
}

}  // namespace
}  // namespace Nerith

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TXgc::GCHeap::initEntryLock();
    TXgc::PageHeapSettings settings;
    settings.heapLimit = Nerith::kHeapLimitPages;
    TXgc::GCHeap::init(settings);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Byte arrays hold 32-bit lengths.
    if (size > UINT32_MAX / 2)
        return 0;
    Nerith::readOnce(data, size);
    return 0;
}
