// libFuzzer target for the verifier and the interpreter: the input becomes
// one method body (frame limits, exception handlers, code bytes) in a block
// assembled around it and loaded with an installer, on the core library's
// global environment made once. Every body is verified; an accepted one runs
// in the interpreter with arguments taken from the input, under a watchdog
// interrupt that ends it after a bounded number of backward branches. A
// refused body must raise a VerifyError and a run may raise any script
// error; anything else (a crash, a sanitizer report, an abort, a hang) is a
// finding: an accepted body never runs outside its frame.
//
// Bodies holding an instruction the interpreter does not run yet are only
// verified.
//
// Input: [locals, max stack, max scope, handler count, two argument bytes,
// then 3 bytes per handler (from, to, target, taken modulo the code length
// plus one) and the code].
//
// Some 300 inputs a second: each input's domain and pool stay until a
// collection finalizes them, and the one that ends its second run
// (HeapLeakRoots.h) takes half of the run.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CoreLibraryFuzzEnvironment.h"
#include "FuzzCore.h"
#include "tools/abcasm/BlockAssembler.h"
#include "vm/abc/AbcParser.h"
#include "vm/abc/MethodInfo.h"
#include "vm/abc/Opcodes.h"
#include "vm/abc/NativeBindingInstaller.h"
#include "vm/abc/PoolBytes.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/AvmCore.h"
#include "vm/core/CodeContext.h"
#include "vm/core/CompatibilityFlags.h"
#include "vm/core/Domain.h"
#include "vm/core/DomainEnv.h"
#include "vm/core/DomainManager.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/errors/Exception.h"
#include "vm/exec/MethodEnv.h"
#include "vm/exec/PoolEnv.h"
#include "vm/exec/TryFrame.h"
#include "vm/names/ApiVersions.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/verifier/ByteCodeVerifier.h"
#include "vm/verifier/InstructionSink.h"

namespace Nerith {
namespace {

constexpr uint32_t kByteCodeBodyHeapPages = 65536;  // 256 MiB
constexpr uintptr_t kByteCodeBodyStackBudget = 256 * 1024;
// Backward branches a run may take before the watchdog ends it.
constexpr int kBranchBudget = 2000;
constexpr size_t kHeader = 6;

int g_interruptsLeft = 0;

// Ends a run that used up its branches with an exception no script
// handler may take (a catch that loops again would otherwise run forever).
void watchdog(fuzzing::FuzzCore* core, MethodEnv*, InterruptKind) {
    core->requestInterrupt(kScriptTimeoutInterrupt);
    if (--g_interruptsLeft > 0)
        return;
    Exception* timeout = Exception::create(core, core->intToValue(kErrorScriptTimeout));
    timeout->setFlag(Exception::kNotCatchable);
    core->throwException(timeout);
}

// Whether a run may meet an instruction the interpreter does not run yet
// (XML attribute escapes, domain memory): such bodies are only verified.
bool holdsUnbuiltInstruction(const std::vector<uint8_t>& code) {
    for (uint8_t byte : code) {
        if (byte == uint8_t(Opcode::esc_xattr) || (byte >= uint8_t(Opcode::li8) && byte <= uint8_t(Opcode::sf64)))
            return true;
    }
    return false;
}

std::vector<uint8_t> blockOf(const uint8_t* data, size_t size, uint32_t& nameIndex, bool& runnable) {
    AbcAsm::BlockAssembler block;
    const uint32_t handlerCount = data[3] % 4;
    const size_t handlerBytes = size_t(handlerCount) * 3;
    const size_t codeStart = kHeader + handlerBytes < size ? kHeader + handlerBytes : size;
    AbcAsm::BodyAssembler empty;
    AbcGen::AbcMethod signature;
    signature.parameterTypes = {0, 0};
    nameIndex = block.publicName("f");
    block.function("f", signature, empty,
                   AbcAsm::BodyLimits{.maxStack = uint32_t(data[1] % 17),
                                      .localCount = 3 + uint32_t(data[0] % 6),
                                      .initScopeDepth = 0,
                                      .maxScopeDepth = uint32_t(data[2] % 5)});
    AbcGen::AbcBody& body = block.file().bodies.back();
    body.code.assign(data + codeStart, data + size);
    runnable = !holdsUnbuiltInstruction(body.code);
    const uint32_t span = uint32_t(body.code.size()) + 1;
    for (uint32_t i = 0; i < handlerCount && kHeader + 3 * i + 2 < size; i++) {
        const uint8_t* at = data + kHeader + 3 * i;
        body.exceptions.push_back(AbcGen::AbcException{at[0] % span, at[1] % span, at[2] % span, 0, 0});
    }
    return block.bytes();
}

void runOnce(const uint8_t* data, size_t size) {
    Toplevel* toplevel = fuzzing::environmentToplevel();
    auto* core = static_cast<fuzzing::FuzzCore*>(toplevel->core());
    const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    core->setStackBoundary(here - kByteCodeBodyStackBudget);
    uint32_t nameIndex = 0;
    bool runnable = true;
    const std::vector<uint8_t> bytes = blockOf(data, size, nameIndex, runnable);
    const TaggedValue arguments[2] = {core->intToValue(int8_t(data[4])), core->intToValue(data[5])};
    tryCatch(
        core, TryFrame::kCatchAll,
        [&] {
            DomainEnv* domainEnv = DomainEnv::create(core, Domain::create(core, core->builtinDomain()),
                                                     toplevel->builtinEnvironment()->poolEnv()->domainEnv());
            CodeContext* context = CodeContext::create(core->gc(), domainEnv,
                                                       core->createCompatibilityFlags(kBuiltinCompatibilityVersion));
            NativeBindingInstaller installer(core, nullptr, nullptr, 0, 0);
            PoolObject* pool = core->parseAbcBlockNotifying(
                core->parseEnvironment(toplevel, domainEnv->domain(), kApiVersionNewest),
                PoolBytes::copyOf(core->gc(), bytes.data(), uint32_t(bytes.size())), &installer);
            ScriptEnvironment* main = core->bindPoolScripts(toplevel, PoolEnv::create(pool, domainEnv, context));
            g_interruptsLeft = kBranchBudget;
            core->onInterrupt = &watchdog;
            core->requestInterrupt(kScriptTimeoutInterrupt);
            ScriptInstance* global = main->initGlobal();
            MethodInfo* method = pool->getMethodInfo(0);
            if (!runnable) {
                NullSink sink;
                ByteCodeVerifier(method, toplevel).run(&sink);
                return;
            }
            TaggedValue argv[3] = {global->toValue(), arguments[0], arguments[1]};
            toplevel->callPropertyWithBinding(global->toValue(), &pool->buildNameTable()->at(nameIndex), 2, argv,
                                              toplevel->dispatchTableOfValue(global->toValue()));
        },
        [](Exception*) {});
    core->onInterrupt = nullptr;
    core->clearPendingInterrupt();
    core->setStackBoundary(0);
}

}  // namespace
}  // namespace Nerith

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Nerith::fuzzing::initCoreLibraryEnvironment(Nerith::kByteCodeBodyHeapPages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < Nerith::kHeader || size > 4096)
        return 0;
    Nerith::fuzzing::runInEnvironment(Nerith::runOnce, data, size);
    return 0;
}
