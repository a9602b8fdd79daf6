#include "display/NativeWindowObject.h"

#include "memory/GCBase.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/NotBuiltYet.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

WindowClass::WindowClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<WindowObject>) {}

Nerith::ClassClosure* WindowClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<WindowClass>(classTable);
}

bool WindowObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_stage.value());
    return more;
}

void WindowObject::_init(Nerith::ScriptInstance* initOptions, bool fromScript) {
    PlayerToplevel::of(this)->checkNullParameter(initOptions, "initOptions");
    if (!fromScript)
        Nerith::notBuiltYet("the engine's native windows");
}

WindowInitOptionsClass::WindowInitOptionsClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<WindowInitOptionsObject>) {}

Nerith::ClassClosure* WindowInitOptionsClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<WindowInitOptionsClass>(classTable);
}

bool WindowInitOptionsObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_owner.value());
    return more;
}

int32_t WindowInitOptionsObject::codeOf(const char* const* table, Nerith::String* value) {
    if (value != nullptr) {
        for (int32_t code = 0; code < WindowOptions::kTableSize; code++)
            if (Nerith::UTF8Text::equals(value, table[code]))
                return code;
    }
    PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError,
                                                      Nerith::kErrorInvalidParameter);
}

Nerith::String* WindowInitOptionsObject::textOf(const char* const* table, int32_t code) {
    if (code < 0 || code >= WindowOptions::kTableSize)
        return nullptr;
    return core()->internCString(table[code]);
}

Nerith::String* WindowInitOptionsObject::get_systemChrome() {
    return textOf(WindowOptions::kSystemChromes, m_options.systemChrome);
}

void WindowInitOptionsObject::set_systemChrome(Nerith::String* value) {
    m_options.systemChrome = codeOf(WindowOptions::kSystemChromes, value);
}

Nerith::String* WindowInitOptionsObject::get_type() {
    return textOf(WindowOptions::kTypes, m_options.type);
}

void WindowInitOptionsObject::set_type(Nerith::String* value) {
    m_options.type = codeOf(WindowOptions::kTypes, value);
}

Nerith::String* WindowInitOptionsObject::get_renderMode() {
    return textOf(WindowOptions::kRenderModes, m_options.renderMode);
}

void WindowInitOptionsObject::set_renderMode(Nerith::String* value) {
    m_options.renderMode = codeOf(WindowOptions::kRenderModes, value);
}

}  // namespace PlayerScript
