// The rules of control flow, locals and scopes.
#include "vm/abc/ExceptionHandlerTable.h"
#include "vm/abc/MethodInfo.h"
#include "vm/abc/MethodSignature.h"
#include "vm/abc/Opcodes.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/types/ScopeShape.h"
#include "vm/types/Traits.h"
#include "vm/verifier/ByteCodeVerifier.h"
#include "vm/verifier/InstructionSink.h"
#include "vm/verifier/VerifierRules.h"

namespace Nerith {

VerifierRules::Outcome VerifierRules::applyControl(const Instruction& in) {
    TypeFrame& frame = state();
    switch (Opcode(in.opcode)) {
        case Opcode::jump:
            tell(in);
            m_verifier->mergeIntoTarget(in.pc, in.target, false);
            return Outcome::endsRun;
        case Opcode::iftrue:
        case Opcode::iffalse:
            checkStack(1, 0);
            coerce(0, m_types.booleanType);
            pop();
            tell(in);
            m_verifier->mergeIntoTarget(in.pc, in.target, false);
            return Outcome::goesOn;
        case Opcode::ifnlt:
        case Opcode::ifnle:
        case Opcode::ifngt:
        case Opcode::ifnge:
        case Opcode::ifeq:
        case Opcode::ifne:
        case Opcode::iflt:
        case Opcode::ifle:
        case Opcode::ifgt:
        case Opcode::ifge:
        case Opcode::ifstricteq:
        case Opcode::ifstrictne:
            checkStack(2, 0);
            popMany(2);
            tell(in);
            m_verifier->mergeIntoTarget(in.pc, in.target, false);
            return Outcome::goesOn;
        case Opcode::lookupswitch: {
            checkStack(1, 0);
            if (frame.stackTop().traits != m_types.intType)
                m_verifier->fail(kErrorIllegalOperandType, nullptr, m_core->internCString("int"));
            pop();
            tell(in);
            m_verifier->mergeIntoTarget(in.pc, in.target, false);
            const uint8_t* table = m_verifier->m_code + in.caseTable;
            for (uint64_t i = 0; i <= in.a; i++)
                m_verifier->mergeIntoTarget(in.pc, int64_t(in.pc) + readS24(table + 3 * i), false);
            return Outcome::endsRun;
        }
        case Opcode::returnvoid:
            return Outcome::endsRun;
        case Opcode::returnvalue:
            checkStack(1, 0);
            coerce(0, m_verifier->m_signature->returnType());
            pop();
            return Outcome::endsRun;
        case Opcode::throw_:
            checkStack(1, 0);
            pop();
            return Outcome::endsRun;
        case Opcode::label:
        case Opcode::nop:
        case Opcode::bkpt:
        case Opcode::bkptline:
        case Opcode::timestamp:
        case Opcode::debugline:
            return Outcome::goesOn;
        case Opcode::debug:
            if (in.a == 1)
                checkStringIndex(in.b);
            return Outcome::goesOn;
        case Opcode::debugfile:
            checkStringIndex(in.a);
            return Outcome::goesOn;
        default:
            return Outcome::notMine;
    }
}

VerifierRules::Outcome VerifierRules::applyLocalsAndScopes(const Instruction& in) {
    TypeFrame& frame = state();
    const uint8_t op = in.opcode;
    if (op >= uint8_t(Opcode::getlocal0) && op <= uint8_t(Opcode::getlocal3)) {
        const uint32_t reg = op - uint8_t(Opcode::getlocal0);
        checkRegister(reg);
        checkStack(0, 1);
        const FrameValue value = frame.local(int32_t(reg));
        push(value.traits, value.notNull);
        return Outcome::goesOn;
    }
    if (op >= uint8_t(Opcode::setlocal0) && op <= uint8_t(Opcode::setlocal3)) {
        const uint32_t reg = op - uint8_t(Opcode::setlocal0);
        checkRegister(reg);
        checkStack(1, 0);
        FrameValue value = pop();
        value.isWith = false;
        frame.local(int32_t(reg)) = value;
        return Outcome::goesOn;
    }
    switch (Opcode(op)) {
        case Opcode::getlocal: {
            checkRegister(in.a);
            checkStack(0, 1);
            const FrameValue value = frame.local(int32_t(in.a));
            push(value.traits, value.notNull);
            return Outcome::goesOn;
        }
        case Opcode::setlocal: {
            checkRegister(in.a);
            checkStack(1, 0);
            FrameValue value = pop();
            value.isWith = false;
            frame.local(int32_t(in.a)) = value;
            return Outcome::goesOn;
        }
        case Opcode::kill:
            checkRegister(in.a);
            frame.local(int32_t(in.a)) = FrameValue{};
            return Outcome::goesOn;
        case Opcode::inclocal:
        case Opcode::declocal:
            checkRegister(in.a);
            frame.local(int32_t(in.a)) = FrameValue{m_types.numberType, true, false};
            return Outcome::goesOn;
        case Opcode::inclocal_i:
        case Opcode::declocal_i:
            checkRegister(in.a);
            frame.local(int32_t(in.a)) = FrameValue{m_types.intType, true, false};
            return Outcome::goesOn;
        case Opcode::pushscope:
        case Opcode::pushwith: {
            checkStack(1, 0);
            if (frame.scopeDepth + 1 > frame.maxScope())
                m_verifier->fail(kErrorScopeStackOverflow);
            // The scope the method adds itself (its class, its instance,
            // its script's global) must have the type its shape records.
            ScopeShape* shape = m_verifier->declaringShape();
            if (Opcode(op) == Opcode::pushscope && frame.scopeDepth == 0 && shape != nullptr && shape->hasExtra()) {
                Traits* recorded = shape->extraTraits();
                Traits* given = frame.stackTop().traits;
                if (recorded != nullptr && (given == nullptr || !given->subtypeof(recorded)))
                    m_verifier->fail(kErrorIllegalOperandType,
                                     given != nullptr ? given->formatName() : m_core->internCString("*"),
                                     recorded->formatName());
            }
            FrameValue value = pop();
            value.notNull = true;
            value.isWith = Opcode(op) == Opcode::pushwith;
            if (value.isWith && frame.withBase < 0)
                frame.withBase = frame.scopeDepth;
            frame.pushScope(value);
            return Outcome::goesOn;
        }
        case Opcode::popscope:
            if (frame.scopeDepth == 0)
                m_verifier->fail(kErrorScopeStackUnderflow);
            frame.scopeDepth--;
            if (frame.withBase >= frame.scopeDepth)
                frame.withBase = -1;
            return Outcome::goesOn;
        case Opcode::getscopeobject:
            if (int64_t(in.a) >= frame.scopeDepth)
                m_verifier->failInts(kErrorGetScopeObjectOutOfBounds, in.a);
            checkStack(0, 1);
            push(frame.scope(int32_t(in.a)).traits, true);
            return Outcome::goesOn;
        case Opcode::getouterscope: {
            ScopeShape* shape = m_verifier->declaringShape();
            if (shape == nullptr || in.a >= shape->capturedCount())
                m_verifier->failInts(kErrorGetScopeObjectOutOfBounds, in.a);
            checkStack(0, 1);
            push(shape->entryTraits(in.a), true);
            return Outcome::goesOn;
        }
        case Opcode::getglobalscope: {
            Traits* global = globalScopeTraits(true);
            checkStack(0, 1);
            push(global, true);
            return Outcome::goesOn;
        }
        case Opcode::dxns:
        case Opcode::dxnslate:
            if (Opcode(op) == Opcode::dxns) {
                checkStringIndex(in.a);
            } else {
                checkStack(1, 0);
                pop();
            }
            if (!m_verifier->method()->hasFlag(MethodInfo::kSetDxns))
                m_verifier->fail(kErrorIllegalDefaultXmlNamespace, m_verifier->method()->displayName());
            return Outcome::goesOn;
        case Opcode::hasnext2: {
            checkRegister(in.a);
            checkRegister(in.b);
            if (in.a == in.b)
                m_verifier->fail(kErrorHasNext2RegistersNotDistinct);
            if (frame.local(int32_t(in.b)).traits != m_types.intType)
                m_verifier->fail(kErrorIllegalOperandType, nullptr, m_core->internCString("int"));
            checkStack(0, 1);
            frame.local(int32_t(in.a)) = FrameValue{};
            push(m_types.booleanType, true);
            return Outcome::goesOn;
        }
        case Opcode::newcatch: {
            ExceptionHandlerTable* handlers = m_verifier->method()->exceptionHandlers();
            // An index beyond the table names no handler: the block is corrupt.
            if (handlers == nullptr || in.a >= handlers->count())
                m_verifier->fail(kErrorCorruptAbc);
            checkStack(0, 1);
            push(handlers->handler(in.a).scopeType, true);
            return Outcome::goesOn;
        }
        default:
            return Outcome::notMine;
    }
}

}  // namespace Nerith
