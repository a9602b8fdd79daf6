// The rules of property access, lookups, calls and object creation. A name
// is bound early where the receiver's type is known: a slot read is told as
// getslot with the slot's type.
#include "vm/abc/ExceptionHandlerTable.h"
#include "vm/abc/MethodInfo.h"
#include "vm/abc/MethodSignature.h"
#include "vm/abc/Opcodes.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/AvmCore.h"
#include "vm/core/DomainManager.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/names/Multiname.h"
#include "vm/types/Binding.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/types/ScopeShape.h"
#include "vm/types/Traits.h"
#include "vm/types/TraitsBindings.h"
#include "vm/verifier/ByteCodeVerifier.h"
#include "vm/verifier/InstructionSink.h"
#include "vm/verifier/VerifierRules.h"

namespace Nerith {

namespace {

// The bindings of a known, resolved type, or none.
TraitsBindings* bindingsOf(Traits* type, Toplevel* toplevel) {
    if (type == nullptr || type->isInterface())
        return nullptr;
    type->resolve(toplevel);
    TraitsBindings* bindings = type->getTraitsBindings(toplevel);
    return bindings != nullptr && bindings->typesValid() ? bindings : nullptr;
}

}  // namespace

Traits* VerifierRules::findEarly(const Instruction& in, const Multiname& name) {
    TypeFrame& frame = state();
    Toplevel* toplevel = m_verifier->toplevel();
    auto binds = [&](Traits* type) {
        TraitsBindings* bindings = bindingsOf(type, toplevel);
        Traits* declarer = nullptr;
        return bindings != nullptr && bindings->findBindingAndDeclarer(name, &declarer) != kBindingNone;
    };
    // The live scopes, innermost first; a with-scope may hold anything.
    for (int32_t i = frame.scopeDepth - 1; i >= 0; i--) {
        const FrameValue& entry = frame.scope(i);
        if (entry.isWith)
            return m_types.objectType;
        if (binds(entry.traits)) {
            m_told = true;
            m_sink->emitWithOperand(&frame, in.pc, uint8_t(Opcode::getscopeobject), uint32_t(i), entry.traits);
            return entry.traits;
        }
    }
    ScopeShape* shape = m_verifier->declaringShape();
    for (uint32_t i = shape != nullptr ? shape->capturedCount() : 0; i-- > 1;) {
        if (shape->isWithScope(i))
            return m_types.objectType;
        if (binds(shape->entryTraits(i))) {
            m_told = true;
            m_sink->emitWithOperand(&frame, in.pc, uint8_t(Opcode::getouterscope), i, shape->entryTraits(i));
            return shape->entryTraits(i);
        }
    }
    // A script of the domain that defines the name: its global.
    MethodInfo* script = m_core->domainManager()->findScriptByMultiname(m_verifier->m_pool, name);
    if (script == nullptr || script == DomainManager::ambiguousScript())
        return m_types.objectType;
    Traits* global = script->declaringTraits();
    if (global == nullptr)
        return m_types.objectType;
    m_told = true;
    // The method's own script: its global is the outermost scope, captured
    // or live.
    if (global == globalScopeTraits(false)) {
        if (shape != nullptr && shape->capturedCount() > 0)
            m_sink->emitWithOperand(&frame, in.pc, uint8_t(Opcode::getouterscope), 0, global);
        else
            m_sink->emit(&frame, in.pc, uint8_t(Opcode::getglobalscope), global);
        return global;
    }
    m_sink->emitWithOperand(&frame, in.pc, uint8_t(Opcode::finddef), in.a, global);
    return global;
}

Traits* VerifierRules::bindCall(const Instruction& in, const Multiname& name) {
    TypeFrame& frame = state();
    Toplevel* toplevel = m_verifier->toplevel();
    const uint32_t argc = in.b;
    const FrameValue receiver = frame.stackTop(int32_t(argc));
    TraitsBindings* bindings = bindingsOf(receiver.traits, toplevel);
    if (bindings == nullptr)
        return nullptr;
    Traits* declarer = nullptr;
    Binding binding = bindings->findBindingAndDeclarer(name, &declarer);
    if (!isMethodBinding(binding))
        return nullptr;
    MethodInfo* method = bindings->methodAt(bindingId(binding));
    method->resolveTypes(toplevel);
    MethodSignature* signature = method->signature();
    const uint32_t declared = uint32_t(signature->paramCount());
    if (argc < uint32_t(signature->requiredParamCount()) || (argc > declared && !signature->takesAnyArgs()))
        return nullptr;
    // Math's numeric forms: "_" + name when every argument is a number and
    // the count is the declared one.
    bool allNumeric = true;
    for (uint32_t i = 0; i < argc; i++)
        allNumeric = allNumeric && isNumeric(frame.stackTop(int32_t(i)).traits);
    if (receiver.traits == m_types.mathClassType && allNumeric && argc == declared && name.name() != nullptr) {
        String* fast = m_core->internString(m_core->concatStrings(m_core->internCString("_"), name.name()));
        const Binding fastBinding = bindings->findByName(fast, nullptr);
        if (isMethodBinding(fastBinding)) {
            MethodInfo* fastMethod = bindings->methodAt(bindingId(fastBinding));
            fastMethod->resolveTypes(toplevel);
            if (uint32_t(fastMethod->signature()->paramCount()) == argc) {
                binding = fastBinding;
                method = fastMethod;
                signature = fastMethod->signature();
            }
        }
    }
    for (uint32_t p = 1; p <= argc && p <= declared; p++)
        coerce(int32_t(argc - p), signature->paramType(int32_t(p)));
    m_told = true;
    m_sink->emitBoundCall(&frame, in.pc, uint8_t(Opcode::callmethod), method, bindingId(binding), argc,
                          signature->returnType());
    if (Opcode(in.opcode) == Opcode::callpropvoid)
        m_sink->emit(&frame, in.pc, uint8_t(Opcode::pop), nullptr);
    return signature->returnType();
}

VerifierRules::Outcome VerifierRules::applyProperties(const Instruction& in) {
    TypeFrame& frame = state();
    Toplevel* toplevel = m_verifier->toplevel();
    Multiname name;
    switch (Opcode(in.opcode)) {
        case Opcode::getproperty: {
            readName(in.a, name);
            const uint32_t parts = runtimeParts(name);
            checkStack(1 + parts, 1);
            popMany(parts);
            receiverCheck(0);
            const FrameValue receiver = pop();
            Traits* result = nullptr;
            if (parts == 0 && !name.isAttr()) {
                if (TraitsBindings* bindings = bindingsOf(receiver.traits, toplevel)) {
                    Traits* declarer = nullptr;
                    const Binding binding = bindings->findBindingAndDeclarer(name, &declarer);
                    if (isSlotBinding(binding)) {
                        const uint32_t slot = bindingId(binding);
                        result = bindings->slotType(slot);
                        m_told = true;
                        m_sink->emitWithOperand(&frame, in.pc, uint8_t(Opcode::getslot), slot + 1, result);
                    }
                }
            }
            push(result);
            return Outcome::goesOn;
        }
        case Opcode::setproperty:
        case Opcode::initproperty: {
            readName(in.a, name);
            const uint32_t parts = runtimeParts(name);
            checkStack(2 + parts, 0);
            pop();
            popMany(parts);
            receiverCheck(0);
            pop();
            return Outcome::goesOn;
        }
        case Opcode::deleteproperty:
        case Opcode::getdescendants: {
            readName(in.a, name);
            const uint32_t parts = runtimeParts(name);
            checkStack(1 + parts, 1);
            popMany(parts);
            receiverCheck(0);
            pop();
            push(Opcode(in.opcode) == Opcode::deleteproperty ? m_types.booleanType : nullptr);
            return Outcome::goesOn;
        }
        case Opcode::getsuper:
        case Opcode::setsuper: {
            readName(in.a, name);
            Traits* declarer = m_verifier->method()->declaringTraits();
            if (declarer == nullptr || declarer->base() == nullptr)
                m_verifier->fail(kErrorIllegalSuperExpression, m_verifier->method()->displayName());
            const uint32_t parts = runtimeParts(name);
            const bool get = Opcode(in.opcode) == Opcode::getsuper;
            checkStack((get ? 1 : 2) + parts, get ? 1 : 0);
            if (!get)
                pop();
            popMany(parts);
            receiverCheck(0);
            pop();
            if (get)
                push(nullptr);
            return Outcome::goesOn;
        }
        case Opcode::findpropstrict:
        case Opcode::findproperty:
        case Opcode::getlex: {
            readName(in.a, name);
            ScopeShape* shape = m_verifier->declaringShape();
            if (frame.scopeDepth == 0 && (shape == nullptr || shape->capturedCount() == 0))
                m_verifier->fail(kErrorFindPropertyWithoutScope);
            const bool lex = Opcode(in.opcode) == Opcode::getlex;
            const uint32_t parts = runtimeParts(name);
            if (lex && parts != 0)
                m_verifier->fail(kErrorIllegalOpcodeMultinameCombination, m_core->intToString(in.opcode),
                                 m_core->intToString(int32_t(in.a)));
            checkStack(parts, 1);
            popMany(parts);
            Traits* found = m_types.objectType;
            if (parts == 0 && name.isQName() && !name.isAttr())
                found = findEarly(in, name);
            if (!lex) {
                push(found, true);
                return Outcome::goesOn;
            }
            // getlex: the lookup, then a read of the property on what it found.
            Traits* result = nullptr;
            if (TraitsBindings* bindings = bindingsOf(found, toplevel)) {
                Traits* declarer = nullptr;
                const Binding binding = bindings->findBindingAndDeclarer(name, &declarer);
                if (isSlotBinding(binding))
                    result = bindings->slotType(bindingId(binding));
            }
            push(result);
            return Outcome::goesOn;
        }
        case Opcode::finddef:
            readName(in.a, name);
            if (!name.isQName() || name.isRuntime() || name.isAttr())
                m_verifier->fail(kErrorIllegalOpcodeMultinameCombination, m_core->intToString(in.opcode),
                                 m_core->intToString(int32_t(in.a)));
            checkStack(0, 1);
            push(m_types.objectType, true);
            return Outcome::goesOn;
        case Opcode::getslot:
        case Opcode::setslot: {
            const bool get = Opcode(in.opcode) == Opcode::getslot;
            checkStack(get ? 1 : 2, get ? 1 : 0);
            Traits* type = frame.stackTop(get ? 0 : 1).traits;
            if (type == nullptr || type->pool() != m_verifier->m_pool)
                m_verifier->fail(kErrorIllegalEarlyBinding,
                                 type != nullptr ? type->formatName() : m_core->internCString("*"));
            TraitsBindings* bindings = bindingsOf(type, toplevel);
            const uint32_t count = bindings != nullptr ? bindings->slotCount() : 0;
            if (in.a == 0 || in.a > count)
                m_verifier->fail(kErrorSlotExceedsCount, m_core->intToString(int32_t(in.a)),
                                 m_core->intToString(int32_t(count)), type->formatName());
            Traits* slotType = bindings->slotType(in.a - 1);
            if (get) {
                receiverCheck(0);
                pop();
                push(slotType);
            } else {
                coerce(0, slotType);
                pop();
                receiverCheck(0);
                pop();
            }
            return Outcome::goesOn;
        }
        case Opcode::getglobalslot:
        case Opcode::setglobalslot: {
            const bool get = Opcode(in.opcode) == Opcode::getglobalslot;
            Traits* global = globalScopeTraits(false);
            if (global == nullptr)
                m_verifier->fail(kErrorGlobalSlotWithoutGlobalScope);
            TraitsBindings* bindings = bindingsOf(global, toplevel);
            const uint32_t count = bindings != nullptr ? bindings->slotCount() : 0;
            if (in.a == 0 || in.a > count)
                m_verifier->fail(kErrorSlotExceedsCount, m_core->intToString(int32_t(in.a)),
                                 m_core->intToString(int32_t(count)), global->formatName());
            Traits* slotType = bindings->slotType(in.a - 1);
            checkStack(get ? 0 : 1, get ? 1 : 0);
            if (get) {
                push(slotType);
            } else {
                coerce(0, slotType);
                pop();
            }
            return Outcome::goesOn;
        }
        default:
            return Outcome::notMine;
    }
}

VerifierRules::Outcome VerifierRules::applyCalls(const Instruction& in) {
    TypeFrame& frame = state();
    PoolObject* pool = m_verifier->m_pool;
    Multiname name;
    switch (Opcode(in.opcode)) {
        case Opcode::callproperty:
        case Opcode::callproplex:
        case Opcode::callpropvoid:
        case Opcode::constructprop:
        case Opcode::callsuper:
        case Opcode::callsupervoid: {
            readName(in.a, name);
            const bool super = Opcode(in.opcode) == Opcode::callsuper || Opcode(in.opcode) == Opcode::callsupervoid;
            if (super) {
                Traits* declarer = m_verifier->method()->declaringTraits();
                if (declarer == nullptr || declarer->base() == nullptr)
                    m_verifier->fail(kErrorIllegalSuperExpression, m_verifier->method()->displayName());
            }
            const bool isVoid =
                Opcode(in.opcode) == Opcode::callpropvoid || Opcode(in.opcode) == Opcode::callsupervoid;
            const uint32_t parts = runtimeParts(name);
            checkStack(int64_t(in.b) + parts + 1, isVoid ? 0 : 1);
            Traits* result = nullptr;
            if (!super && Opcode(in.opcode) != Opcode::constructprop && parts == 0 && !name.isAttr())
                result = bindCall(in, name);
            popMany(in.b);
            popMany(parts);
            receiverCheck(0);
            pop();
            if (!isVoid)
                push(result);
            return Outcome::goesOn;
        }
        case Opcode::call:
            checkStack(int64_t(in.a) + 2, 1);
            popMany(in.a + 2);
            push(nullptr);
            return Outcome::goesOn;
        case Opcode::construct: {
            checkStack(int64_t(in.a) + 1, 1);
            popMany(in.a);
            const FrameValue klass = pop();
            Traits* instance = klass.traits != nullptr ? klass.traits->instanceTraits() : nullptr;
            push(instance, instance != nullptr);
            return Outcome::goesOn;
        }
        case Opcode::constructsuper:
            checkStack(int64_t(in.a) + 1, 0);
            popMany(in.a);
            receiverCheck(0);
            pop();
            return Outcome::goesOn;
        case Opcode::applytype:
            checkStack(int64_t(in.a) + 1, 1);
            popMany(in.a + 1);
            push(nullptr, true);
            return Outcome::goesOn;
        case Opcode::callstatic: {
            if (in.a >= pool->methodCount())
                m_verifier->fail(kErrorCorruptAbc);
            MethodInfo* callee = pool->getMethodInfo(in.a);
            callee->resolveTypes(m_verifier->toplevel());
            MethodSignature* signature = callee->signature();
            if (signature->receiverType() == nullptr)
                m_verifier->fail(kErrorDirectCallOfUnboundFunction, callee->displayName(),
                                 m_verifier->method()->displayName());
            checkStack(int64_t(in.b) + 1, 1);
            popMany(in.b);
            receiverCheck(0);
            pop();
            push(signature->returnType());
            return Outcome::goesOn;
        }
        case Opcode::callmethod: {
            // Dispatch ids are the VM's own: byte code never names them.
            if (in.a == 0)
                m_verifier->fail(kErrorZeroDispId);
            checkStack(int64_t(in.b) + 1, 1);
            Traits* receiver = frame.stackTop(int32_t(in.b)).traits;
            if (receiver == nullptr)
                m_verifier->fail(kErrorCorruptAbc);
            m_verifier->fail(kErrorIllegalEarlyBinding, receiver->formatName());
        }
        case Opcode::newobject: {
            checkStack(int64_t(in.a) * 2, 1);
            for (uint32_t i = 0; i < in.a; i++) {
                if (frame.stackTop(int32_t(2 * i + 1)).traits != m_types.stringType)
                    m_verifier->fail(kErrorIllegalOperandType, nullptr, m_core->internCString("String"));
            }
            popMany(in.a * 2);
            push(m_types.objectType, true);
            return Outcome::goesOn;
        }
        case Opcode::newarray:
            checkStack(int64_t(in.a), 1);
            popMany(in.a);
            push(m_types.arrayType, true);
            return Outcome::goesOn;
        case Opcode::newfunction:
            if (in.a >= pool->methodCount())
                m_verifier->failInts(kErrorMethodInfoExceedsCount, in.a, pool->methodCount());
            checkStack(0, 1);
            tell(in, m_types.functionType);
            push(m_types.functionType, true);
            return Outcome::goesOn;
        case Opcode::newclass: {
            if (in.a >= pool->classCount())
                m_verifier->failInts(kErrorClassInfoExceedsCount, in.a, pool->classCount());
            checkStack(1, 1);
            coerce(0, m_types.classType);
            Traits* classTraits = pool->classTraits(in.a);
            tell(in, classTraits);
            pop();
            push(classTraits, true);
            return Outcome::goesOn;
        }
        case Opcode::newactivation: {
            MethodInfo* method = m_verifier->method();
            if (!method->hasFlag(MethodInfo::kNeedActivation))
                m_verifier->fail(kErrorNewActivationWithoutFlag);
            checkStack(0, 1);
            Traits* activation = method->activationTraits();
            tell(in, activation);
            push(activation, true);
            return Outcome::goesOn;
        }
        default:
            return Outcome::notMine;
    }
}

}  // namespace Nerith
