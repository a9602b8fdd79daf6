// Throwing script exceptions, the debugger's question whether a throw will
// be caught, the handler search of byte-code methods, and the stack trace
// that travels with an exception.
#include <cstdio>
#include <cstdlib>

#include "memory/GCStackMemory.h"
#include "vm/core/AvmCore.h"
#include "vm/debugger/Debugger.h"
#include "vm/exec/CallStackRecord.h"
#include "vm/core/CompatibilityFlags.h"
#include "vm/errors/Exception.h"
#include "vm/abc/ExceptionHandlerTable.h"
#include "vm/abc/MethodInfo.h"
#include "vm/core/NotBuiltYet.h"
#include "vm/errors/ScriptThrow.h"
#include "vm/exec/StackTrace.h"
#include "vm/strings/TextWriter.h"
#include "vm/exec/TryFrame.h"

namespace Nerith {

void AvmCore::throwValue(TaggedValue value) {
    throwException(Exception::create(this, value));
}

void AvmCore::throwException(Exception* exception) {
    if ((debuggerAttached() || m_debugger != nullptr) && !exception->hasFlag(Exception::kDebuggerTold)) {
        exception->setFlag(Exception::kDebuggerTold);
        const bool willBeCaught = throwWouldBeCaught(exception);
        // A throw that a handler will take reaches the debugger only when
        // every throw is reported.
        if (reportEveryException() || !willBeCaught) {
            if (m_debugger == nullptr)
                notBuiltYet("the debugger's report of a throw (no debugger object)");
            if (m_debugger->exceptionThrown(exception, willBeCaught))
                exception->clearFlag(Exception::kDebuggerTold);
        } else {
            exception->clearFlag(Exception::kDebuggerTold);
        }
    }
    // The telemetry report of the throw (unless kNotReported is set) belongs
    // here; there is no telemetry stream to write it to yet.
    if (innermostTryFrame() == nullptr) {
        // Every entry into script pushes a frame, so this is a broken entry,
        // not a script error: unwinding further would leave through C++
        // frames that expect no script exception.
        std::fprintf(stderr, "script exception thrown with no exception frame\n");
        std::fflush(stderr);
        std::abort();
    }
    setPendingException(exception);
    throw ScriptThrow{};
}

bool AvmCore::throwWouldBeCaught(Exception* exception) {
    (void)exception;
    for (TryFrame* frame = innermostTryFrame(); frame != nullptr; frame = frame->previous()) {
        switch (frame->catchAction()) {
            case TryFrame::kCatchAll:
            case TryFrame::kCatchAllMarked:
                return true;
            case TryFrame::kReportUncaught:
                return false;
            case TryFrame::kTransparent:
                break;
            case TryFrame::kScriptHandlers:
                // Records of pseudo frames and of the player catch nothing;
                // a method's record answers from its code position.
                for (CallStackRecord* record = callStackHead(); record != nullptr; record = record->next()) {
                    MethodInfo* method = record->method();
                    const int32_t position = record->codePosition();
                    if (method == nullptr || position < 0)
                        continue;
                    if (method->isCompiled())
                        return true;
                    int32_t index = -1;
                    if (!method->isNative() && method->exceptionHandlers() != nullptr &&
                        lookupHandler(this, method, position, exception, index) != nullptr)
                        return true;
                }
                break;
            default:
                notBuiltYet("a catch action other than 0..4");
        }
    }
    return false;
}

StackTrace* AvmCore::captureStackTrace() {
    if (callStackHead() != nullptr)
        return StackTrace::capture(this);
    if ((currentCompatibilityFlags() & kCompatStackTraceWithoutDebugger) == 0)
        return nullptr;
    // Compiled frames name only their methods: no file, no line. The list is
    // collected in stack memory, where the collector sees the methods.
    int32_t capacity = 32;
    for (;;) {
        TXgc::GCAllocaScope scope(gc(), sizeof(MethodInfo*) * size_t(capacity));
        MethodInfo** methods = scope.as<MethodInfo*>();
        const int32_t count = collectRunningMethods(methods, capacity);
        if (count <= capacity) {
            StackTrace* trace = StackTrace::create(gc(), uint32_t(count));
            for (int32_t i = 0; i < count; i++)
                trace->setEntry(uint32_t(i), methods[i]);
            return trace;
        }
        capacity *= 2;
    }
}

ExceptionHandler* lookupHandler(AvmCore* core, MethodInfo* method, int32_t position, Exception* exception,
                                int32_t& index) {
    index = -1;
    ExceptionHandlerTable* table = method->exceptionHandlers();
    if (exception->hasFlag(Exception::kNotCatchable) || table == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < table->count(); i++) {
        ExceptionHandler& handler = table->handler(i);
        if (position < handler.from || position >= handler.to)
            continue;
        if (handler.caughtType != nullptr && !core->isOfType(exception->value(), handler.caughtType))
            continue;
        if (core->config().verbose != 0) {
            TextWriter& console = core->console();
            console.writeCString("enter ");
            method->printName(console);
            console.writeCString(" catch ");
            console.writeString(core->errorArgFromTraits(handler.caughtType));
            console.writeCString("\n");
        }
        index = int32_t(i);
        return &handler;
    }
    return nullptr;
}

ExceptionHandler* findHandlerOrRethrow(AvmCore* core, MethodInfo* method, int32_t position,
                                       Exception* exception, int32_t& index) {
    ExceptionHandler* handler = lookupHandler(core, method, position, exception, index);
    if (handler == nullptr)
        core->throwException(exception);
    return handler;
}

}  // namespace Nerith
