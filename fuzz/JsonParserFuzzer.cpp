// libFuzzer target for JSON.parse's text reader, on one global environment
// of the core library made once. The first input byte chooses how the rest
// becomes the text: odd, as UTF-16 units from byte pairs (so unpaired
// surrogates occur); even, as lenient UTF-8. A text the reader accepts is
// written back by JSON.stringify's writer. A refused text must raise a
// script error (SyntaxError 1132, or the stack-overflow error for deep
// nesting); anything else (a crash, a sanitizer report, an abort, a hang) is
// a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "CoreLibraryConstants.h"
#include "FuzzCore.h"
#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/GCHeap.h"
#include "memory/GCRoot.h"
#include "memory/HeapEntryFrame.h"
#include "memory/PageHeapSettings.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/library/CoreLibraryBinding.h"
#include "vm/names/ApiVersions.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/data/json/JSONParser.h"
#include "vm/library/data/json/JSONStringifier.h"
#include "vm/strings/VmString.h"

namespace Nerith {
namespace {

constexpr uint32_t kHeapLimitPages = 65536;  // 256 MiB
// The stack the reader and the writer may use before the stack check stops
// them: far less than the thread has, so the check, not the guard page,
// ends deep nesting.
constexpr uintptr_t kStackBudget = 256 * 1024;

// Keeps the environment alive between inputs.
struct EnvironmentRoot : TXgc::GCRoot {
    explicit EnvironmentRoot(TXgc::GC* gc) : TXgc::GCRoot(gc) {}
    Toplevel* toplevel = nullptr;
};

TXgc::GC* g_gc = nullptr;
fuzzing::FuzzCore* g_core = nullptr;
EnvironmentRoot* g_root = nullptr;

String* textOf(const uint8_t* data, size_t size) {
    if (size == 0)
        return g_core->emptyString();
    if ((data[0] & 1) != 0) {
        std::vector<char16_t> units((size - 1) / 2);
        for (size_t i = 0; i < units.size(); i++)
            units[i] = char16_t(data[1 + 2 * i] | (data[2 + 2 * i] << 8));
        return g_core->newStringUTF16(units.data(), int32_t(units.size()));
    }
    return g_core->newStringUTF8(reinterpret_cast<const char*>(data + 1), int32_t(size - 1));
}

void parseOnce(const uint8_t* data, size_t size) {
    TXgc::runInHeapEntryFrame([&] {
        TXgc::GCEntryGuard guard(g_gc, false);
        const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        g_core->setStackBoundary(here - kStackBudget);
        Toplevel* toplevel = g_root->toplevel;
        String* text = textOf(data, size);
        tryCatch(
            g_core, TryFrame::kCatchAll,
            [&] {
                JSONParser parser(toplevel, text);
                const TaggedValue value = parser.parse();
                JSONStringifier writer(toplevel, nullptr, nullptr, nullptr, g_core->emptyString());
                writer.stringify(value);
                return 0;
            },
            [&](Exception*) { return 0; });
        g_core->setStackBoundary(0);
    });
}

// The environment lives for the whole run; it is ended at exit, so that
// the leak check sees only what an input left behind.
void endEnvironment() {
    TXgc::runInHeapEntryFrame([&] {
        {
            TXgc::GCEntryGuard guard(g_gc, false);
            delete g_root;
            delete g_core;
        }
        delete g_gc;
    });
}

}  // namespace
}  // namespace Nerith

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    using namespace Nerith;
    TXgc::GCHeap::initEntryLock();
    TXgc::PageHeapSettings settings;
    settings.heapLimit = kHeapLimitPages;
    TXgc::GCHeap::init(settings);
    TXgc::runInHeapEntryFrame([&] {
        g_gc = new TXgc::GC(TXgc::GCHeap::instance(), TXgc::CollectorSettings());
        TXgc::GCEntryGuard guard(g_gc, false);
        g_core = new fuzzing::FuzzCore(g_gc, kApiVersionNewest);
        g_core->initBuiltinPool(kCoreLibraryBinding);
        g_root = new EnvironmentRoot(g_gc);
        g_root->toplevel = g_core->createGlobalEnvironment();
    });
    std::atexit(endEnvironment);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Texts are strings: 32-bit lengths.
    if (size > INT32_MAX)
        return 0;
    Nerith::parseOnce(data, size);
    return 0;
}
