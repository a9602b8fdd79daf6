// LegacyIntervalRecord: a timer made by the legacy setInterval or
// setTimeout. It calls a function, or a named method of an object, with
// the arguments given when it was made. The target is held through its
// handle, so a timer never keeps its target alive: a timer whose target has
// gone clears itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "legacy/RCScriptAtom.h"
#include "memory/GCMember.h"
#include "memory/GCRoot.h"
#include "player/TimerRecord.h"

class ScriptObject;
class ScriptObjectHandle;

class LegacyIntervalRecord final : public TimerRecord {
public:
    // A record calling `target` itself (methodName undefined) or its method
    // `methodName` with the `argc` values of `argv`, in the player's
    // collector.
    static LegacyIntervalRecord* create(CorePlayer* player, double intervalMs, bool repeat,
                                        ScriptPlayer* owner, SecurityContext* context, ScriptObject* target,
                                        ScriptAtom methodName, const ScriptAtom* argv, int32_t argc);
    ~LegacyIntervalRecord() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // Pushes the arguments (last first), makes the legacy call and drops
    // its result; a timeout then clears itself.
    void fire() override;
    // Clears the record when its target has gone.
    void checkTarget() override;

    int32_t argumentCount() const { return m_argc; }

private:
    LegacyIntervalRecord(double intervalMs, bool repeat, CorePlayer* player, ScriptPlayer* owner,
                         SecurityContext* context, int32_t argc);

    // The method name (slot 0) and the arguments (slots 1 to argc): counted
    // values in a root of their own, as the collector cannot see into an
    // array on the system heap.
    struct Values : TXgc::GCRoot {
        Values(TXgc::GC* gc, int32_t count);
        Values(TXgc::GC* gc, RCScriptAtom* values, int32_t count);
        ~Values() override;
        RCScriptAtom* slots;
    };

    int32_t m_argc;
    std::unique_ptr<Values> m_values;
    TXgc::GCMember<ScriptObjectHandle> m_target;
};
