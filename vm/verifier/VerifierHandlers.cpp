// The exception table of a method body: read once (after the code) into the
// method's ExceptionHandlerTable, and the edges from every instruction that
// can throw inside a try region to the handlers that cover it.
#include "vm/abc/AbcEncoding.h"
#include "vm/abc/ExceptionHandlerTable.h"
#include "vm/abc/MethodInfo.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/names/Multiname.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/TextWriter.h"
#include "vm/types/Traits.h"
#include "vm/verifier/ByteCodeVerifier.h"

namespace Nerith {

namespace {

// The largest count a table may announce (the format's own bound).
constexpr uint32_t kMaxHandlerCount = 214748365;
// The least bytes one handler takes: five u30s of one byte each.
constexpr uint32_t kMinHandlerBytes = 5;

}  // namespace

void ByteCodeVerifier::parseExceptionTable() {
    const bool version4615 = false;  // blocks of this VM are 46.16: every handler names its variable
    AbcDecoder reader(m_pool->bytes(), m_body.handlersPosition);
    const uint32_t count = reader.readValidatedU30();
    // A count the remaining bytes cannot hold is refused before anything is
    // made for it.
    if (count > kMaxHandlerCount || uint64_t(count) * kMinHandlerBytes > reader.remaining())
        fail(kErrorIllegalExceptionHandlerRange);
    if (count == 0)
        return;
    ExceptionHandlerTable* table = m_method->exceptionHandlers();
    const bool fill = table == nullptr;
    if (fill)
        table = ExceptionHandlerTable::create(m_core->gc(), count);
    for (uint32_t i = 0; i < count; i++) {
        const uint32_t from = reader.readValidatedU30();
        const uint32_t to = reader.readValidatedU30();
        const uint32_t target = reader.readValidatedU30();
        const uint32_t typePosition = uint32_t(reader.position());
        const uint32_t typeIndex = reader.readValidatedU30();
        const uint32_t nameIndex = version4615 ? 0 : reader.readValidatedU30();
        if (!(from <= to && to <= target && target < m_body.codeLength))
            fail(kErrorIllegalExceptionHandlerRange);
        if (m_tryFrom < 0 || int64_t(from) < m_tryFrom)
            m_tryFrom = from;
        if (int64_t(to) > m_tryTo)
            m_tryTo = to;
        if (!fill)
            continue;
        Traits* caught = typeIndex == 0 ? nullptr : m_pool->typeFromNameIndex(typeIndex, m_toplevel, false);
        Traits* scope = m_core->builtinTraits().objectType;
        Multiname name;
        if (nameIndex != 0) {
            if (nameIndex >= m_pool->multinameCount())
                failInts(kErrorCpoolIndexOutOfRange, nameIndex, m_pool->multinameCount());
            m_pool->multinameAt(nameIndex, name, m_toplevel);
            if (!name.isQName() || name.isRuntime() || name.isAttr() || name.name() == nullptr)
                fail(kErrorCorruptAbc);
            scope = Traits::newCatchTraits(m_toplevel, m_pool, typePosition, name.name(), name.ns(),
                                           uint16_t(sizeof(ScriptInstance)));
        }
        ExceptionHandler& handler = table->handler(i);
        handler.caughtType = caught;
        handler.scopeType = scope;
        handler.from = int32_t(from);
        handler.to = int32_t(to);
        handler.target = int32_t(target);
        if (m_verbose) {
            TextWriter& console = m_core->console();
            console.writeCString("            exception[");
            console.writeUint(i);
            console.writeCString("] from=");
            console.writeUint(from);
            console.writeCString(" to=");
            console.writeUint(to);
            console.writeCString(" target=");
            console.writeUint(target);
            console.writeCString(" type=");
            if (caught != nullptr)
                caught->print(console);
            else
                console.writeChar('*');
            console.writeCString(" name=");
            if (nameIndex != 0)
                console.writeMultiname(&name);
            else
                console.writeCString("(none)");
            console.writeChar('\n');
        }
    }
    if (fill) {
        m_method->setExceptionHandlers(table);
        m_method->setFlags(MethodInfo::kHasExceptions);
    }
}

void ByteCodeVerifier::mergeExceptionEdges(uint32_t pc) {
    ExceptionHandlerTable* table = m_method->exceptionHandlers();
    if (table == nullptr)
        return;
    const TypeFrame saved = *m_state;
    for (uint32_t i = 0; i < table->count(); i++) {
        const ExceptionHandler& handler = table->handler(i);
        if (!(int64_t(handler.from) <= int64_t(pc) && int64_t(pc) < int64_t(handler.to)))
            continue;
        // At a handler: no scopes, and the thrown value alone on the stack.
        if (m_state->maxStack() < 1)
            fail(kErrorStackOverflow);
        m_state->scopeDepth = 0;
        m_state->withBase = -1;
        m_state->stackDepth = 0;
        Traits* type = handler.caughtType;
        const uint8_t builtin = type != nullptr ? type->builtinType() : kBuiltinAny;
        const bool notNull = builtin == kBuiltinBoolean || builtin == kBuiltinInt || builtin == kBuiltinUint ||
                             builtin == kBuiltinNumber;
        m_state->push(type, notNull);
        mergeIntoTarget(pc, handler.target, true);
        m_state->copyStateFrom(saved);
    }
}

}  // namespace Nerith
