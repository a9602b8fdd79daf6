#include "vm/verifier/ByteCodeVerifier.h"

#include "vm/abc/AbcEncoding.h"
#include "vm/abc/Opcodes.h"
#include "vm/abc/MethodInfo.h"
#include "vm/abc/MethodSignature.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/CallStackRecord.h"
#include "vm/exec/TryFrame.h"
#include "vm/sampler/Sampler.h"
#include "vm/strings/TextWriter.h"
#include "vm/types/ScopeShape.h"
#include "vm/types/Traits.h"
#include "vm/verifier/InstructionSink.h"
#include "vm/verifier/OpcodeTable.h"
#include "vm/verifier/ScopeBindingSink.h"
#include "vm/verifier/VerifierRules.h"

namespace Nerith {

namespace {

constexpr int64_t kLimit30 = int64_t(1) << 30;
constexpr int64_t kFrameLimit = int64_t(1) << 28;

bool isAlwaysNotNull(const Traits* type) {
    if (type == nullptr)
        return false;
    const uint8_t builtin = type->builtinType();
    return builtin == kBuiltinBoolean || builtin == kBuiltinInt || builtin == kBuiltinUint ||
           builtin == kBuiltinNumber;
}

}  // namespace

ByteCodeVerifier::ByteCodeVerifier(MethodInfo* method, Toplevel* toplevel, bool verboseRerun)
    : m_method(method),
      m_toplevel(toplevel),
      m_core(method->core()),
      m_pool(method->pool()),
      m_isRerun(verboseRerun) {}

ByteCodeVerifier::~ByteCodeVerifier() = default;

ScopeShape* ByteCodeVerifier::declaringShape() const {
    Traits* declarer = m_method->declaringTraits();
    return declarer != nullptr ? declarer->declaringScope() : m_method->declaringScope();
}

// ---- Errors -------------------------------------------------------------------

void ByteCodeVerifier::fail(int32_t id, String* arg1, String* arg2, String* arg3) {
    if (!m_verbose && !m_isRerun) {
        // The same method once more, verbose, so that the console holds the
        // whole typecheck trace up to the failure; its own error is dropped.
        tryCatch(
            m_core, TryFrame::kCatchAll,
            [&] {
                NullSink sink;
                ByteCodeVerifier rerun(m_method, m_toplevel, true);
                rerun.run(&sink);
            },
            [](Exception*) {});
    }
    m_toplevel->throwVerifyError(id, arg1, arg2, arg3);
}

void ByteCodeVerifier::failInts(int32_t id, int64_t first, int64_t second) {
    String* a = m_core->intToString(int32_t(first));
    String* b = second >= 0 ? m_core->intToString(int32_t(second)) : nullptr;
    fail(id, a, b);
}

// ---- The body -------------------------------------------------------------------

void ByteCodeVerifier::readBody() {
    if (!m_method->hasBytecodeBody() || m_method->bodyPosition() == 0)
        fail(kErrorNotImplemented, m_method->displayName());
    // The parser read these fields already: they are well formed.
    AbcDecoder body(m_pool->bytes(), m_method->bodyPosition());
    m_body.maxStack = body.readValidatedU30();
    m_body.localCount = body.readValidatedU30();
    m_body.initScopeDepth = body.readValidatedU30();
    m_body.maxScopeDepth = body.readValidatedU30();
    m_body.codeLength = body.readValidatedU30();
    m_body.codePosition = uint32_t(body.position());
    m_body.handlersPosition = m_body.codePosition + m_body.codeLength;
    m_code = m_pool->abcStart() + m_body.codePosition;
}

void ByteCodeVerifier::checkLimits() {
    const int64_t scopes = int64_t(m_body.maxScopeDepth) - int64_t(m_body.initScopeDepth);
    if (int64_t(m_body.maxStack) >= kLimit30 || int64_t(m_body.localCount) >= kLimit30 || scopes < 0 ||
        scopes >= kLimit30)
        fail(kErrorCorruptAbc);
    // Summed in 64 bits: three values below 2^30 pass 2^31 together.
    if (int64_t(m_body.localCount) + scopes + int64_t(m_body.maxStack) >= kFrameLimit)
        fail(kErrorCorruptAbc);
}

void ByteCodeVerifier::checkRegister(uint32_t index) {
    if (index >= m_body.localCount)
        failInts(kErrorInvalidRegister, index);
}

void ByteCodeVerifier::buildEntryState() {
    const int32_t scopes = int32_t(m_body.maxScopeDepth - m_body.initScopeDepth);
    m_state = std::make_unique<TypeFrame>(int32_t(m_body.localCount), scopes, int32_t(m_body.maxStack));
    MethodSignature* signature = m_signature;
    const int32_t params = signature->paramCount();
    const bool extraLocal = m_method->hasFlag(MethodInfo::kNeedArguments) || m_method->hasFlag(MethodInfo::kNeedRest);
    if (int64_t(m_body.localCount) < int64_t(params) + 1 + (extraLocal ? 1 : 0))
        fail(kErrorCorruptAbc);
    Traits* receiver = signature->receiverType();
    m_state->local(0) = FrameValue{receiver, true, false};
    for (int32_t i = 1; i <= params; i++) {
        Traits* type = signature->paramType(i);
        m_state->local(i) = FrameValue{type, isAlwaysNotNull(type), false};
    }
    if (extraLocal)
        m_state->local(params + 1) = FrameValue{m_core->builtinTraits().arrayType, true, false};
    m_state->pc = 0;
}

// ---- Blocks ----------------------------------------------------------------------

TypeFrame* ByteCodeVerifier::blockAt(uint32_t pc) {
    auto found = m_blocks.find(pc);
    return found != m_blocks.end() ? found->second.get() : nullptr;
}

void ByteCodeVerifier::queueBlock(TypeFrame* block) {
    block->queued = true;
    TypeFrame** link = &m_workList;
    while (*link != nullptr && (*link)->pc < block->pc)
        link = &(*link)->next;
    block->next = *link;
    *link = block;
}

void ByteCodeVerifier::loadState(const TypeFrame& block) {
    m_state->copyStateFrom(block);
    m_state->pc = block.pc;
}

void ByteCodeVerifier::mergeIntoTarget(uint32_t currentPc, int64_t targetPc, bool exceptionEdge) {
    if (m_emitPass)
        return;
    if (targetPc < 0 || targetPc >= int64_t(m_body.codeLength))
        fail(kErrorInvalidBranchTarget);
    const uint32_t target = uint32_t(targetPc);
    const bool backward = target <= currentPc;
    if (backward && !exceptionEdge && !m_instructionStarts[target] && m_code[target] != uint8_t(Opcode::label))
        fail(kErrorInvalidBranchTarget);
    TypeFrame* block = blockAt(target);
    bool changed = false;
    if (block != nullptr) {
        changed = mergeBlockState(block);
    } else {
        if (!backward) {
            // A block between here and the target that is not queued must
            // be looked at again: the run that reached it may not have
            // passed this way.
            for (auto it = m_blocks.upper_bound(currentPc); it != m_blocks.end() && it->first < target; ++it) {
                if (!it->second->queued) {
                    if (m_verbose) {
                        m_core->console().writeCString("RE-QUEUE B");
                        m_core->console().writeUint(it->first);
                        m_core->console().writeChar('\n');
                    }
                    queueBlock(it->second.get());
                }
            }
        }
        auto fresh = std::make_unique<TypeFrame>(m_state->localCount(), m_state->maxScope(), m_state->maxStack());
        fresh->copyStateFrom(*m_state);
        fresh->pc = int32_t(target);
        block = fresh.get();
        m_blocks.emplace(target, std::move(fresh));
        changed = true;
        if (m_verbose) {
            m_core->console().writeCString("MERGE FIRST B");
            m_core->console().writeUint(target);
            m_core->console().writeChar('\n');
        }
    }
    if (backward && !block->backwardTarget) {
        block->backwardTarget = true;
        changed = true;
    }
    if (exceptionEdge && !block->exceptionTarget) {
        block->exceptionTarget = true;
        changed = true;
    }
    if (changed && !block->queued)
        queueBlock(block);
}

bool ByteCodeVerifier::mergeBlockState(TypeFrame* block) {
    TypeFrame& current = *m_state;
    if (current.stackDepth != block->stackDepth)
        failInts(kErrorStackDepthUnbalanced, current.stackDepth, block->stackDepth);
    if (current.scopeDepth != block->scopeDepth)
        failInts(kErrorScopeDepthUnbalanced, current.scopeDepth, block->scopeDepth);
    if (m_verbose) {
        m_core->console().writeCString("------------------------------------\n");
        printState("MERGE CURRENT", current);
        printState("MERGE TARGET", *block);
    }
    bool changed = false;
    auto mergeOne = [&](int32_t index) {
        const FrameValue& from = current.value(index);
        FrameValue& into = block->value(index);
        if (from.isWith != into.isWith)
            fail(kErrorTypesCannotBeReconciled);
        Traits* merged = commonBase(from.traits, into.traits);
        const bool notNull = from.notNull && into.notNull;
        if (merged != into.traits || notNull != into.notNull) {
            into.traits = merged;
            into.notNull = notNull;
            changed = true;
        }
    };
    for (int32_t i = 0; i < current.localCount(); i++)
        mergeOne(i);
    for (int32_t i = 0; i < current.scopeDepth; i++)
        mergeOne(current.scopeBase() + i);
    for (int32_t i = 0; i < current.stackDepth; i++)
        mergeOne(current.stackBase() + i);
    if (m_verbose) {
        printState("AFTER MERGE", *block);
        m_core->console().writeCString("------------------------------------\n");
    }
    return changed;
}

Traits* ByteCodeVerifier::commonBase(Traits* a, Traits* b) const {
    if (a == b)
        return a;
    if (a == nullptr || b == nullptr)
        return nullptr;
    auto nullable = [](const Traits* type) {
        const uint8_t builtin = type->builtinType();
        return builtin != kBuiltinBoolean && builtin != kBuiltinInt && builtin != kBuiltinUint &&
               builtin != kBuiltinNumber && builtin != kBuiltinObject && builtin != kBuiltinVoid;
    };
    Traits* nullType = m_core->builtinTraits().nullType;
    if (a == nullType && nullable(b))
        return b;
    if (b == nullType && nullable(a))
        return a;
    // A value of a machine type (Boolean, int, uint, Number, void) has a
    // representation of its own: with any other type the merge is untyped,
    // never Object.
    if (!nullable(a) && a->builtinType() != kBuiltinObject)
        return nullptr;
    if (!nullable(b) && b->builtinType() != kBuiltinObject)
        return nullptr;
    for (Traits* second = b; second != nullptr; second = second->base()) {
        for (Traits* first = a; first != nullptr; first = first->base()) {
            if (first == second)
                return second;
        }
    }
    return nullptr;
}

// ---- The driver -------------------------------------------------------------------

void ByteCodeVerifier::run(InstructionSink* sink) {
    // The sampler's stacks show verification as a frame of its own.
    CallStackRecord pseudoFrame;
    if (Sampler* sampler = m_core->sampler())
        pseudoFrame.enter(m_core, reinterpret_cast<PseudoName>(sampler->pseudoMethodName("[verify]")));
    readBody();
    if (m_method->declaringTraits() == nullptr && m_method->declaringScope() == nullptr)
        fail(kErrorCannotVerifyUntilReferenced, m_method->displayName());
    m_verbose = m_isRerun || m_core->verboseFor(kVerboseVerify, m_method);
    const bool verboseWanted = m_verbose;
    if (m_verbose) {
        TextWriter& console = m_core->console();
        console.writeCString("\ntypecheck ");
        m_method->printName(console);
        console.writeChar('\n');
    }
    checkLimits();
    m_method->resolveTypes(m_toplevel);
    m_signature = m_method->signature();
    m_instructionStarts.assign(m_body.codeLength + 1, false);

    // Pass 1: the state at every block start.
    NullSink inference;
    parseExceptionTable();
    buildEntryState();
    if (declaringShape() == nullptr && !m_method->isTypeInitializer())
        fail(kErrorCannotVerifyWithUnknownScope, m_method->displayName());
    if (m_verbose) {
        printScopeShape("outer-scope", declaringShape());
        printState("entry", *m_state);
    }
    m_sink = &inference;
    runPass(&inference, false);

    // Pass 2: every instruction told to the sink chain once, in order.
    m_verbose = verboseWanted;
    ScopeBindingSink binding(sink, m_method, m_toplevel, this);
    m_emitPass = true;
    m_sink = &binding;
    if (m_verbose) {
        TextWriter& console = m_core->console();
        console.writeCString("\nverify ");
        m_method->printName(console);
        console.writeChar('\n');
    }
    buildEntryState();
    runPass(&binding, true);
    m_state->pc = int32_t(m_body.codeLength);
    binding.endMethod(m_state.get());
}

void ByteCodeVerifier::runPass(InstructionSink* sink, bool emit) {
    struct Release {
        InstructionSink* sink;
        bool done = false;
        ~Release() {
            if (!done)
                sink->release();
        }
    } release{sink};
    sink->beginMethod(m_state.get(), m_body.codePosition, this);
    if (m_body.codeLength == 0)
        fail(kErrorCodeFallsOffEnd);
    if (!emit) {
        if (m_code[0] == uint8_t(Opcode::label)) {
            mergeIntoTarget(0, 0, false);
        } else {
            verifyFrom(0);
        }
        while (m_workList != nullptr) {
            TypeFrame* block = m_workList;
            m_workList = block->next;
            block->next = nullptr;
            block->queued = false;
            loadState(*block);
            if (m_verbose) {
                printState("B", *block);
            }
            sink->beginBlock(m_state.get());
            verifyFrom(uint32_t(block->pc));
        }
        sink->endMethod(m_state.get());
        // The inference pass ends here; the emit pass tells the end itself.
        release.done = true;
        return;
    }
    int64_t linearEnd = 0;
    if (blockAt(0) == nullptr) {
        verifyFrom(0);
        linearEnd = m_state->pc;
    }
    for (auto& [pc, block] : m_blocks) {
        if (int64_t(pc) < linearEnd)
            fail(kErrorInvalidBranchTarget);
        loadState(*block);
        if (m_verbose)
            printState("B", *block);
        sink->beginBlock(m_state.get());
        verifyFrom(pc);
        linearEnd = m_state->pc;
    }
    release.done = true;
}

void ByteCodeVerifier::verifyFrom(uint32_t startPc) {
    uint32_t pc = startPc;
    m_runFirst = true;
    VerifierRules rules(this);
    while (pc < m_body.codeLength) {
        m_state->pc = int32_t(pc);
        m_sink->instructionStart(m_state.get(), pc);
        const uint8_t opcode = m_code[pc];
        const OpcodeInfo& info = opcodeInfo(opcode);
        if (info.operandCount < 0)
            fail(kErrorIllegalOpcode, m_method->displayName(), m_core->intToString(opcode),
                 m_core->intToString(int32_t(pc)));
        if (!m_runFirst && (opcode == uint8_t(Opcode::label) || blockAt(pc) != nullptr)) {
            // The edge runs from the instruction before, which falls
            // through to the block.
            mergeIntoTarget(m_instruction.pc, pc, false);
            // A block start ends the run; in the emit pass it is walked
            // from its own state next.
            return;
        }
        m_instructionStarts[pc] = true;
        if ((m_tryFrom >= 0 && int64_t(pc) >= m_tryFrom && int64_t(pc) < m_tryTo && info.canThrow != 0) ||
            (m_runFirst && blockAt(pc) != nullptr && blockAt(pc)->backwardTarget))
            mergeExceptionEdges(pc);
        switch (decodeInstruction(m_code, m_body.codeLength, pc, m_instruction)) {
            case DecodeResult::ok:
                break;
            case DecodeResult::pastCodeEnd:
                fail(kErrorLastInstructionExceedsCodeSize);
            case DecodeResult::operandTooLarge:
                fail(kErrorCorruptAbc);
        }
        if (m_instruction.next > m_body.codeLength)
            fail(kErrorLastInstructionExceedsCodeSize);
        m_runFirst = false;
        const bool endsRun = rules.apply(m_instruction);
        m_sink->instructionDone(m_state.get(), pc, opcode);
        if (m_verbose)
            printState("", *m_state);
        pc = m_instruction.next;
        if (endsRun) {
            m_state->pc = int32_t(pc);
            return;
        }
    }
    fail(kErrorCodeFallsOffEnd);
}

}  // namespace Nerith
