// TryFrame: the record of one protected region of native code, the place a
// script throw lands. Frames are linked into the core innermost first, so the
// debugger's question (AvmCore::throwWouldBeCaught) can walk them and their
// catch actions.
//
// A throw is a C++ exception (ScriptThrow) that unwinds to the innermost
// region's catch; the frame then puts back the core state it saved when it
// was pushed (frame-list head, call-stack head, the collector's temporary
// stack top), because the code that unwound never popped what it had pushed.
//
// The usual form is tryCatch below. The frame is also usable by hand, as
// compiled methods do when they re-arm it after a handler was chosen:
//
//   TryFrame frame;            // not pushed, catch action 0
//   frame.beginTry(core);      // pushed, catch action 4
//   frame.setCatchAction(...);
//   try { ...; frame.endTry(); }
//   catch (const ScriptThrow&) { Exception* e = core->pendingException(); frame.beginCatch(); ... }
//
// The destructor ends a frame that is still linked, so a frame never stays
// in the chain after its C++ scope is gone. When the collector's
// out-of-memory abort (TXgc::HeapAbort) unwinds through a frame, the frame
// only leaves the chain: the abort passes every script catch, and the
// collector it would pop stack memory from is being abandoned.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "vm/core/AvmCore.h"
#include "vm/errors/ScriptThrow.h"

namespace Nerith {

class CallFrameRecord;
class CallStackRecord;
class Exception;

class TryFrame {
public:
    // What a frame does with an exception, as the debugger's question sees
    // it (the region's own catch code decides what really happens).
    enum CatchAction : int32_t {
        kCatchAll = 0,
        // The same as kCatchAll for every decision; regions that want to be
        // told apart in AvmCore::catchEntered use it.
        kCatchAllMarked = 1,
        // The region reports the exception as uncaught: the search stops
        // here with "not caught".
        kReportUncaught = 2,
        // The region cleans up and throws on: the search goes on outward.
        kTransparent = 3,
        // Script handlers of the methods on the call stack decide. Every
        // push starts with it.
        kScriptHandlers = 4,
    };

    TryFrame() = default;
    ~TryFrame();
    TryFrame(const TryFrame&) = delete;
    TryFrame& operator=(const TryFrame&) = delete;

    // Links the frame as the core's innermost and saves the state a catch
    // restores; the catch action becomes kScriptHandlers. The first frame of
    // an entry into script tells the core (AvmCore::outermostTryEntered)
    // before it links.
    void beginTry(AvmCore* core);
    // The normal exit: unlinks (the outermost frame tells the core,
    // AvmCore::outermostTryLeft), pops the temporary stack back to the saved
    // top and restores the frame-list head. The call-stack head is left as
    // it is (a normal exit has popped its records). Nothing for a frame that
    // is not linked.
    void endTry();
    // The catch path, after a throw has landed: unlinks, restores the
    // call-stack head, the frame-list head and the temporary-stack top, then
    // tells the core (AvmCore::catchEntered) with the catch action.
    void beginCatch();

    int32_t catchAction() const { return m_catchAction; }
    void setCatchAction(int32_t action) { m_catchAction = action; }

    AvmCore* core() const { return m_core; }
    // The next outer frame while this one is linked.
    TryFrame* previous() const { return m_previous; }
    bool isLinked() const { return m_linked; }

    // ---- What the push saved ----
    CallFrameRecord* savedFrameListHead() const { return m_savedFrameListHead; }
    CallStackRecord* savedCallStackHead() const { return m_savedCallStackHead; }
    void* savedTemporaryStackTop() const { return m_savedTemporaryStackTop; }

private:
    void unlink();

    AvmCore* m_core = nullptr;
    TryFrame* m_previous = nullptr;
    CallFrameRecord* m_savedFrameListHead = nullptr;
    void* m_savedTemporaryStackTop = nullptr;
    CallStackRecord* m_savedCallStackHead = nullptr;
    int32_t m_catchAction = kCatchAll;
    bool m_linked = false;
};

// The current top of the collector's temporary stack (GCStackMemory), the
// value a frame saves and a catch pops back to.
void* temporaryStackTop(TXgc::GC* gc);

// Runs body() as a protected region with the given catch action. When a
// script exception ends it, the frame's state is restored and
// handler(exception) runs instead; its result is the result, and it may
// throw on (AvmCore::throwException). Only script throws are caught.
template <class Body, class Handler>
auto tryCatch(AvmCore* core, int32_t catchAction, Body&& body, Handler&& handler)
    -> std::invoke_result_t<Body&> {
    TryFrame frame;
    frame.beginTry(core);
    frame.setCatchAction(catchAction);
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Body&>>) {
            body();
            frame.endTry();
        } else {
            auto result = body();
            frame.endTry();
            return result;
        }
    } catch (const ScriptThrow&) {
        Exception* exception = core->pendingException();
        frame.beginCatch();
        return std::forward<Handler>(handler)(exception);
    }
}

}  // namespace Nerith
