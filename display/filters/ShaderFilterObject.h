// zarvo.filters.ShaderFilter: the script Shader it runs and the carried
// shader filter's four margins. Preparing it for a user compiles the
// Shader: content's shaders yield no program and raise ArgumentError 2004.
#pragma once

#include "display/filters/FilterObjects.h"
#include "memory/RCMember.h"

class ShaderFilter;

namespace PlayerScript {

class ShaderFilterObject final : public BitmapFilterObject {
public:
    ShaderFilterObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ArgumentError 2171 without a Shader or its data; 2004 when it yields
    // no program; else the carried filter takes the Shader and the program.
    BitmapFilterObject* prepareDisplayFilter() override;

    // ---- Natives ----
    Nerith::ScriptInstance* get_shader() { return m_shader.value(); }
    // TypeError 2007 for null, ArgumentError 2171 for a Shader without
    // data.
    void set_shader(Nerith::ScriptInstance* shader);
    // x left, y top, width right - left, height bottom - top.
    Nerith::ScriptInstance* get__extendBy();
    // null clears the margins; each edge rounds to a whole pixel, and a
    // negative one raises RangeError 2006 and keeps the old margins.
    void set__extendBy(Nerith::ScriptInstance* rect);

private:
    ShaderFilter& filter() const;

    TXgc::RCMember<Nerith::ScriptInstance> m_shader;
};
using ShaderFilterClass = FilterClass<ShaderFilterObject>;

}  // namespace PlayerScript
