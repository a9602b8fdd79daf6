// InstructionSink: what the verifier tells about the method it proves, in
// order: the method's start, each block, each instruction (its start, the
// instruction or the cheaper one the verifier bound it to, coercions and
// null checks it needs, its end), the method's end. Sinks form a chain: a
// ForwardingSink acts and hands everything on; a NullSink ends a chain
// and does nothing (the verifier's inference pass, the verbose re-run after
// a failure and verification for the interpreter end in one).
//
// Opcodes the verifier tells that byte code never holds (fused loads, the
// global lookups) come as names of the opcode table's refused entries.
#pragma once

#include <cstdint>

namespace Nerith {

class ByteCodeVerifier;
class MethodInfo;
class Traits;
class TypeFrame;

class InstructionSink {
public:
    virtual ~InstructionSink() = default;

    virtual void emit(const TypeFrame* frame, uint32_t pc, uint8_t opcode, Traits* type) = 0;
    virtual void emitWithOperand(const TypeFrame* frame, uint32_t pc, uint8_t opcode, uint32_t operand,
                                 Traits* type) = 0;
    virtual void emitWithTwoOperands(const TypeFrame* frame, uint32_t pc, uint8_t opcode, uint32_t first,
                                     uint32_t second, Traits* type) = 0;
    virtual void emitBoundCall(const TypeFrame* frame, uint32_t pc, uint8_t opcode, MethodInfo* method,
                               uint32_t dispatchId, uint32_t argc, Traits* resultType) = 0;
    virtual void emitDropBelowTop(const TypeFrame* frame, uint32_t pc, uint32_t count) = 0;
    virtual void emitNullCheck(const TypeFrame* frame, uint32_t index) = 0;
    virtual void emitCoercion(const TypeFrame* frame, uint32_t index, Traits* type) = 0;
    virtual void beginMethod(const TypeFrame* frame, uint32_t codeStart, ByteCodeVerifier* verifier) = 0;
    virtual void endMethod(const TypeFrame* frame) = 0;
    virtual void beginBlock(const TypeFrame* frame) = 0;
    virtual void instructionDone(const TypeFrame* frame, uint32_t pc, uint8_t opcode) = 0;
    virtual void instructionStart(const TypeFrame* frame, uint32_t pc) = 0;
    // A verification was abandoned by an exception: free what was built.
    virtual void release() = 0;
};

// Ends a chain.
class NullSink : public InstructionSink {
public:
    void emit(const TypeFrame*, uint32_t, uint8_t, Traits*) override {}
    void emitWithOperand(const TypeFrame*, uint32_t, uint8_t, uint32_t, Traits*) override {}
    void emitWithTwoOperands(const TypeFrame*, uint32_t, uint8_t, uint32_t, uint32_t, Traits*) override {}
    void emitBoundCall(const TypeFrame*, uint32_t, uint8_t, MethodInfo*, uint32_t, uint32_t, Traits*) override {}
    void emitDropBelowTop(const TypeFrame*, uint32_t, uint32_t) override {}
    void emitNullCheck(const TypeFrame*, uint32_t) override {}
    void emitCoercion(const TypeFrame*, uint32_t, Traits*) override {}
    void beginMethod(const TypeFrame*, uint32_t, ByteCodeVerifier*) override {}
    void endMethod(const TypeFrame*) override {}
    void beginBlock(const TypeFrame*) override {}
    void instructionDone(const TypeFrame*, uint32_t, uint8_t) override {}
    void instructionStart(const TypeFrame*, uint32_t) override {}
    void release() override {}
};

// Hands every notification on unchanged; the base of chain members.
class ForwardingSink : public InstructionSink {
public:
    explicit ForwardingSink(InstructionSink* next) : m_next(next) {}

    void emit(const TypeFrame* f, uint32_t pc, uint8_t op, Traits* type) override { m_next->emit(f, pc, op, type); }
    void emitWithOperand(const TypeFrame* f, uint32_t pc, uint8_t op, uint32_t operand, Traits* type) override {
        m_next->emitWithOperand(f, pc, op, operand, type);
    }
    void emitWithTwoOperands(const TypeFrame* f, uint32_t pc, uint8_t op, uint32_t a, uint32_t b,
                             Traits* type) override {
        m_next->emitWithTwoOperands(f, pc, op, a, b, type);
    }
    void emitBoundCall(const TypeFrame* f, uint32_t pc, uint8_t op, MethodInfo* method, uint32_t dispatchId,
                       uint32_t argc, Traits* resultType) override {
        m_next->emitBoundCall(f, pc, op, method, dispatchId, argc, resultType);
    }
    void emitDropBelowTop(const TypeFrame* f, uint32_t pc, uint32_t count) override {
        m_next->emitDropBelowTop(f, pc, count);
    }
    void emitNullCheck(const TypeFrame* f, uint32_t index) override { m_next->emitNullCheck(f, index); }
    void emitCoercion(const TypeFrame* f, uint32_t index, Traits* type) override {
        m_next->emitCoercion(f, index, type);
    }
    void beginMethod(const TypeFrame* f, uint32_t codeStart, ByteCodeVerifier* verifier) override {
        m_next->beginMethod(f, codeStart, verifier);
    }
    void endMethod(const TypeFrame* f) override { m_next->endMethod(f); }
    void beginBlock(const TypeFrame* f) override { m_next->beginBlock(f); }
    void instructionDone(const TypeFrame* f, uint32_t pc, uint8_t op) override { m_next->instructionDone(f, pc, op); }
    void instructionStart(const TypeFrame* f, uint32_t pc) override { m_next->instructionStart(f, pc); }
    void release() override { m_next->release(); }

    InstructionSink* next() const { return m_next; }

private:
    InstructionSink* m_next;
};

}  // namespace Nerith
