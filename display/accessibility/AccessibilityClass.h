// AccessibilityClass: the class object of zarvo.accessibility.Accessibility
// (no instances). No screen reader is available on this platform.
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"

namespace PlayerScript {

class AccessibilityClass final : public Nerith::ClassClosure {
public:
    explicit AccessibilityClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    static const uint32_t kScriptSlotOffset;

    // ---- Natives ----
    bool get_active() { return false; }
    // IllegalOperationError 2014, both.
    void updateProperties();
    void sendEvent(Nerith::ScriptInstance* source, uint32_t childID, uint32_t eventType, bool nonHTML);
};

inline const uint32_t AccessibilityClass::kScriptSlotOffset = sizeof(AccessibilityClass);

}  // namespace PlayerScript
