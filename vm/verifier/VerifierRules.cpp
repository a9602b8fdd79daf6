#include "vm/verifier/VerifierRules.h"

#include "vm/abc/MethodInfo.h"
#include "vm/abc/MethodSignature.h"
#include "vm/abc/Opcodes.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/names/Multiname.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/types/ScopeShape.h"
#include "vm/types/Traits.h"
#include "vm/verifier/ByteCodeVerifier.h"
#include "vm/verifier/InstructionSink.h"
#include "vm/verifier/OpcodeTable.h"

namespace Nerith {

bool isNotNullType(const Traits* type) {
    if (type == nullptr)
        return false;
    const uint8_t builtin = type->builtinType();
    return builtin == kBuiltinBoolean || builtin == kBuiltinInt || builtin == kBuiltinUint ||
           builtin == kBuiltinNumber;
}

VerifierRules::VerifierRules(ByteCodeVerifier* verifier)
    : m_verifier(verifier),
      m_core(verifier->core()),
      m_types(verifier->core()->builtinTraits()),
      m_sink(verifier->m_sink) {}

TypeFrame& VerifierRules::state() {
    return *m_verifier->m_state;
}

// ---- Helpers ------------------------------------------------------------------------

void VerifierRules::checkStack(int64_t pops, int64_t pushes) {
    TypeFrame& frame = state();
    if (frame.stackDepth < pops)
        m_verifier->fail(kErrorStackUnderflow);
    if (frame.stackDepth - pops + pushes > frame.maxStack())
        m_verifier->fail(kErrorStackOverflow);
}

void VerifierRules::checkRegister(uint32_t index) {
    m_verifier->checkRegister(index);
}

void VerifierRules::checkStringIndex(uint32_t index) {
    const uint32_t count = m_verifier->m_pool->stringCount();
    if (index == 0 || index >= count)
        m_verifier->failInts(kErrorCpoolIndexOutOfRange, index, count);
}

void VerifierRules::push(Traits* type, bool notNull) {
    state().push(type, notNull || isNotNullType(type));
}

void VerifierRules::push(Traits* type) {
    push(type, false);
}

FrameValue VerifierRules::pop() {
    return state().pop();
}

void VerifierRules::popMany(uint32_t count) {
    for (uint32_t i = 0; i < count; i++)
        state().pop();
}

void VerifierRules::coerce(int32_t fromTop, Traits* type) {
    TypeFrame& frame = state();
    const int32_t index = frame.stackTopIndex(fromTop);
    FrameValue& value = frame.value(index);
    m_sink->emitCoercion(&frame, uint32_t(index), type);
    const bool keepsNotNull = value.notNull && value.traits == type;
    value.traits = type;
    value.notNull = keepsNotNull || isNotNullType(type);
}

void VerifierRules::receiverCheck(int32_t fromTop) {
    TypeFrame& frame = state();
    const int32_t index = frame.stackTopIndex(fromTop);
    FrameValue& value = frame.value(index);
    if (!value.notNull) {
        m_sink->emitNullCheck(&frame, uint32_t(index));
        value.notNull = true;
    }
}

void VerifierRules::readName(uint32_t index, Multiname& name) {
    PoolObject* pool = m_verifier->m_pool;
    if (index == 0 || index >= pool->multinameCount())
        m_verifier->failInts(kErrorCpoolIndexOutOfRange, index, pool->multinameCount());
    // Any kind of name: the reader checked each entry's fields at load.
    pool->decodeMultiname(pool->multinamePosition(index), name);
}

uint32_t VerifierRules::runtimeParts(const Multiname& name) const {
    return (name.isRtname() ? 1u : 0u) + (name.isRtns() ? 1u : 0u);
}

void VerifierRules::tell(const Instruction& in, Traits* type) {
    if (m_told)
        return;
    m_told = true;
    TypeFrame* frame = &state();
    const int8_t count = opcodeInfo(in.opcode).operandCount;
    if (isBranchOpcode(in.opcode))
        m_sink->emitWithOperand(frame, in.pc, in.opcode, uint32_t(in.target - int64_t(in.next)), type);
    else if (count == 0)
        m_sink->emit(frame, in.pc, in.opcode, type);
    else if (count == 1)
        m_sink->emitWithOperand(frame, in.pc, in.opcode, in.a, type);
    else
        m_sink->emitWithTwoOperands(frame, in.pc, in.opcode, in.a, in.b, type);
}

bool VerifierRules::isNumeric(const Traits* type) const {
    return type != nullptr && (type == m_types.intType || type == m_types.uintType || type == m_types.numberType);
}

Traits* VerifierRules::globalScopeTraits(bool required) {
    ScopeShape* shape = m_verifier->declaringShape();
    if (shape != nullptr && shape->capturedCount() > 0)
        return shape->entryTraits(0);
    if (state().scopeDepth > 0)
        return state().scope(0).traits;
    if (required)
        m_verifier->fail(kErrorGetScopeObjectOutOfBounds, m_core->intToString(0));
    return nullptr;
}

// ---- Dispatch -------------------------------------------------------------------------

bool VerifierRules::apply(const Instruction& in) {
    using Family = Outcome (VerifierRules::*)(const Instruction&);
    static constexpr Family kFamilies[] = {&VerifierRules::applyControl, &VerifierRules::applyLocalsAndScopes,
                                           &VerifierRules::applyValues, &VerifierRules::applyConversions,
                                           &VerifierRules::applyProperties, &VerifierRules::applyCalls};
    m_told = false;
    for (Family family : kFamilies) {
        const Outcome outcome = (this->*family)(in);
        if (outcome == Outcome::notMine)
            continue;
        tell(in);
        return outcome == Outcome::endsRun;
    }
    // Every opcode the table accepts belongs to a family.
    m_verifier->fail(kErrorIllegalOpcode, m_verifier->method()->displayName(), m_core->intToString(in.opcode),
                     m_core->intToString(int32_t(in.pc)));
}

}  // namespace Nerith
