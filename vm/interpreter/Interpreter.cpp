#include "vm/interpreter/Interpreter.h"

#include <cmath>
#include <cstring>

#include "vm/abc/AbcEncoding.h"
#include "vm/abc/ExceptionHandlerTable.h"
#include "vm/abc/MethodInfo.h"
#include "vm/abc/MethodSignature.h"
#include "vm/abc/Opcodes.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/AvmCore.h"
#include "vm/core/DomainEnv.h"
#include "vm/core/NotBuiltYet.h"
#include "vm/core/Toplevel.h"
#include "vm/debugger/Debugger.h"
#include "vm/errors/Exception.h"
#include "vm/exec/CallStackRecord.h"
#include "vm/errors/ScriptThrow.h"
#include "vm/exec/CompiledBodyFrame.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/exec/MethodEnv.h"
#include "vm/exec/NativeInvocation.h"
#include "vm/exec/PoolEnv.h"
#include "vm/errors/ErrorIds.h"
#include "vm/names/Namespace.h"
#include "vm/exec/TryFrame.h"
#include "vm/interpreter/InterpreterTrace.h"
#include "vm/names/Multiname.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/types/ScopeChain.h"
#include "vm/types/Traits.h"
#include "vm/values/ValueOperators.h"
#include "vm/verifier/Instruction.h"

namespace Nerith {

namespace {

// What one invocation runs on: its frame of values and where it stands.
struct Activation {
    MethodEnv* env;
    MethodInfo* method;
    MethodSignature* signature;
    AvmCore* core;
    Toplevel* toplevel;
    PoolObject* pool;
    CompiledFrame* frame;
    const uint8_t* code;
    uint32_t codeLength;
    TaggedValue* locals;
    TaggedValue* scopes;
    TaggedValue* stackBase;
    int32_t localCount;
    int32_t maxScope;
    // The operand stack holds stackBase[0 .. depth).
    int32_t depth = 0;
    int32_t scopeDepth = 0;
    int32_t withBase = -1;
    uint32_t pc = 0;
    bool trace = false;
    // The frame's call-stack record while a debugger or the sampler watches.
    CallStackRecord* record = nullptr;
};

bool isTrue(TaggedValue value) {
    return value == kTrueValue;
}

double numberOf(AvmCore* core, TaggedValue value) {
    if (isIntegerValue(value))
        return double(integerOf(value));
    return core->valueToNumber(value);
}

// a < b, a <= b, a > b, a >= b: true only when the comparison holds (NaN
// gives false for all four).
bool lessThan(AvmCore* core, TaggedValue a, TaggedValue b) {
    return isTrue(compareValues(core, a, b));
}
bool lessEquals(AvmCore* core, TaggedValue a, TaggedValue b) {
    return compareValues(core, b, a) == kFalseValue;
}

// Whether the conditional branch `opcode` jumps for a and b.
bool branchTaken(AvmCore* core, Opcode opcode, TaggedValue a, TaggedValue b) {
    switch (opcode) {
        case Opcode::ifnlt: return !lessThan(core, a, b);
        case Opcode::ifnle: return !lessEquals(core, a, b);
        case Opcode::ifngt: return !lessThan(core, b, a);
        case Opcode::ifnge: return !lessEquals(core, b, a);
        case Opcode::ifeq: return isTrue(equalsValues(core, a, b));
        case Opcode::ifne: return !isTrue(equalsValues(core, a, b));
        case Opcode::iflt: return lessThan(core, a, b);
        case Opcode::ifle: return lessEquals(core, a, b);
        case Opcode::ifgt: return lessThan(core, b, a);
        case Opcode::ifge: return lessEquals(core, b, a);
        case Opcode::ifstricteq: return isTrue(strictEqualsValues(core, a, b));
        default: return !isTrue(strictEqualsValues(core, a, b));
    }
}

TaggedValue arithmetic(AvmCore* core, Opcode opcode, TaggedValue a, TaggedValue b) {
    if (isIntegerValue(a) && isIntegerValue(b) && opcode != Opcode::divide && opcode != Opcode::modulo) {
        const int64_t x = integerOf(a), y = integerOf(b);
        const int64_t r = opcode == Opcode::subtract ? x - y : x * y;
        // -0 from a product of zero and a negative stays a double.
        if (!(r == 0 && opcode == Opcode::multiply && (x < 0 || y < 0)))
            return core->doubleToValue(double(r));
    }
    const double x = numberOf(core, a), y = numberOf(core, b);
    switch (opcode) {
        case Opcode::subtract: return core->doubleToValue(x - y);
        case Opcode::multiply: return core->doubleToValue(x * y);
        case Opcode::divide: return core->doubleToValue(x / y);
        default: return core->doubleToValue(aotFmod(x, y));
    }
}

TaggedValue bitwise(AvmCore* core, Opcode opcode, TaggedValue a, TaggedValue b) {
    const int32_t x = core->valueToInt32(a), y = core->valueToInt32(b);
    switch (opcode) {
        case Opcode::lshift: return core->intToValue(int32_t(uint32_t(x) << (y & 31)));
        case Opcode::rshift: return core->intToValue(x >> (y & 31));
        case Opcode::urshift: return core->uintToValue(uint32_t(x) >> (y & 31));
        case Opcode::bitand_: return core->intToValue(x & y);
        case Opcode::bitor_: return core->intToValue(x | y);
        case Opcode::bitxor_: return core->intToValue(x ^ y);
        case Opcode::add_i: return core->intToValue(int32_t(uint32_t(x) + uint32_t(y)));
        case Opcode::subtract_i: return core->intToValue(int32_t(uint32_t(x) - uint32_t(y)));
        default: return core->intToValue(int32_t(uint32_t(x) * uint32_t(y)));
    }
}

// The type named by a multiname of the method's pool.
Traits* typeNamed(Activation& a, uint32_t index) {
    return a.pool->typeFromNameIndex(index, a.toplevel, false);
}

TaggedValue findProperty(Activation& a, const Multiname* name, bool strict) {
    const TaggedValue* withBase = a.withBase >= 0 ? a.scopes + a.withBase : nullptr;
    return a.env->findProperty(a.env->scope(), a.scopes, uint32_t(a.scopeDepth), name, strict, withBase);
}

// Completes a name whose parts come from the operand stack: they lie at
// `parts` (the namespace, then the name). A runtime namespace must be a
// namespace (TypeError 1080). With `key`, a runtime name's value is left
// there for the reads and writes that take an index or an object key, and
// the name keeps its runtime-name mark; without, the name is completed.
const Multiname* completeRuntimeName(Activation& a, const Multiname* name, const TaggedValue* parts,
                                     Multiname& filled, TaggedValue* key) {
    if (!name->isRuntime())
        return name;
    filled = *name;
    if (name->isRtns()) {
        const TaggedValue ns = *parts++;
        if (!isNamespaceValue(ns))
            a.toplevel->throwTypeError(kErrorIllegalNamespaceValue);
        filled.setNamespace(a.core->internNamespace(namespaceOf(ns)));
        filled.setRtns(false);
    }
    if (name->isRtname()) {
        if (key != nullptr)
            *key = *parts;
        else
            filled = aotRuntimeName(a.core, &filled, *parts);
    }
    return &filled;
}

// How many operand-stack entries a name's runtime parts take.
int32_t runtimePartCount(const Multiname* name) {
    return (name->isRtns() ? 1 : 0) + (name->isRtname() ? 1 : 0);
}

// ---- Domain memory ----
// Little-endian, as the byte arrays that serve as domain memory are.

uint32_t memoryWidth(Opcode op) {
    switch (op) {
        case Opcode::li8:
        case Opcode::si8: return 1;
        case Opcode::li16:
        case Opcode::si16: return 2;
        case Opcode::lf64:
        case Opcode::sf64: return 8;
        default: return 4;
    }
}

// The `width` bytes at the address the value names; RangeError 1506 when
// any of them lies outside the domain's memory.
uint8_t* domainMemoryAt(Activation& a, TaggedValue addressValue, uint32_t width) {
    DomainEnv* domain = a.env->poolEnv()->domainEnv();
    const int64_t address = a.core->valueToInt32(addressValue);
    if (address < 0 || address + width > domain->memorySize())
        a.toplevel->throwRangeError(kErrorInvalidRange);
    return domain->memoryBase() + address;
}

TaggedValue loadFromMemory(AvmCore* core, Opcode op, const uint8_t* at) {
    switch (op) {
        case Opcode::li8: return core->intToValue(at[0]);
        case Opcode::li16: return core->intToValue(int32_t(at[0] | (uint32_t(at[1]) << 8)));
        case Opcode::li32: {
            uint32_t bits;
            std::memcpy(&bits, at, 4);
            return core->intToValue(int32_t(bits));
        }
        case Opcode::lf32: {
            float value;
            std::memcpy(&value, at, 4);
            return core->doubleToValue(double(value));
        }
        default: {
            double value;
            std::memcpy(&value, at, 8);
            return core->doubleToValue(value);
        }
    }
}

void storeToMemory(AvmCore* core, Opcode op, TaggedValue value, uint8_t* at) {
    switch (op) {
        case Opcode::si8:
        case Opcode::si16:
        case Opcode::si32: {
            const uint32_t bits = uint32_t(core->valueToInt32(value));
            std::memcpy(at, &bits, memoryWidth(op));
            break;
        }
        case Opcode::sf32: {
            const float single = float(core->valueToNumber(value));
            std::memcpy(at, &single, 4);
            break;
        }
        default: {
            const double number = core->valueToNumber(value);
            std::memcpy(at, &number, 8);
            break;
        }
    }
}

TaggedValue run(Activation& a);

// Where the body's code lies in its block: after the four frame limits
// and the code length, which the parser read already.
void readCode(MethodInfo* method, Activation& a) {
    PoolObject* pool = method->pool();
    AbcDecoder body(pool->bytes(), method->bodyPosition());
    for (int i = 0; i < 4; i++)
        body.readValidatedU30();
    a.codeLength = body.readValidatedU30();
    a.code = pool->abcStart() + body.position();
}

}  // namespace

TaggedValue Interpreter::invoke(MethodEnv* env, uint32_t argc, TaggedValue* argv) {
    AvmCore* core = env->core();
    Debugger* debugger = core->debugger();
    if (debugger == nullptr && core->sampler() == nullptr)
        return invokeWithRecord(env, argc, argv, nullptr);
    // While a debugger or the sampler watches, the invocation is a frame of
    // the call stack; the frame returned to announces its line again.
    CallStackRecord record;
    const TaggedValue result = invokeWithRecord(env, argc, argv, &record);
    record.exit();
    if (debugger != nullptr)
        debugger->methodReturned();
    return result;
}

TaggedValue Interpreter::invokeWithRecord(MethodEnv* env, uint32_t argc, TaggedValue* argv,
                                          CallStackRecord* record) {
    MethodInfo* method = env->method();
    AvmCore* core = env->core();
    MethodSignature* signature = method->signature();
    CompiledFrame frame(env);
    Activation a{};
    a.env = env;
    a.method = method;
    a.signature = signature;
    a.core = core;
    a.toplevel = env->toplevel();
    a.pool = method->pool();
    a.frame = &frame;
    a.trace = core->verboseFor(kVerboseInterp, method);
    a.localCount = signature->localCount();
    a.maxScope = signature->scopeDepth();
    const uint32_t frameSize = uint32_t(signature->frameSize());
    ArgumentBuffer storage(core->gc(), frameSize * uint32_t(sizeof(TaggedValue)));
    a.locals = storage.words();
    a.scopes = a.locals + a.localCount;
    a.stackBase = a.scopes + a.maxScope;
    readCode(method, a);
    // Locals: the receiver and the arguments given, the defaults of the
    // optional parameters not given, the rest or arguments array, then
    // undefined.
    const int32_t declared = signature->paramCount();
    for (uint32_t i = 0; i < frameSize; i++)
        a.locals[i] = kUndefinedValue;
    a.locals[0] = argv[0];
    for (int32_t p = 1; p <= declared; p++)
        a.locals[p] = uint32_t(p) <= argc ? argv[p] : signature->defaultValueOfParam(p);
    if (method->hasFlag(MethodInfo::kNeedRest))
        a.locals[declared + 1] = env->createRest(argv, argc)->toValue();
    else if (method->hasFlag(MethodInfo::kNeedArguments))
        a.locals[declared + 1] = env->createArguments(argv, argc)->toValue();
    if (a.trace)
        traceEntry(core, method);
    a.record = record;
    if (record != nullptr) {
        record->enter(core, env, method, a.locals, nullptr, nullptr);
        if (Debugger* debugger = core->debugger())
            debugger->debugMethod(env);
    }

    ExceptionHandlerTable* handlers = method->exceptionHandlers();
    if (handlers == nullptr)
        return run(a);
    TryFrame region;
    region.beginTry(core);
    for (;;) {
        try {
            const TaggedValue result = run(a);
            region.endTry();
            return result;
        } catch (const ScriptThrow&) {
            region.beginCatch();
            Exception* exception = core->pendingException();
            if (exception->hasFlag(Exception::kNotCatchable))
                core->throwException(exception);
            const TaggedValue thrown = exception->value();
            const ExceptionHandler* chosen = nullptr;
            for (uint32_t i = 0; i < handlers->count() && chosen == nullptr; i++) {
                const ExceptionHandler& handler = handlers->handler(i);
                if (int64_t(a.pc) < handler.from || int64_t(a.pc) >= handler.to)
                    continue;
                Traits* caught = handler.caughtType;
                if (caught == nullptr || core->isOfType(thrown, caught))
                    chosen = &handler;
            }
            if (chosen == nullptr)
                core->throwException(exception);
            // The handler starts with no scopes and the value alone on the
            // stack.
            for (int32_t i = 0; i < a.maxScope; i++)
                a.scopes[i] = kNullObjectValue;
            a.scopeDepth = 0;
            a.withBase = -1;
            a.depth = 1;
            a.stackBase[0] = thrown;
            a.pc = uint32_t(chosen->target);
            region.beginTry(core);
        }
    }
}

namespace {

TaggedValue returnValue(Activation& a, TaggedValue value) {
    if (a.trace)
        traceExit(a.core, a.method);
    Traits* type = a.signature->returnType();
    return coerceToType(a.toplevel, value, type);
}

TaggedValue run(Activation& a) {
    AvmCore* core = a.core;
    CompiledFrame& frame = *a.frame;
    TaggedValue* const stack = a.stackBase;
    TaggedValue* const locals = a.locals;
    Instruction in;
    auto push = [&](TaggedValue value) { stack[a.depth++] = value; };
    auto pop = [&]() { return stack[--a.depth]; };
    auto top = [&]() -> TaggedValue& { return stack[a.depth - 1]; };
    Multiname filled;
    // The name of operand `index` with its runtime parts popped from the top.
    auto nameFromTop = [&](uint32_t index, TaggedValue* key) {
        const Multiname* name = frame.name(index);
        a.depth -= runtimePartCount(name);
        return completeRuntimeName(a, name, stack + a.depth, filled, key);
    };
    // The same for a call: the parts lie between the receiver and the
    // `argc` arguments, which move down over them.
    auto callName = [&](uint32_t index, uint32_t argc) {
        const Multiname* name = frame.name(index);
        const int32_t count = runtimePartCount(name);
        if (count == 0)
            return name;
        TaggedValue parts[2];
        TaggedValue* at = stack + a.depth - int32_t(argc) - count;
        for (int32_t i = 0; i < count; i++)
            parts[i] = at[i];
        for (uint32_t i = 0; i < argc; i++)
            at[i] = at[i + uint32_t(count)];
        a.depth -= count;
        return completeRuntimeName(a, name, parts, filled, nullptr);
    };
    for (;;) {
        decodeInstruction(a.code, a.codeLength, a.pc, in);
        if (a.record != nullptr)
            a.record->setCodePosition(int32_t(a.pc));
        if (a.trace)
            traceInstruction(core, a.record, in, locals, a.localCount, a.scopes, a.scopeDepth, stack, a.depth);
        const Opcode op = Opcode(in.opcode);
        uint32_t next = in.next;
        switch (op) {
            // ---- Control ----
            case Opcode::bkpt:
            case Opcode::nop:
            case Opcode::label:
            case Opcode::timestamp:
            case Opcode::coerce_a:
            case Opcode::debug:
            case Opcode::bkptline:
                break;
            case Opcode::debugline:
                if (Debugger* debugger = core->debugger())
                    debugger->debugLine(int32_t(in.a));
                break;
            case Opcode::debugfile:
                if (Debugger* debugger = core->debugger())
                    debugger->debugFile(a.pool->stringAt(in.a));
                break;
            case Opcode::jump:
                if (in.target <= int64_t(in.pc))
                    frame.checkInterrupt();
                next = uint32_t(in.target);
                break;
            case Opcode::iftrue:
            case Opcode::iffalse: {
                const bool truth = AvmCore::valueToBoolean(pop());
                if (truth == (op == Opcode::iftrue)) {
                    if (in.target <= int64_t(in.pc))
                        frame.checkInterrupt();
                    next = uint32_t(in.target);
                }
                break;
            }
            case Opcode::ifnlt: case Opcode::ifnle: case Opcode::ifngt: case Opcode::ifnge:
            case Opcode::ifeq: case Opcode::ifne: case Opcode::iflt: case Opcode::ifle:
            case Opcode::ifgt: case Opcode::ifge: case Opcode::ifstricteq: case Opcode::ifstrictne: {
                const TaggedValue b = pop();
                const TaggedValue first = pop();
                if (branchTaken(core, op, first, b)) {
                    if (in.target <= int64_t(in.pc))
                        frame.checkInterrupt();
                    next = uint32_t(in.target);
                }
                break;
            }
            case Opcode::lookupswitch: {
                const int32_t index = integerOf(pop());
                int64_t target = in.target;
                if (index >= 0 && uint32_t(index) <= in.a)
                    target = int64_t(in.pc) + readS24(a.code + in.caseTable + 3 * uint32_t(index));
                if (target <= int64_t(in.pc))
                    frame.checkInterrupt();
                next = uint32_t(target);
                break;
            }
            case Opcode::returnvoid:
                return returnValue(a, kUndefinedValue);
            case Opcode::returnvalue:
                return returnValue(a, pop());
            case Opcode::throw_:
                frame.throwValue(pop());

            // ---- Locals and scopes ----
            case Opcode::getlocal: push(locals[in.a]); break;
            case Opcode::getlocal0: case Opcode::getlocal1: case Opcode::getlocal2: case Opcode::getlocal3:
                push(locals[in.opcode - uint8_t(Opcode::getlocal0)]);
                break;
            case Opcode::setlocal: locals[in.a] = pop(); break;
            case Opcode::setlocal0: case Opcode::setlocal1: case Opcode::setlocal2: case Opcode::setlocal3:
                locals[in.opcode - uint8_t(Opcode::setlocal0)] = pop();
                break;
            case Opcode::kill: locals[in.a] = kUndefinedValue; break;
            case Opcode::inclocal: case Opcode::declocal:
                locals[in.a] = core->doubleToValue(numberOf(core, locals[in.a]) + (op == Opcode::inclocal ? 1 : -1));
                break;
            case Opcode::inclocal_i: case Opcode::declocal_i:
                locals[in.a] = core->addToInt32(locals[in.a], op == Opcode::inclocal_i ? 1 : -1);
                break;
            case Opcode::pushscope:
            case Opcode::pushwith:
                if (op == Opcode::pushwith && a.withBase < 0)
                    a.withBase = a.scopeDepth;
                a.scopes[a.scopeDepth++] = pop();
                break;
            case Opcode::popscope:
                a.scopeDepth--;
                if (a.withBase >= a.scopeDepth)
                    a.withBase = -1;
                break;
            case Opcode::getscopeobject: push(a.scopes[in.a]); break;
            case Opcode::getouterscope: push(a.env->scope()->scope(in.a)); break;
            case Opcode::getglobalscope: {
                ScopeChain* chain = a.env->scope();
                push(chain->size() > 0 ? chain->scope(0) : a.scopes[0]);
                break;
            }
            case Opcode::hasnext2: {
                TaggedValue object = locals[in.a];
                int32_t index = core->valueToInt32(locals[in.b]);
                const bool more = a.env->hasnext2(object, index);
                locals[in.a] = object;
                locals[in.b] = core->intToValue(index);
                push(booleanValue(more));
                break;
            }
            case Opcode::newcatch:
                push(a.env->newCatchScope(a.method->exceptionHandlers()->handler(in.a).scopeType)->toValue());
                break;

            // ---- Constants and the stack ----
            case Opcode::pushnull: push(kNullObjectValue); break;
            case Opcode::pushundefined: push(kUndefinedValue); break;
            case Opcode::pushbyte:
            case Opcode::pushshort: push(core->intToValue(int32_t(in.a))); break;
            case Opcode::pushint: push(core->intToValue(a.pool->intConstant(in.a))); break;
            case Opcode::pushuint: push(core->uintToValue(a.pool->uintConstant(in.a))); break;
            case Opcode::pushdouble: push(a.pool->doubleConstant(in.a)); break;
            case Opcode::pushnan: push(core->doubleToValue(std::nan(""))); break;
            case Opcode::pushtrue: push(kTrueValue); break;
            case Opcode::pushfalse: push(kFalseValue); break;
            case Opcode::pushstring: push(stringValue(a.pool->stringAt(in.a))); break;
            case Opcode::pushnamespace: push(a.pool->namespaceAt(in.a) != nullptr
                                                 ? TaggedValue(reinterpret_cast<uintptr_t>(a.pool->namespaceAt(in.a)) | kTagNamespace)
                                                 : kNullNamespaceValue);
                break;
            case Opcode::pop: a.depth--; break;
            case Opcode::dup: push(top()); break;
            case Opcode::swap: {
                const TaggedValue t = stack[a.depth - 1];
                stack[a.depth - 1] = stack[a.depth - 2];
                stack[a.depth - 2] = t;
                break;
            }

            // ---- Operators ----
            case Opcode::add: {
                const TaggedValue b = pop();
                top() = addValuesInterpreted(core, top(), b);
                break;
            }
            case Opcode::subtract: case Opcode::multiply: case Opcode::divide: case Opcode::modulo: {
                const TaggedValue b = pop();
                top() = arithmetic(core, op, top(), b);
                break;
            }
            case Opcode::negate: top() = core->doubleToValue(-numberOf(core, top())); break;
            case Opcode::increment: top() = core->doubleToValue(numberOf(core, top()) + 1); break;
            case Opcode::decrement: top() = core->doubleToValue(numberOf(core, top()) - 1); break;
            case Opcode::increment_i: top() = core->addToInt32(top(), 1); break;
            case Opcode::decrement_i: top() = core->addToInt32(top(), -1); break;
            case Opcode::negate_i: top() = core->intToValue(int32_t(0u - uint32_t(core->valueToInt32(top())))); break;
            case Opcode::bitnot: top() = core->intToValue(~core->valueToInt32(top())); break;
            case Opcode::lshift: case Opcode::rshift: case Opcode::urshift: case Opcode::bitand_:
            case Opcode::bitor_: case Opcode::bitxor_: case Opcode::add_i: case Opcode::subtract_i:
            case Opcode::multiply_i: {
                const TaggedValue b = pop();
                top() = bitwise(core, op, top(), b);
                break;
            }
            case Opcode::equals: { const TaggedValue b = pop(); top() = equalsValues(core, top(), b); break; }
            case Opcode::strictequals: { const TaggedValue b = pop(); top() = strictEqualsValues(core, top(), b); break; }
            case Opcode::lessthan: { const TaggedValue b = pop(); top() = booleanValue(lessThan(core, top(), b)); break; }
            case Opcode::lessequals: { const TaggedValue b = pop(); top() = booleanValue(lessEquals(core, top(), b)); break; }
            case Opcode::greaterthan: { const TaggedValue b = pop(); top() = booleanValue(lessThan(core, b, top())); break; }
            case Opcode::greaterequals: { const TaggedValue b = pop(); top() = booleanValue(lessEquals(core, b, top())); break; }
            case Opcode::not_: top() = booleanValue(!AvmCore::valueToBoolean(top())); break;
            case Opcode::typeof: top() = stringValue(core->typeofString(top())); break;
            case Opcode::instanceof: { const TaggedValue b = pop(); top() = booleanValue(aotInstanceOf(frame.rec(), top(), b)); break; }
            case Opcode::istypelate: { const TaggedValue b = pop(); top() = booleanValue(aotIsType(frame.rec(), top(), b)); break; }
            case Opcode::astypelate: { const TaggedValue b = pop(); top() = aotAsType(frame.rec(), top(), b); break; }
            case Opcode::in_: { const TaggedValue b = pop(); top() = booleanValue(aotIn(frame.rec(), top(), b)); break; }
            case Opcode::sxi1: top() = core->intToValue(-(core->valueToInt32(top()) & 1)); break;
            case Opcode::sxi8: top() = core->intToValue(int32_t(int8_t(core->valueToInt32(top())))); break;
            case Opcode::sxi16: top() = core->intToValue(int32_t(int16_t(core->valueToInt32(top())))); break;

            // ---- Conversions and type tests ----
            case Opcode::convert_i: case Opcode::coerce_i:
                top() = core->intToValue(core->valueToInt32(top()));
                break;
            case Opcode::convert_u: case Opcode::coerce_u:
                top() = core->uintToValue(uint32_t(core->valueToInt32(top())));
                break;
            case Opcode::convert_d: case Opcode::coerce_d: top() = core->toNumberValue(top()); break;
            case Opcode::convert_b: case Opcode::coerce_b: top() = AvmCore::toBooleanValue(top()); break;
            case Opcode::convert_s: top() = stringValue(core->valueToString(top())); break;
            case Opcode::coerce_s:
                top() = isNullOrUndefined(top()) ? kNullStringValue : stringValue(core->valueToString(top()));
                break;
            case Opcode::coerce_o: if (top() == kUndefinedValue) top() = kNullObjectValue; break;
            case Opcode::convert_o:
                if (isNullOrUndefined(top()))
                    aotThrowNullReference(a.env);
                break;
            case Opcode::coerce: top() = coerceToType(a.toplevel, top(), typeNamed(a, in.a)); break;
            case Opcode::astype: {
                Traits* type = typeNamed(a, in.a);
                if (!core->isOfType(top(), type))
                    top() = kNullObjectValue;
                break;
            }
            case Opcode::istype: top() = booleanValue(core->isOfType(top(), typeNamed(a, in.a))); break;

            // ---- Enumeration ----
            case Opcode::hasnext: {
                const int32_t index = core->valueToInt32(pop());
                top() = core->intToValue(a.env->hasNext(top(), index));
                break;
            }
            case Opcode::nextname: {
                const int32_t index = core->valueToInt32(pop());
                top() = aotNextName(frame.rec(), top(), index);
                break;
            }
            case Opcode::nextvalue: {
                const int32_t index = core->valueToInt32(pop());
                top() = aotNextValue(frame.rec(), top(), index);
                break;
            }

            // ---- Properties ----
            case Opcode::getproperty: {
                TaggedValue key = kUndefinedValue;
                const Multiname* name = nameFromTop(in.a, &key);
                if (name->isRtname()) {
                    top() = aotGetPropertyRuntimeName(frame.rec(), name, key, top());
                } else {
                    top() = aotGetProperty(frame.rec(), name, top());
                }
                break;
            }
            case Opcode::setproperty:
            case Opcode::initproperty: {
                const TaggedValue value = pop();
                TaggedValue key = kUndefinedValue;
                const Multiname* name = nameFromTop(in.a, &key);
                const bool init = op == Opcode::initproperty;
                if (name->isRtname()) {
                    const TaggedValue object = pop();
                    if (init)
                        aotInitPropertyRuntimeName(frame.rec(), name, key, object, value);
                    else
                        aotSetPropertyRuntimeName(frame.rec(), name, key, object, value);
                } else {
                    const TaggedValue object = pop();
                    if (init)
                        aotInitProperty(frame.rec(), name, object, value);
                    else
                        aotSetProperty(frame.rec(), name, object, value);
                }
                break;
            }
            case Opcode::deleteproperty: {
                TaggedValue key = kUndefinedValue;
                const Multiname* name = nameFromTop(in.a, &key);
                top() = booleanValue(aotDeleteProperty(frame.rec(), name, key, top()));
                break;
            }
            case Opcode::getsuper: {
                const Multiname* name = nameFromTop(in.a, nullptr);
                top() = aotGetSuper(frame.rec(), name, top());
                break;
            }
            case Opcode::setsuper: {
                const TaggedValue value = pop();
                const Multiname* name = nameFromTop(in.a, nullptr);
                aotSetSuper(frame.rec(), name, pop(), value);
                break;
            }
            case Opcode::findpropstrict:
            case Opcode::findproperty: {
                const Multiname* name = nameFromTop(in.a, nullptr);
                push(findProperty(a, name, op == Opcode::findpropstrict));
                break;
            }
            case Opcode::getlex: {
                const Multiname* name = frame.name(in.a);
                push(aotGetProperty(frame.rec(), name, findProperty(a, name, true)));
                break;
            }
            case Opcode::finddef: push(aotFindDefinition(frame.name(in.a), a.env)->toValue()); break;
            case Opcode::getslot: {
                if (isNullOrUndefined(top()))
                    aotThrowNullReference(a.env);
                top() = scriptObjectOf(top())->getSlotValue(in.a - 1);
                break;
            }
            case Opcode::setslot: {
                const TaggedValue value = pop();
                const TaggedValue object = pop();
                if (isNullOrUndefined(object))
                    aotThrowNullReference(a.env);
                scriptObjectOf(object)->storeSlotValue(in.a - 1, value);
                break;
            }
            case Opcode::getglobalslot:
            case Opcode::setglobalslot: {
                ScopeChain* chain = a.env->scope();
                ScriptInstance* global = scriptObjectOf(chain->size() > 0 ? chain->scope(0) : a.scopes[0]);
                if (op == Opcode::getglobalslot)
                    push(global->getSlotValue(in.a - 1));
                else
                    global->storeSlotValue(in.a - 1, pop());
                break;
            }

            // ---- Calls ----
            case Opcode::callproperty:
            case Opcode::callproplex:
            case Opcode::callpropvoid: {
                const Multiname* name = callName(in.a, in.b);
                a.depth -= int32_t(in.b) + 1;
                TaggedValue* argv = stack + a.depth;
                const TaggedValue result = op == Opcode::callproplex
                                               ? aotCallPropertyNullReceiver(frame.rec(), name, in.b + 1, argv)
                                               : aotCallProperty(frame.rec(), name, in.b + 1, argv);
                if (op != Opcode::callpropvoid)
                    push(result);
                break;
            }
            case Opcode::callsuper:
            case Opcode::callsupervoid: {
                const Multiname* name = callName(in.a, in.b);
                a.depth -= int32_t(in.b) + 1;
                const TaggedValue result = aotCallSuper(frame.rec(), name, in.b + 1, stack + a.depth);
                if (op == Opcode::callsuper)
                    push(result);
                break;
            }
            case Opcode::call: {
                a.depth -= int32_t(in.a) + 2;
                TaggedValue* at = stack + a.depth;
                push(aotCall(frame.rec(), at[0], in.a + 1, at + 1));
                break;
            }
            case Opcode::construct: {
                a.depth -= int32_t(in.a) + 1;
                TaggedValue* at = stack + a.depth;
                push(aotConstruct(frame.rec(), at[0], in.a + 1, at));
                break;
            }
            case Opcode::constructprop: {
                const Multiname* name = callName(in.a, in.b);
                a.depth -= int32_t(in.b) + 1;
                TaggedValue* at = stack + a.depth;
                const TaggedValue klass = aotGetProperty(frame.rec(), name, at[0]);
                at[0] = klass;
                push(aotConstruct(frame.rec(), klass, in.b + 1, at));
                break;
            }
            case Opcode::constructsuper: {
                a.depth -= int32_t(in.a) + 1;
                compiledbody::constructSuper(a.env, in.a, stack + a.depth);
                break;
            }
            case Opcode::applytype: {
                a.depth -= int32_t(in.a) + 1;
                TaggedValue* at = stack + a.depth;
                push(aotApplyType(frame.rec(), in.a + 1, at));
                break;
            }

            // ---- Creation ----
            case Opcode::newobject: {
                a.depth -= int32_t(in.a) * 2;
                push(a.env->newObject(stack + a.depth, in.a)->toValue());
                break;
            }
            case Opcode::newarray: {
                a.depth -= int32_t(in.a);
                push(aotNewArrayForEnv(a.env, stack + a.depth, in.a)->toValue());
                break;
            }
            case Opcode::newfunction: {
                MethodInfo* function = a.pool->getMethodInfo(in.a);
                push(a.env->newFunction(function, a.scopes)->toValue());
                break;
            }
            case Opcode::newclass: {
                Traits* classTraits = a.pool->classTraits(in.a);
                const TaggedValue base = pop();
                ClassClosure* baseClass = isObjectValue(base) && !isNullOrUndefined(base)
                                              ? scriptObjectOf(base)->asClassClosure()
                                              : nullptr;
                push(a.env->newClass(classTraits, baseClass, a.scopes, uint32_t(a.scopeDepth))->toValue());
                break;
            }
            case Opcode::newactivation: push(a.env->newActivationAndInit()->toValue()); break;

            // ---- XML ----
            case Opcode::dxns:
                frame.rec()->setDefaultXmlNamespace(
                    core->newNamespaceFromValue(stringValue(a.pool->stringAt(in.a)), Namespace::kPublic));
                break;
            case Opcode::dxnslate:
                frame.rec()->setDefaultXmlNamespace(core->newNamespaceFromValue(pop(), Namespace::kPublic));
                break;
            case Opcode::esc_xelem: top() = stringValue(aotEscapeXmlElement(frame.rec(), top())); break;
            case Opcode::esc_xattr: top() = stringValue(aotEscapeXmlAttribute(frame.rec(), top())); break;

            // ---- Domain memory ----
            case Opcode::li8:
            case Opcode::li16:
            case Opcode::li32:
            case Opcode::lf32:
            case Opcode::lf64: {
                const uint8_t* at = domainMemoryAt(a, top(), memoryWidth(op));
                top() = loadFromMemory(core, op, at);
                break;
            }
            case Opcode::si8:
            case Opcode::si16:
            case Opcode::si32:
            case Opcode::sf32:
            case Opcode::sf64: {
                const TaggedValue address = pop();
                const TaggedValue value = pop();
                storeToMemory(core, op, value, domainMemoryAt(a, address, memoryWidth(op)));
                break;
            }
            case Opcode::checkfilter: a.env->checkFilter(top()); break;
            case Opcode::getdescendants: {
                const Multiname* name = nameFromTop(in.a, nullptr);
                top() = aotGetDescendants(frame.rec(), name, top());
                break;
            }

            // ---- Direct calls ----
            case Opcode::callstatic: {
                MethodEnv* callee = a.env->poolEnv()->methodEnv(in.a);
                // A method no environment was made for yet cannot be called
                // directly: the block is corrupt.
                if (callee == nullptr)
                    a.toplevel->throwVerifyError(kErrorCorruptAbc);
                a.depth -= int32_t(in.b) + 1;
                push(callee->invoke(in.b, stack + a.depth));
                break;
            }

            default:
                // The verifier lets no other byte through.
                notBuiltYet("interpreting an instruction the verifier refuses");
        }
        a.pc = next;
    }
}

}  // namespace

}  // namespace Nerith
