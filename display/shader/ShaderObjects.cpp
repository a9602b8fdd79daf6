#include "display/shader/ShaderObjects.h"

#include "display/bitmapdata/BitmapDataErrors.h"
#include "memory/GCBase.h"
#include "player/script/PlayerToplevel.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

void ShaderDataObject::_setByteCode(Nerith::ScriptInstance* byteCode) {
    if (byteCode == nullptr)
        bitmapdataerrors::nullParameter(this, "byteCode");
}

bool ShaderObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_data.value());
    return more;
}

Nerith::String* ShaderObject::get_precisionHint() {
    return core()->internCString(m_fast ? "fast" : "full");
}

void ShaderObject::set_precisionHint(Nerith::String* hint) {
    if (hint != nullptr && Nerith::UTF8Text::equals(hint, "full"))
        m_fast = false;
    else if (hint != nullptr && Nerith::UTF8Text::equals(hint, "fast"))
        m_fast = true;
    else
        bitmapdataerrors::invalidParameter(this);
}

bool ShaderInputObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markTaggedValue(m_input.value());
    return more;
}

bool ShaderParameterObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_value.value());
        gc->markReachable(m_type.value());
    }
    return more;
}

bool ShaderJobObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_shader.value());
        gc->markTaggedValue(m_target.value());
    }
    return more;
}

void ShaderJobObject::start(bool) {
    bitmapdataerrors::notBuiltYet(this, "zarvo.display.ShaderJob.start (running shaders is not built yet)");
}

void ShaderJobObject::cancel() {
    bitmapdataerrors::notBuiltYet(this, "zarvo.display.ShaderJob.cancel (running shaders is not built yet)");
}

}  // namespace PlayerScript
