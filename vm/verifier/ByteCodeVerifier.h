// ByteCodeVerifier: proves one method's byte code safe to interpret before
// its first run. Every instruction must be valid, the operand and scope
// stacks must stay within the body's limits, branch targets must be
// instruction starts and every merge of control flow must agree on depths;
// the type of every value is followed so that instructions can be bound
// early. Any failure is a VerifyError with the id of the rule broken.
//
// Two passes: the first infers the state at every block start (the merges
// run to a fixed point over a work list taken lowest position first); the
// second walks the code once more, blocks in position order, and tells
// every instruction to the sink chain, behind the ScopeBindingSink that
// fixes the declaring scopes of the functions, classes and activations the
// method makes.
//
// Files: ByteCodeVerifier.cpp (the driver, blocks and merges),
// VerifierHandlers.cpp (the exception table and its edges), the rules
// (VerifierRules.h: VerifierFlowRules.cpp, VerifierValueRules.cpp,
// VerifierCalls.cpp), VerifierPrinting.cpp (the verbose trace).
//
// Early binding: lookups of simple names (scopes, then the domain's
// scripts, else the global lookups), slot reads and writes, getters and
// setters, calls of methods bound on the receiver's type (with Math's and
// String's cheaper forms), calls of a class as conversions, index reads and
// writes of the typed vectors, and the fused sign-extending loads. The
// first scope a method pushes must have the type its declaring shape
// records.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "vm/verifier/Instruction.h"
#include "vm/verifier/TypeFrame.h"

namespace Nerith {

class AvmCore;
class InstructionSink;
class MethodInfo;
class MethodSignature;
class Multiname;
class PoolObject;
class ScopeShape;
class String;
class TextWriter;
class Toplevel;
class Traits;

class ByteCodeVerifier {
public:
    // `verboseRerun`: this verifier writes the trace of a failed one.
    ByteCodeVerifier(MethodInfo* method, Toplevel* toplevel, bool verboseRerun = false);
    ~ByteCodeVerifier();
    ByteCodeVerifier(const ByteCodeVerifier&) = delete;
    ByteCodeVerifier& operator=(const ByteCodeVerifier&) = delete;

    // Both passes; on success `sink` has seen the whole method once.
    void run(InstructionSink* sink);

    // ---- What the rules and sinks use ----
    void mergeIntoTarget(uint32_t currentPc, int64_t targetPc, bool exceptionEdge);
    bool mergeBlockState(TypeFrame* block);
    [[noreturn]] void fail(int32_t id, String* arg1 = nullptr, String* arg2 = nullptr, String* arg3 = nullptr);
    [[noreturn]] void failInts(int32_t id, int64_t first, int64_t second = -1);

    MethodInfo* method() const { return m_method; }
    Toplevel* toplevel() const { return m_toplevel; }
    AvmCore* core() const { return m_core; }
    bool verbose() const { return m_verbose; }
    // The common base of two value types (null: any).
    Traits* commonBase(Traits* a, Traits* b) const;
    // The declaring scope shape of the method, or null.
    ScopeShape* declaringShape() const;

private:
    friend class VerifierRules;

    struct Body {
        uint32_t maxStack = 0;
        uint32_t localCount = 0;
        uint32_t initScopeDepth = 0;
        uint32_t maxScopeDepth = 0;
        uint32_t codePosition = 0;  // in the block
        uint32_t codeLength = 0;
        uint32_t handlersPosition = 0;
    };

    void readBody();
    void checkLimits();
    void buildEntryState();
    // Reads the exception table once into the method (VerifierHandlers.cpp).
    void parseExceptionTable();
    void mergeExceptionEdges(uint32_t pc);
    void runPass(InstructionSink* sink, bool emit);
    // One linear run from `pc` (the current state) until an instruction
    // ends it or a block start is reached.
    void verifyFrom(uint32_t pc);
    TypeFrame* blockAt(uint32_t pc);
    void queueBlock(TypeFrame* block);
    void loadState(const TypeFrame& block);
    void checkRegister(uint32_t index);

    // ---- Verbose trace (VerifierPrinting.cpp) ----
    void printState(const char* label, const TypeFrame& frame);
    void printValue(const FrameValue& value);
    void printScopeShape(const char* label, const ScopeShape* shape);

    MethodInfo* const m_method;
    MethodSignature* m_signature = nullptr;
    Toplevel* const m_toplevel;
    AvmCore* const m_core;
    PoolObject* const m_pool;
    const bool m_isRerun;
    bool m_verbose = false;
    bool m_emitPass = false;
    Body m_body;
    const uint8_t* m_code = nullptr;
    std::unique_ptr<TypeFrame> m_state;
    std::map<uint32_t, std::unique_ptr<TypeFrame>> m_blocks;
    TypeFrame* m_workList = nullptr;
    std::vector<bool> m_instructionStarts;
    int64_t m_tryFrom = -1;
    int64_t m_tryTo = -1;
    InstructionSink* m_sink = nullptr;
    // The instruction being verified.
    Instruction m_instruction;
    bool m_runFirst = false;
};

}  // namespace Nerith
