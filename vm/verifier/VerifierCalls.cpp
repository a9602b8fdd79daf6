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
#include "vm/verifier/OpcodeTable.h"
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
    if (script == nullptr) {
        // Defined nowhere yet: looked up among the globals when it runs.
        m_told = true;
        const bool strict = Opcode(in.opcode) != Opcode::findproperty;
        m_sink->emitWithOperand(&frame, in.pc, strict ? kOpcodeFindPropGlobalStrict : kOpcodeFindPropGlobal, in.a,
                                m_types.objectType);
        return m_types.objectType;
    }
    if (script == DomainManager::ambiguousScript())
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

Traits* VerifierRules::bindCall(const Instruction& in, const Multiname& name, bool& notNull) {
    TypeFrame& frame = state();
    Toplevel* toplevel = m_verifier->toplevel();
    const uint32_t argc = in.b;
    const FrameValue receiver = frame.stackTop(int32_t(argc));
    TraitsBindings* bindings = bindingsOf(receiver.traits, toplevel);
    if (bindings == nullptr)
        return nullptr;
    Traits* declarer = nullptr;
    Binding binding = bindings->findBindingAndDeclarer(name, &declarer);
    if (isSlotBinding(binding))
        return convertCall(in, bindings->slotType(bindingId(binding)), notNull);
    if (!isMethodBinding(binding))
        return nullptr;
    MethodInfo* method = bindings->methodAt(bindingId(binding));
    method->resolveTypes(toplevel);
    MethodSignature* signature = method->signature();
    const uint32_t declared = uint32_t(signature->paramCount());
    if (!accepts(signature, argc))
        return nullptr;
    // The cheaper forms "_" + name: on Math when every argument is a number
    // and the count is the declared one, on a String when every argument
    // has the very type the form declares.
    bool allNumeric = true;
    for (uint32_t i = 0; i < argc; i++)
        allNumeric = allNumeric && isNumeric(frame.stackTop(int32_t(i)).traits);
    const bool onMath = receiver.traits == m_types.mathClassType && allNumeric && argc == declared;
    const bool onString = receiver.traits == m_types.stringType;
    if ((onMath || onString) && name.name() != nullptr) {
        String* fast = m_core->internString(m_core->concatStrings(m_core->internCString("_"), name.name()));
        const Binding fastBinding = bindings->findByName(fast, nullptr);
        if (isMethodBinding(fastBinding)) {
            MethodInfo* fastMethod = bindings->methodAt(bindingId(fastBinding));
            fastMethod->resolveTypes(toplevel);
            MethodSignature* fastSignature = fastMethod->signature();
            bool fits = onMath ? uint32_t(fastSignature->paramCount()) == argc : accepts(fastSignature, argc);
            for (uint32_t p = 1; onString && fits && p <= argc; p++)
                fits = p <= uint32_t(fastSignature->paramCount()) &&
                       frame.stackTop(int32_t(argc - p)).traits == fastSignature->paramType(int32_t(p));
            if (fits) {
                binding = fastBinding;
                method = fastMethod;
                signature = fastSignature;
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

bool VerifierRules::accepts(const MethodSignature* signature, uint32_t argc) const {
    const uint32_t declared = uint32_t(signature->paramCount());
    return argc >= uint32_t(signature->requiredParamCount()) && (argc <= declared || signature->takesAnyArgs());
}

Traits* VerifierRules::convertCall(const Instruction& in, Traits* slotType, bool& notNull) {
    TypeFrame& frame = state();
    if (in.b != 1 || slotType == nullptr || slotType->base() != m_types.classType)
        return nullptr;
    Traits* instance = slotType->instanceTraits();
    if (instance == nullptr)
        return nullptr;
    Opcode conversion = Opcode::coerce;
    if (instance == m_types.intType)
        conversion = Opcode::convert_i;
    else if (instance == m_types.uintType)
        conversion = Opcode::convert_u;
    else if (instance == m_types.numberType)
        conversion = Opcode::convert_d;
    else if (instance == m_types.booleanType)
        conversion = Opcode::convert_b;
    else if (instance == m_types.stringType)
        conversion = Opcode::convert_s;
    m_told = true;
    if (conversion == Opcode::coerce)
        m_sink->emitWithOperand(&frame, in.pc, uint8_t(Opcode::coerce), in.a, instance);
    else
        m_sink->emit(&frame, in.pc, uint8_t(conversion), instance);
    // The function value (the receiver the name was found on) goes.
    if (Opcode(in.opcode) == Opcode::callpropvoid) {
        m_sink->emit(&frame, in.pc, uint8_t(Opcode::pop), nullptr);
        m_sink->emit(&frame, in.pc, uint8_t(Opcode::pop), nullptr);
    } else {
        m_sink->emitDropBelowTop(&frame, in.pc, 1);
    }
    notNull = conversion != Opcode::coerce;
    return instance;
}

Traits* VerifierRules::typedVectorElement(const Traits* vector) const {
    if (vector == nullptr)
        return nullptr;
    if (vector == m_types.vectorIntType)
        return m_types.intType;
    if (vector == m_types.vectorUintType)
        return m_types.uintType;
    if (vector == m_types.vectorDoubleType)
        return m_types.numberType;
    return nullptr;
}

void VerifierRules::bindStore(const Instruction& in, const Multiname& name, uint32_t parts) {
    TypeFrame& frame = state();
    Toplevel* toplevel = m_verifier->toplevel();
    Traits* receiverType = frame.stackTop(int32_t(parts + 1)).traits;
    if (parts != 0) {
        // An index store into a typed vector takes the element type.
        Traits* element = typedVectorElement(receiverType);
        if (element != nullptr && name.isRtname() && !name.isRtns() && isNumeric(frame.stackTop(1).traits))
            coerce(0, element);
        return;
    }
    if (name.isAttr())
        return;
    TraitsBindings* bindings = bindingsOf(receiverType, toplevel);
    if (bindings == nullptr)
        return;
    Traits* declarer = nullptr;
    const Binding binding = bindings->findBindingAndDeclarer(name, &declarer);
    // A constant is written only by the initializer of the type holding it.
    const bool writable = bindingKind(binding) == BindingKind::Variable ||
                          (isConstantBinding(binding) && Opcode(in.opcode) == Opcode::initproperty &&
                           declarer != nullptr && declarer->initializer() == m_verifier->method());
    if (writable) {
        const uint32_t slot = bindingId(binding);
        Traits* type = bindings->slotType(slot);
        coerce(0, type);
        receiverCheck(1);
        m_told = true;
        m_sink->emitWithTwoOperands(&frame, in.pc, uint8_t(Opcode::setslot), slot + 1, in.a, type);
    } else if (hasSetter(binding)) {
        MethodInfo* setter = bindings->methodAt(setterIdOf(binding));
        setter->resolveTypes(toplevel);
        MethodSignature* signature = setter->signature();
        coerce(0, signature->paramType(1));
        receiverCheck(1);
        m_told = true;
        m_sink->emitBoundCall(&frame, in.pc, uint8_t(Opcode::callmethod), setter, setterIdOf(binding), 1,
                              signature->returnType());
    }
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
            Traits* index = name.isRtname() ? frame.stackTop(0).traits : nullptr;
            popMany(parts);
            receiverCheck(0);
            Traits* result = nullptr;
            bool notNull = false;
            if (parts == 0 && !name.isAttr()) {
                if (TraitsBindings* bindings = bindingsOf(frame.stackTop(0).traits, toplevel)) {
                    Traits* declarer = nullptr;
                    const Binding binding = bindings->findBindingAndDeclarer(name, &declarer);
                    if (isSlotBinding(binding)) {
                        const uint32_t slot = bindingId(binding);
                        result = bindings->slotType(slot);
                        // The core library's Math and Number are never
                        // replaced.
                        notNull = frame.stackTop(0).traits->pool() == m_core->builtinPool() &&
                                  (name.name() == m_core->internCString("Math") ||
                                   name.name() == m_core->internCString("Number"));
                        m_told = true;
                        m_sink->emitWithOperand(&frame, in.pc, uint8_t(Opcode::getslot), slot + 1, result);
                    } else if (hasGetter(binding)) {
                        MethodInfo* getter = bindings->methodAt(getterIdOf(binding));
                        getter->resolveTypes(toplevel);
                        coerce(0, getter->signature()->paramType(0));
                        result = getter->signature()->returnType();
                        m_told = true;
                        m_sink->emitWithTwoOperands(&frame, in.pc, uint8_t(Opcode::getproperty), in.a,
                                                    getterIdOf(binding), result);
                    }
                }
            } else if (name.isRtname() && !name.isRtns() && isNumeric(index)) {
                result = typedVectorElement(frame.stackTop(0).traits);
            }
            pop();
            push(result, notNull);
            return Outcome::goesOn;
        }
        case Opcode::setproperty:
        case Opcode::initproperty: {
            readName(in.a, name);
            const uint32_t parts = runtimeParts(name);
            checkStack(2 + parts, 0);
            bindStore(in, name, parts);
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
            bool notNull = false;
            if (!super && Opcode(in.opcode) != Opcode::constructprop && parts == 0 && !name.isAttr())
                result = bindCall(in, name, notNull);
            popMany(in.b);
            popMany(parts);
            receiverCheck(0);
            pop();
            if (!isVoid)
                push(result, notNull);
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
