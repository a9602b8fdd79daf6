// The rules of constants, stack shuffles, operators, conversions, type tests,
// enumeration and domain memory.
#include "vm/abc/MethodInfo.h"
#include "vm/abc/Opcodes.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/types/Traits.h"
#include "vm/verifier/ByteCodeVerifier.h"
#include "vm/verifier/InstructionSink.h"
#include "vm/verifier/OpcodeTable.h"
#include "vm/verifier/VerifierRules.h"

namespace Nerith {

namespace {

bool isMachineOrObject(const Traits* type) {
    return type != nullptr && isMachineBuiltin(type->builtinType());
}

}  // namespace

VerifierRules::Outcome VerifierRules::applyValues(const Instruction& in) {
    TypeFrame& frame = state();
    PoolObject* pool = m_verifier->m_pool;
    auto poolIndex = [&](uint32_t index, uint32_t count) {
        if (index == 0 || index >= count)
            m_verifier->failInts(kErrorCpoolIndexOutOfRange, index, count);
    };
    auto binary = [&](Traits* operands, Traits* result) {
        checkStack(2, 1);
        if (operands != nullptr) {
            coerce(0, operands);
            coerce(1, operands);
        }
        popMany(2);
        push(result, true);
    };
    auto unary = [&](Traits* operand, Traits* result) {
        checkStack(1, 1);
        if (operand != nullptr)
            coerce(0, operand);
        pop();
        push(result, true);
    };
    switch (Opcode(in.opcode)) {
        case Opcode::pushnull:
            checkStack(0, 1);
            push(m_types.nullType);
            return Outcome::goesOn;
        case Opcode::pushundefined:
            checkStack(0, 1);
            push(m_types.voidType);
            return Outcome::goesOn;
        case Opcode::pushbyte:
        case Opcode::pushshort:
            checkStack(0, 1);
            push(m_types.intType);
            return Outcome::goesOn;
        case Opcode::pushint:
            poolIndex(in.a, pool->intCount());
            checkStack(0, 1);
            push(m_types.intType);
            return Outcome::goesOn;
        case Opcode::pushuint:
            poolIndex(in.a, pool->uintCount());
            checkStack(0, 1);
            push(m_types.uintType);
            return Outcome::goesOn;
        case Opcode::pushdouble:
            poolIndex(in.a, pool->doubleCount());
            checkStack(0, 1);
            push(m_types.numberType);
            return Outcome::goesOn;
        case Opcode::pushnan:
            checkStack(0, 1);
            push(m_types.numberType);
            return Outcome::goesOn;
        case Opcode::pushtrue:
        case Opcode::pushfalse:
            checkStack(0, 1);
            push(m_types.booleanType);
            return Outcome::goesOn;
        case Opcode::pushstring:
            checkStringIndex(in.a);
            checkStack(0, 1);
            push(m_types.stringType, true);
            return Outcome::goesOn;
        case Opcode::pushnamespace:
            poolIndex(in.a, pool->namespaceCount());
            checkStack(0, 1);
            push(m_types.namespaceType, true);
            return Outcome::goesOn;
        case Opcode::pop:
            checkStack(1, 0);
            pop();
            return Outcome::goesOn;
        case Opcode::dup: {
            checkStack(1, 2);
            FrameValue top = frame.stackTop();
            top.isWith = false;
            frame.push(top);
            return Outcome::goesOn;
        }
        case Opcode::swap: {
            checkStack(2, 2);
            const FrameValue first = pop();
            const FrameValue second = pop();
            frame.push(first);
            frame.push(second);
            return Outcome::goesOn;
        }
        case Opcode::add: {
            checkStack(2, 1);
            const FrameValue right = pop();
            const FrameValue left = pop();
            const bool leftString = left.traits == m_types.stringType && left.notNull;
            const bool rightString = right.traits == m_types.stringType && right.notNull;
            if (leftString || rightString)
                push(m_types.stringType, true);
            else if (isNumeric(left.traits) && isNumeric(right.traits))
                push(m_types.numberType, true);
            else
                push(m_types.objectType, true);
            return Outcome::goesOn;
        }
        case Opcode::subtract:
        case Opcode::multiply:
        case Opcode::divide:
        case Opcode::modulo:
            binary(m_types.numberType, m_types.numberType);
            return Outcome::goesOn;
        case Opcode::negate:
        case Opcode::increment:
        case Opcode::decrement:
            unary(m_types.numberType, m_types.numberType);
            return Outcome::goesOn;
        case Opcode::lshift:
        case Opcode::rshift:
        case Opcode::bitand_:
        case Opcode::bitor_:
        case Opcode::bitxor_:
        case Opcode::add_i:
        case Opcode::subtract_i:
        case Opcode::multiply_i:
            binary(m_types.intType, m_types.intType);
            return Outcome::goesOn;
        case Opcode::urshift:
            binary(m_types.intType, m_types.uintType);
            return Outcome::goesOn;
        case Opcode::sxi8:
        case Opcode::sxi16:
            // Folded into the load before it, which was told fused.
            if (m_fusedExtend) {
                m_fusedExtend = false;
                m_told = true;
            }
            unary(m_types.intType, m_types.intType);
            return Outcome::goesOn;
        case Opcode::bitnot:
        case Opcode::negate_i:
        case Opcode::increment_i:
        case Opcode::decrement_i:
        case Opcode::sxi1:
            unary(m_types.intType, m_types.intType);
            return Outcome::goesOn;
        case Opcode::equals:
        case Opcode::strictequals:
        case Opcode::instanceof:
        case Opcode::istypelate:
        case Opcode::in_:
            binary(nullptr, m_types.booleanType);
            return Outcome::goesOn;
        case Opcode::lessthan:
        case Opcode::lessequals:
        case Opcode::greaterthan:
        case Opcode::greaterequals: {
            checkStack(2, 1);
            const bool numeric = isNumeric(frame.stackTop(0).traits) && isNumeric(frame.stackTop(1).traits);
            binary(numeric ? m_types.numberType : nullptr, m_types.booleanType);
            return Outcome::goesOn;
        }
        case Opcode::not_:
            unary(m_types.booleanType, m_types.booleanType);
            return Outcome::goesOn;
        case Opcode::typeof:
            unary(nullptr, m_types.stringType);
            return Outcome::goesOn;
        case Opcode::hasnext:
        case Opcode::nextname:
        case Opcode::nextvalue:
            checkStack(2, 1);
            if (frame.stackTop().traits != m_types.intType)
                m_verifier->fail(kErrorIllegalOperandType, nullptr, m_core->internCString("int"));
            popMany(2);
            if (Opcode(in.opcode) == Opcode::hasnext)
                push(m_types.intType, true);
            else
                push(nullptr);
            return Outcome::goesOn;
        case Opcode::li8:
        case Opcode::li16: {
            unary(m_types.intType, m_types.intType);
            // A load followed at once by the sign extension of its width is
            // one fused load, unless a branch may land between the two.
            const bool byte = Opcode(in.opcode) == Opcode::li8;
            const uint8_t extend = uint8_t(byte ? Opcode::sxi8 : Opcode::sxi16);
            if (in.next < m_verifier->m_body.codeLength && m_verifier->m_code[in.next] == extend &&
                m_verifier->blockAt(uint32_t(in.next)) == nullptr) {
                m_told = true;
                m_fusedExtend = true;
                m_sink->emit(&frame, in.pc, byte ? kOpcodeLix8 : kOpcodeLix16, m_types.intType);
            }
            return Outcome::goesOn;
        }
        case Opcode::li32:
            unary(m_types.intType, m_types.intType);
            return Outcome::goesOn;
        case Opcode::lf32:
        case Opcode::lf64:
            unary(m_types.intType, m_types.numberType);
            return Outcome::goesOn;
        case Opcode::si8:
        case Opcode::si16:
        case Opcode::si32:
        case Opcode::sf32:
        case Opcode::sf64: {
            checkStack(2, 0);
            const bool toInt = in.opcode <= uint8_t(Opcode::si32);
            coerce(0, m_types.intType);
            coerce(1, toInt ? m_types.intType : m_types.numberType);
            popMany(2);
            return Outcome::goesOn;
        }
        default:
            return Outcome::notMine;
    }
}

VerifierRules::Outcome VerifierRules::applyConversions(const Instruction& in) {
    TypeFrame& frame = state();
    auto to = [&](Traits* type, bool notNull) {
        checkStack(1, 1);
        coerce(0, type);
        if (notNull)
            frame.stackTop().notNull = true;
    };
    switch (Opcode(in.opcode)) {
        case Opcode::convert_i:
        case Opcode::coerce_i:
            to(m_types.intType, true);
            return Outcome::goesOn;
        case Opcode::convert_u:
        case Opcode::coerce_u:
            to(m_types.uintType, true);
            return Outcome::goesOn;
        case Opcode::convert_d:
        case Opcode::coerce_d:
            to(m_types.numberType, true);
            return Outcome::goesOn;
        case Opcode::convert_b:
        case Opcode::coerce_b:
            to(m_types.booleanType, true);
            return Outcome::goesOn;
        case Opcode::convert_s:
        case Opcode::esc_xelem:
        case Opcode::esc_xattr:
            to(m_types.stringType, true);
            return Outcome::goesOn;
        case Opcode::coerce_s:
            to(m_types.stringType, false);
            return Outcome::goesOn;
        case Opcode::coerce_o:
            to(m_types.objectType, false);
            return Outcome::goesOn;
        case Opcode::coerce_a:
            to(nullptr, false);
            return Outcome::goesOn;
        case Opcode::convert_o:
        case Opcode::checkfilter:
            checkStack(1, 1);
            receiverCheck(0);
            return Outcome::goesOn;
        case Opcode::coerce: {
            Traits* type = m_verifier->m_pool->typeFromNameIndex(in.a, m_verifier->toplevel(), false);
            to(type, false);
            return Outcome::goesOn;
        }
        case Opcode::astype: {
            Traits* type = m_verifier->m_pool->typeFromNameIndex(in.a, m_verifier->toplevel(), false);
            checkStack(1, 1);
            if (frame.stackTop().traits != type) {
                pop();
                push(isMachineOrObject(type) ? m_types.objectType : type);
            }
            return Outcome::goesOn;
        }
        case Opcode::astypelate: {
            checkStack(2, 1);
            const FrameValue klass = pop();
            pop();
            Traits* instance = klass.traits != nullptr ? klass.traits->instanceTraits() : nullptr;
            push(instance != nullptr && isMachineOrObject(instance) ? m_types.objectType : instance);
            return Outcome::goesOn;
        }
        case Opcode::istype:
            m_verifier->m_pool->typeFromNameIndex(in.a, m_verifier->toplevel(), false);
            checkStack(1, 1);
            pop();
            push(m_types.booleanType, true);
            return Outcome::goesOn;
        default:
            return Outcome::notMine;
    }
}

}  // namespace Nerith
