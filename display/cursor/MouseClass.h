// MouseClass: the class object of zarvo.ui.Mouse (no instances). It holds
// the cursor manager the player made for it; its natives are the class's
// static members.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCMember.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript {

class PlatformCursor;

class MouseClass final : public Nerith::ClassClosure {
public:
    explicit MouseClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // The manager the player's component factory makes, on first use (a
    // platform with a pointer cursor answers its own).
    PlatformCursor* cursorManager();

    // ---- Natives ----
    // The player's cursor-hidden flag, and the platform shows or hides it.
    void hide();
    void show();
    bool get_supportsCursor();
    // Null without a pointer cursor; else the name of the player's kind.
    Nerith::String* get_cursor();
    void set_cursor(Nerith::String* value);
    void registerCursor(Nerith::String* name, Nerith::ScriptInstance* cursor);
    void unregisterCursor(Nerith::String* name);
    bool get_supportsNativeCursor();

private:
    TXgc::GCMember<PlatformCursor> m_manager;
};

}  // namespace PlayerScript
