#include "display/cursor/MouseClass.h"

#include "display/cursor/PlatformCursor.h"
#include "memory/GCBase.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

MouseClass::MouseClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, ClassClosure::throwNotInstantiable) {}

Nerith::ClassClosure* MouseClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<MouseClass>(classTable);
}

bool MouseClass::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ClassClosure::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_manager.get());
    return more;
}

PlatformCursor* MouseClass::cursorManager() {
    if (m_manager.get() == nullptr)
        m_manager =
            PlayerToplevel::of(this)->createCursorManager(TXgc::GCBase::gcOf(this), PlayerToplevel::of(this));
    return m_manager;
}

void MouseClass::hide() {
    PlayerToplevel::of(this)->playerCore()->player()->setCursorVisible(false);
}

void MouseClass::show() {
    PlayerToplevel::of(this)->playerCore()->player()->setCursorVisible(true);
}

bool MouseClass::get_supportsCursor() {
    return cursorManager()->supportsCursor();
}

Nerith::String* MouseClass::get_cursor() {
    if (!cursorManager()->supportsCursor())
        return nullptr;
    return PlatformCursor::nameOfPlayerKind(PlayerToplevel::of(this));
}

void MouseClass::set_cursor(Nerith::String* value) {
    cursorManager()->setCursor(value);
}

void MouseClass::registerCursor(Nerith::String* name, Nerith::ScriptInstance* cursor) {
    cursorManager()->registerCursor(name, cursor);
}

void MouseClass::unregisterCursor(Nerith::String* name) {
    cursorManager()->unregisterCursor(name);
}

bool MouseClass::get_supportsNativeCursor() {
    return cursorManager()->supportsNativeCursor();
}

}  // namespace PlayerScript
