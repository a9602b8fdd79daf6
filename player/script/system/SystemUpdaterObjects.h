// SystemUpdaterClass and SystemUpdaterObject: the class object and the
// instances of zarvo.system.SystemUpdater. The runtime cannot update
// itself here, so the update request refuses every type and a cancel has
// nothing to stop; the object remembers only who cancelled last.
#pragma once

#include <cstdint>

#include "player/script/system/BoundEventDispatcherObject.h"
#include "vm/objects/ClassClosure.h"

namespace Nerith {
class String;
}  // namespace Nerith

namespace PlayerScript {

class SystemUpdaterClass final : public Nerith::ClassClosure {
public:
    explicit SystemUpdaterClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class SystemUpdaterObject final : public BoundEventDispatcherObject {
public:
    enum class Cancelled : uint8_t { kNever, kByUpdater, kByContent };

    SystemUpdaterObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);

    Cancelled lastCancel() const { return m_lastCancel; }
    // Where the script slots (the product manager) begin.
    static const uint32_t kScriptSlotOffset;

    // ---- Natives ----
    // No update is possible: false for every type.
    bool _update(Nerith::String*, Nerith::ScriptInstance*) { return false; }
    void _cancel(bool byContent, Nerith::ScriptInstance*) {
        m_lastCancel = byContent ? Cancelled::kByContent : Cancelled::kByUpdater;
    }

private:
    Cancelled m_lastCancel = Cancelled::kNever;
};

inline const uint32_t SystemUpdaterObject::kScriptSlotOffset = sizeof(SystemUpdaterObject);

}  // namespace PlayerScript
