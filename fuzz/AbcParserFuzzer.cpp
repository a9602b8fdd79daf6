// libFuzzer target for the byte-code block parser. Each input is parsed
// twice, as a content block (an installer that binds nothing) and through a
// library installer (one that may bind natives, with empty tables), each on
// a fresh core. After a parse that succeeds, every lazy reader of the pool
// runs over the whole block: strings, multinames, type names, method
// signatures, type bindings and metadata. A refused block must raise a
// VerifyError; anything else (a crash, a sanitizer report, an abort, a hang)
// is a finding.
//
// Some 80 inputs a second: the seeds are blocks of 25 to 180 KB (chains of
// thousands of classes and interfaces) that take tens of milliseconds each to
// parse and read whole, and their children are as large.
#include <cstddef>
#include <cstdint>

#include "FuzzCore.h"
#include "vm/abc/AbcParser.h"
#include "vm/abc/MethodInfo.h"
#include "vm/abc/NativeBindingInstaller.h"
#include "vm/abc/PoolBytes.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/TryFrame.h"
#include "vm/names/Multiname.h"
#include "vm/types/Traits.h"

namespace Nerith {
namespace {

// The engine sizes the parser gives plain objects (any values above the
// primitive sizes do).
constexpr PlainObjectSizes kPlainSizes{.scriptObject = 24, .classObject = 32};
// The table sizes of the library installer: methods and classes a block may
// bind, none of them bound.
constexpr uint32_t kLibraryMethods = 4096;
constexpr uint32_t kLibraryClasses = 1024;
// A page heap far larger than any block asks for honestly, small enough
// that a block asking for too much meets the limit quickly.
constexpr uint32_t kAbcParserHeapPages = 65536;  // 256 MiB

void readTraits(Traits* type) {
    if (type == nullptr)
        return;
    type->getTraitsBindings();
    type->getTraitsMetadata();
}

// Every lazy reader over the whole pool.
void readEverything(PoolObject* pool) {
    for (uint32_t i = 1; i < pool->stringCount(); i++)
        pool->stringAt(i);
    for (uint32_t i = 1; i < pool->multinameCount(); i++) {
        Multiname name;
        pool->multinameAt(i, name, nullptr);
        pool->typeFromNameIndex(i, nullptr, true);
    }
    // The tables keep room for one entry even when the block has none.
    for (uint32_t i = 0; i < pool->methodCount(); i++) {
        MethodInfo* method = pool->getMethodInfo(i);
        if (method == nullptr)
            continue;
        method->signature();
        readTraits(method->activationTraits());
        pool->methodNameFor(i);
    }
    for (uint32_t i = 0; i < pool->classCount(); i++) {
        Traits* type = pool->classTraits(i);
        readTraits(type);
        if (type != nullptr)
            readTraits(type->instanceTraits());
    }
    for (uint32_t i = 0; i < pool->scriptCount(); i++)
        readTraits(pool->scriptTraits(i));
}

void parseOnce(const uint8_t* data, size_t size, bool library) {
    fuzzing::runOnFreshCore(kAbcParserHeapPages, [&](fuzzing::FuzzCore* core) {
        AbcParseEnvironment env;
        env.core = core;
        env.apiVersion = 36;
        env.plainSizes = kPlainSizes;
        static const char* const kPackages[] = {"fuzz", nullptr};
        NativeBindingInstaller installer(core, library ? kPackages : nullptr, nullptr,
                                         library ? kLibraryMethods : 0, library ? kLibraryClasses : 0);
        PoolBytes* bytes = PoolBytes::wrapStatic(core->gc(), data, uint32_t(size));
        tryCatch(
            core, TryFrame::kCatchAll,
            [&] {
                PoolObject* pool = AbcParser::decode(env, bytes, &installer);
                if (pool != nullptr)
                    readEverything(pool);
                return 0;
            },
            [&](Exception*) { return 0; });
    });
}

}  // namespace
}  // namespace Nerith

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Nerith::fuzzing::initFuzzHeap(Nerith::kAbcParserHeapPages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Block lengths are 32-bit.
    if (size > UINT32_MAX)
        return 0;
    Nerith::parseOnce(data, size, false);
    Nerith::parseOnce(data, size, true);
    return 0;
}
