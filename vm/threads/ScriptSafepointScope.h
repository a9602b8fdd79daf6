// Around script execution (event dispatch, a frame's queued actions, a
// frame's script tags): while the core runs in an isolate, the thread takes
// part in the safepoints of the isolate's registry, its status word being
// the core's pending-interrupt word. Without an isolate (the player's core
// in this system) the scope does nothing.
#pragma once

#include <optional>

#include "memory/FixedHeapRefCounted.h"
#include "vm/threads/SafepointCoordinator.h"

namespace Nerith {

class AvmCore;
class WorkerRegistry;

class ScriptSafepointScope {
public:
    explicit ScriptSafepointScope(AvmCore* core);
    ~ScriptSafepointScope();
    ScriptSafepointScope(const ScriptSafepointScope&) = delete;
    ScriptSafepointScope& operator=(const ScriptSafepointScope&) = delete;

    // Leaves before the end of the scope.
    void leave();

private:
    TXgc::FixedHeapRef<WorkerRegistry> m_registry;
    std::optional<SafepointScope> m_safepoint;
};

}  // namespace Nerith
