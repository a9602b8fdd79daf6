#include "vm/threads/ScriptSafepointScope.h"

#include "vm/core/AvmCore.h"
#include "vm/threads/Isolate.h"
#include "vm/threads/WorkerRegistry.h"

namespace Nerith {

ScriptSafepointScope::ScriptSafepointScope(AvmCore* core) {
    Isolate* isolate = core->isolate();
    if (isolate == nullptr || isolate->registry() == nullptr)
        return;
    m_registry = isolate->registry();
    m_safepoint.emplace(m_registry->safepointCoordinator(), core->pendingInterruptWord());
}

ScriptSafepointScope::~ScriptSafepointScope() {
    leave();
    m_registry.reset();
}

void ScriptSafepointScope::leave() {
    m_safepoint.reset();
}

}  // namespace Nerith
