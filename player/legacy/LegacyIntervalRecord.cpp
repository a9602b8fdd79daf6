#include "player/legacy/LegacyIntervalRecord.h"

#include "legacy/ActionScriptStack.h"
#include "legacy/CurrentSecurityContextScope.h"
#include "legacy/ScriptObject.h"
#include "legacy/ScriptObjectHandle.h"
#include "memory/GC.h"
#include "memory/GCBase.h"
#include "player/CorePlayer.h"

LegacyIntervalRecord::Values::Values(TXgc::GC* gc, int32_t count)
    : Values(gc, new RCScriptAtom[size_t(count)], count) {}

LegacyIntervalRecord::Values::Values(TXgc::GC* gc, RCScriptAtom* values, int32_t count)
    : GCRoot(gc, values, sizeof(RCScriptAtom) * size_t(count)), slots(values) {}

LegacyIntervalRecord::Values::~Values() {
    delete[] slots;
}

LegacyIntervalRecord::LegacyIntervalRecord(double intervalMs, bool repeat, CorePlayer* player,
                                           ScriptPlayer* owner, SecurityContext* context, int32_t argc)
    : TimerRecord(intervalMs, repeat, player, owner, context),
      m_argc(argc),
      m_values(std::make_unique<Values>(player->gc(), argc + 1)) {
    // Its target may go at any time, and the record with it.
    checkTargetOnEveryPass();
}

LegacyIntervalRecord::~LegacyIntervalRecord() = default;

LegacyIntervalRecord* LegacyIntervalRecord::create(CorePlayer* player, double intervalMs, bool repeat,
                                                   ScriptPlayer* owner, SecurityContext* context,
                                                   ScriptObject* target, ScriptAtom methodName,
                                                   const ScriptAtom* argv, int32_t argc) {
    const int32_t count = argc > 0 ? argc : 0;
    auto* record = new (player->gc(), kAllocFlags)
        LegacyIntervalRecord(intervalMs, repeat, player, owner, context, count);
    record->m_values->slots[0].assign(methodName);
    for (int32_t i = 0; i < count; i++)
        record->m_values->slots[i + 1].assign(argv[i]);
    record->m_target.set(player->gc(), record, target->getScriptObjectHandle());
    return record;
}

bool LegacyIntervalRecord::traceExact(TXgc::GCBase* gc, size_t cursor) {
    TimerRecord::traceExact(gc, cursor);
    gc->markReachable(m_target.get());
    return false;
}

void LegacyIntervalRecord::checkTarget() {
    if (m_target.get() == nullptr || m_target->getScriptObject(true) == nullptr)
        clear();
}

void LegacyIntervalRecord::fire() {
    CorePlayer* p = player();
    // The timer's code runs as the code that made it; a timer of older
    // content (no context) runs as whatever runs now.
    CurrentSecurityContextScope scope(
        p, securityContext() != nullptr ? securityContext() : p->currentSecurityContext());
    ActionScriptStack& stack = p->legacyStack(0);
    const uint32_t top = stack.top();
    for (int32_t i = m_argc; i >= 1; i--)
        stack.push(m_values->slots[i]);
    ScriptObject* target = m_target.get() != nullptr ? m_target->getScriptObject(true) : nullptr;
    const ScriptAtom name = m_values->slots[0];
    int queued = 0;
    if (target != nullptr) {
        // A call while the debugger holds the player is recorded by the
        // call itself and made on resume; its stand-in result is dropped
        // here like any other.
        queued = name.isUndefined()
                     ? p->callFunction(nullptr, nullptr, name, m_argc, false, target, 0, false)
                     : p->callFunction(target, nullptr, name, m_argc, false, nullptr, 0, false);
        if (queued == 1)
            p->processActionQueues(1);
    }
    stack.popTo(top);
    p->setUpdateAfterEvent(false);
    if (!repeats())
        clear();
}
