// Exception: the record of one script throw. It carries the thrown value
// (any tagged value), the stack trace captured when it was made, and flags
// that the throw path and the handler search read.
//
// It is collected, finalized (it holds a counted reference to the value)
// and exactly traced. While a throw unwinds, the core's pending-exception
// field is what keeps it alive: the C++ exception in flight is only the
// empty ScriptThrow marker.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCBase.h"
#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "vm/values/TaggedValue.h"

namespace Nerith {

class AvmCore;
class MethodInfo;
class StackTrace;
struct ExceptionHandler;

class Exception : public TXgc::GCObject {
public:
    static constexpr int kAllocFlags =
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace;

    // Flag bits.
    // Script handlers never see it: the handler search passes it by, so it
    // lands in the innermost native frame (the player's unrecoverable
    // time-out and repeated stack overflow).
    static constexpr uint32_t kNotCatchable = 1u << 0;
    // The debugger has been told of this throw.
    static constexpr uint32_t kDebuggerTold = 1u << 1;
    // The throw is not reported to the telemetry stream.
    static constexpr uint32_t kNotReported = 1u << 2;

    // The record for a thrown value, with the stack of the moment
    // (AvmCore::captureStackTrace).
    static Exception* create(AvmCore* core, TaggedValue value);

    ~Exception() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    TaggedValue value() const { return m_value; }
    StackTrace* stackTrace() const { return m_stackTrace; }

    uint32_t flags() const { return m_flags; }
    bool hasFlag(uint32_t flag) const { return (m_flags & flag) != 0; }
    void setFlag(uint32_t flag) { m_flags |= flag; }
    void clearFlag(uint32_t flag) { m_flags &= ~flag; }

private:
    Exception(TXgc::GC* gc, TaggedValue value, StackTrace* stackTrace);

    TaggedValue m_value;
    TXgc::GCMember<StackTrace> m_stackTrace;
    uint32_t m_flags = 0;
};

// ---- Script handlers of byte-code methods ----
// The first handler of `method` whose range [from, to) holds `position` and
// whose type takes the thrown value (a handler without a type takes
// everything), with its index; null and -1 when none does, and always for
// an exception that script handlers may not see (kNotCatchable). With any
// verbose flag on, the console is told which handler was entered.
ExceptionHandler* lookupHandler(AvmCore* core, MethodInfo* method, int32_t position, Exception* exception,
                                int32_t& index);
// lookupHandler, but without a handler the exception is thrown on.
ExceptionHandler* findHandlerOrRethrow(AvmCore* core, MethodInfo* method, int32_t position,
                                       Exception* exception, int32_t& index);

}  // namespace Nerith
