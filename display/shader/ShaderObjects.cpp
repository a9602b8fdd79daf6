#include "display/shader/ShaderObjects.h"

#include "display/bitmapdata/BitmapDataErrors.h"
#include "display/shader/ShaderDataKind.h"
#include "memory/GCBase.h"
#include "player/script/PlayerToplevel.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

bool ShaderDataObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_byteCode.value());
    return more;
}

void ShaderDataObject::_setByteCode(Nerith::ScriptInstance* byteCode) {
    if (byteCode == nullptr)
        bitmapdataerrors::nullParameter(this, "byteCode");
    m_byteCode.set(this, byteCode);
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

void ShaderInputObject::set_input(Nerith::TaggedValue input) {
    if (shaderDataKind(input) == ShaderDataKind::None)
        bitmapdataerrors::invalidParameter(this);
    m_input.set(this, input);
}

bool ShaderParameterObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_value.value());
        gc->markReachable(m_type.value());
    }
    return more;
}

}  // namespace PlayerScript
