// Debugger: the VM's side of script debugging. It follows interpreted code
// line by line (the line and file instructions) and method by method, writes
// the line and method trace to the console and to a trace callback, stops at
// breakpoints and after step commands, and keeps per-block records of which
// source lines carry code.
//
// A core has at most one; the player makes its own subclass in debugger
// mode, which supplies the stop (the script thread halts inside it while the
// agent sends step and resume commands) and an extra stop test.
//
// Stepping: step-into stops at the next line anywhere, step-over at the next
// line of the same or an outer frame, step-out at the next line of an outer
// frame. A return to a frame re-announces its line as a return, which stops
// nothing by itself.
//
// Frames are seen through DebugFrameView (frameAt): source position,
// arguments, locals with their register names, the receiver.
//
// Native and compiled methods are frames too while the debugger is attached
// (the core made it through its create-debugger hook); their arguments are
// not shown. A compiled-in block's records come from its debug table; its
// compiled bodies announce no lines, so breakpoints there never stop.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "vm/debugger/DebugRecords.h"

namespace Nerith {

class AvmCore;
struct AotDebugTable;
class CallStackRecord;
class DebugFrameView;
class Exception;
class MethodEnv;
class MethodInfo;
class PoolObject;
class String;

class Debugger {
public:
    // Console trace levels: 0 off; 1 and up methods; 3 and up lines; 2 and
    // 4 methods with their arguments.
    Debugger(AvmCore* core, int32_t consoleTraceLevel);
    virtual ~Debugger();
    Debugger(const Debugger&) = delete;
    Debugger& operator=(const Debugger&) = delete;

    // ---- What the player supplies ----
    // A stop: the script waits inside until this returns.
    virtual void enterDebugger() = 0;
    // Whether to stop at a line nothing else stops at.
    virtual bool extraStopTest() { return false; }
    // A method (not an uncompiled native) was entered.
    virtual void methodEntered(MethodEnv*) {}
    // A throw the debugger is told of (every one with the core's
    // report-every-exception switch, else only those no handler takes);
    // true asks to be told again should it be thrown on.
    virtual bool exceptionThrown(Exception*, bool /*willBeCaught*/) { return false; }

    // ---- Stepping (the player's agent) ----
    void stepInto();
    void stepOver();
    void stepOut();
    void restoreStepping();

    // ---- Hooks of running code ----
    void debugLine(int32_t line);
    void debugFile(String* name);
    void debugMethod(MethodEnv* env);
    // The innermost frame was left: the frame returned to announces its
    // line again as a return.
    void methodReturned();

    // ---- Blocks and breakpoints ----
    // The block's records, made once per pool from its line instructions.
    void processAbc(PoolObject* pool);
    // The records of a compiled-in block, made once per pool from the
    // block's debug table (its compiled bodies run no line instructions).
    void processCompiledBlock(PoolObject* pool, const AotDebugTable& table);
    uint32_t abcCount() const { return uint32_t(m_blocks.size()); }
    DebugBlockRecord* abcAt(uint32_t index) const { return m_blocks[index].get(); }
    DebugBlockRecord* recordOf(PoolObject* pool) const;
    bool setBreakpoint(DebugSourceRecord* source, int32_t line) { return source->setBreakpoint(line); }
    bool clearBreakpoint(DebugSourceRecord* source, int32_t line) { return source->clearBreakpoint(line); }

    // Frames on the call stack, counting no further than 500.
    uint32_t frameCount() const;
    // A view of frame `index` from the innermost (0); null past the end.
    std::unique_ptr<DebugFrameView> frameAt(uint32_t index);

    // ---- Trace callback (the player's Trace listener) ----
    // (file, line, method, arguments): file and method empty when unknown,
    // line 0 for a method entry. Script errors it raises are dropped.
    using TraceCallback = std::function<void(String* file, int32_t line, String* method, String* arguments)>;
    void setTraceCallback(int32_t level, TraceCallback callback);
    // The console's level after the creator's (the player's Trace
    // settings).
    void setConsoleTraceLevel(int32_t level) { m_consoleLevel = level; }
    int32_t consoleTraceLevel() const { return m_consoleLevel; }

    AvmCore* core() const { return m_core; }

private:
    struct Stepping {
        bool on = false;
        int32_t limit = -1;
        int32_t startDepth = -1;
    };

    int32_t innermostDepth() const;
    void traceLine(CallStackRecord* frame, int32_t line);
    void traceMethod(MethodInfo* method, CallStackRecord* frame);
    bool shouldStop(CallStackRecord* frame, int32_t line, bool isReturn);
    void stop();
    // The arguments of the innermost frame, as the trace writes them.
    String* argumentsText(CallStackRecord* frame, MethodInfo* method);
    void callTrace(String* file, int32_t line, String* method, String* arguments);

    AvmCore* const m_core;
    int32_t m_consoleLevel;
    int32_t m_callbackLevel = 0;
    TraceCallback m_callback;
    bool m_inTrace = false;
    const int64_t m_startTime;
    Stepping m_stepping;
    Stepping m_saved;
    std::vector<std::unique_ptr<DebugBlockRecord>> m_blocks;
    std::map<const PoolObject*, uint32_t> m_blockOfPool;
};

}  // namespace Nerith
