// The verifier's rule for each opcode: the stack and scope effect, the
// checks with their errors, the types produced and what the sink is told.
// One object per linear run, over the verifier's current state.
#pragma once

#include <cstdint>

#include "vm/verifier/Instruction.h"

namespace Nerith {

class AvmCore;
class ByteCodeVerifier;
class InstructionSink;
class MethodSignature;
class Multiname;
class Traits;
class TypeFrame;
struct BuiltinTraits;
struct FrameValue;

class VerifierRules {
public:
    explicit VerifierRules(ByteCodeVerifier* verifier);

    // Applies the rule of `instruction` to the current state; true when the
    // instruction ends the linear run.
    bool apply(const Instruction& instruction);

private:
    enum class Outcome { notMine, goesOn, endsRun };
    // One family of opcodes each; notMine for the others.
    Outcome applyControl(const Instruction& in);
    Outcome applyLocalsAndScopes(const Instruction& in);
    Outcome applyValues(const Instruction& in);
    Outcome applyConversions(const Instruction& in);
    // VerifierCalls.cpp
    Outcome applyProperties(const Instruction& in);
    Outcome applyCalls(const Instruction& in);
    // A simple qualified name looked up as early as the scopes allow (told
    // to the sink as the cheaper lookup); the type of what holds it.
    Traits* findEarly(const Instruction& in, const Multiname& name);
    // A call on a receiver whose type binds the name to a method, told as
    // a bound call; its result type, or null (any) for a dynamic call.
    // `notNull` is set for a result never null.
    Traits* bindCall(const Instruction& in, const Multiname& name, bool& notNull);
    // A call of a slot holding a class: with one argument, a conversion to
    // the class's instance type (told as convert_* or coerce); else null.
    Traits* convertCall(const Instruction& in, Traits* slotType, bool& notNull);
    // Whether a call with `argc` arguments fits the signature.
    bool accepts(const MethodSignature* signature, uint32_t argc) const;
    // A store by name (setproperty, initproperty) bound to a slot or a
    // setter, or into a typed vector by index: told and coerced.
    void bindStore(const Instruction& in, const Multiname& name, uint32_t parts);
    // int, uint or Number for the three typed vectors; null otherwise.
    Traits* typedVectorElement(const Traits* vector) const;

    TypeFrame& state();
    void checkStack(int64_t pops, int64_t pushes);
    void checkRegister(uint32_t index);
    void checkStringIndex(uint32_t index);
    void push(Traits* type, bool notNull);
    void push(Traits* type);
    FrameValue pop();
    void popMany(uint32_t count);
    // The stack entry `fromTop` below the top becomes `type`.
    void coerce(int32_t fromTop, Traits* type);
    void receiverCheck(int32_t fromTop);
    // The multiname at `index` (1032 outside the pool).
    void readName(uint32_t index, Multiname& name);
    uint32_t runtimeParts(const Multiname& name) const;
    void tell(const Instruction& in, Traits* type = nullptr);
    bool isNumeric(const Traits* type) const;
    Traits* globalScopeTraits(bool required);

    ByteCodeVerifier* const m_verifier;
    AvmCore* const m_core;
    const BuiltinTraits& m_types;
    InstructionSink*& m_sink;
    bool m_told = false;
    // The next instruction is the sign extension a fused load took in.
    bool m_fusedExtend = false;
};

// Boolean, int, uint and Number: values never null.
bool isNotNullType(const Traits* type);

}  // namespace Nerith
