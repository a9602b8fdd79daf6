// ScopeBindingSink: during the verifier's emit pass, gives the functions,
// classes and activation a method makes their declaring scopes: the shape
// of the method's own scope chain plus its scope stack at the instruction.
// A shape recorded by an earlier verification must be the same (1107).
// Every notification goes on to the next sink.
#pragma once

#include "vm/verifier/InstructionSink.h"

namespace Nerith {

class ByteCodeVerifier;
class MethodInfo;
class ScopeShape;
class Toplevel;

class ScopeBindingSink : public ForwardingSink {
public:
    ScopeBindingSink(InstructionSink* next, MethodInfo* method, Toplevel* toplevel, ByteCodeVerifier* verifier)
        : ForwardingSink(next), m_method(method), m_toplevel(toplevel), m_verifier(verifier) {}

    void emit(const TypeFrame* frame, uint32_t pc, uint8_t opcode, Traits* type) override;
    void emitWithOperand(const TypeFrame* frame, uint32_t pc, uint8_t opcode, uint32_t operand,
                         Traits* type) override;

private:
    void bindActivation();
    void bindClass(const TypeFrame* frame, Traits* classTraits);
    void bindFunction(const TypeFrame* frame, uint32_t methodIndex, Traits* type);
    // The shape of `traits` over the method's declaring shape and the
    // frame's scope stack, with `append` and `extra` as ScopeShape::build
    // takes them.
    ScopeShape* shapeOver(const TypeFrame* frame, Traits* traits, Traits* append, Traits* extra);

    MethodInfo* m_method;
    Toplevel* m_toplevel;
    ByteCodeVerifier* m_verifier;
};

}  // namespace Nerith
