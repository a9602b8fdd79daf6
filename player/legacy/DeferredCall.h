// DeferredCall: a legacy call that arrived while the debugger held the
// player halted, recorded to be made when it resumes. A root of the
// collector: what it holds (handles of the target, of the function and of
// the calling timeline's object, the name and the arguments) stays alive
// while it waits, and the handles let a target that died meanwhile skip
// the call.
#pragma once

#include <cstdint>
#include <memory>

#include "legacy/RCScriptAtom.h"
#include "memory/GCRoot.h"

class ScriptObjectHandle;

class DeferredCall : public TXgc::GCRoot {
public:
    // Calls recorded while halted, at most.
    static constexpr size_t kMaxDeferredCalls = 2048;

    DeferredCall(TXgc::GC* gc, int32_t argc);
    ~DeferredCall() override;

    int32_t argc() const { return m_argc; }
    // The arguments, first argument first.
    RCScriptAtom& argument(int32_t index) { return m_arguments->values[index]; }

    bool done = false;
    ScriptObjectHandle* target = nullptr;
    ScriptObjectHandle* thisHandle = nullptr;
    ScriptObjectHandle* function = nullptr;
    RCScriptAtom name;
    bool construct = false;
    int32_t flags = 0;

private:
    // The argument array, a root of its own.
    struct Arguments : TXgc::GCRoot {
        Arguments(TXgc::GC* gc, RCScriptAtom* values, int32_t count);
        ~Arguments() override;
        RCScriptAtom* values;
    };

    int32_t m_argc;
    std::unique_ptr<Arguments> m_arguments;
};
