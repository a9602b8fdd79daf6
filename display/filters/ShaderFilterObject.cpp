#include "display/filters/ShaderFilterObject.h"

#include "display/bitmapdata/BitmapDataGeometry.h"
#include "display/filters/HeldShader.h"
#include "display/filters/ShaderFilter.h"
#include "display/geom/ScriptGeometry.h"
#include "display/shader/ShaderCompiler.h"
#include "display/shader/ShaderObjects.h"
#include "memory/GCBase.h"
#include "player/script/PlayerToplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorShaderWithoutByteCode = 2171;

}  // namespace

ShaderFilterObject::ShaderFilterObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : BitmapFilterObject(vtable, delegate, new ShaderFilter()) {}

bool ShaderFilterObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = BitmapFilterObject::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_shader.value());
    return more;
}

ShaderFilter& ShaderFilterObject::filter() const {
    return *static_cast<ShaderFilter*>(displayFilter());
}

void ShaderFilterObject::set_shader(Nerith::ScriptInstance* shader) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(shader, "shader");
    if (static_cast<ShaderObject*>(shader)->get_data() == nullptr)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorShaderWithoutByteCode);
    m_shader.set(this, shader);
}

BitmapFilterObject* ShaderFilterObject::prepareDisplayFilter() {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    auto* shader = static_cast<ShaderObject*>(m_shader.value());
    Nerith::ScriptInstance* data = shader != nullptr ? shader->get_data() : nullptr;
    if (data == nullptr)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorShaderWithoutByteCode);
    CompiledShaderRef program = compileShader(data, true, shader->precision());
    if (program == nullptr)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, Nerith::kErrorInvalidParameter);
    // The list's copies share what holds the Shader while it is the same.
    std::shared_ptr<const HeldShader> held = filter().heldShader();
    if (held == nullptr || held->shader() != shader)
        held = std::make_shared<HeldShader>(TXgc::GCBase::gcOf(shader), shader);
    filter().setShader(std::move(held), std::move(program));
    return this;
}

Nerith::ScriptInstance* ShaderFilterObject::get__extendBy() {
    const ShaderFilter& f = filter();
    return newScriptRectangle(PlayerToplevel::of(this), f.leftExtension, f.topExtension,
                              double(f.rightExtension) - f.leftExtension,
                              double(f.bottomExtension) - f.topExtension);
}

void ShaderFilterObject::set__extendBy(Nerith::ScriptInstance* rect) {
    SRECT edges{0, 0, 0, 0};
    if (rect != nullptr)
        edges = roundRectangleToSRECT(rect);
    if (edges.xmin < 0 || edges.xmax < 0 || edges.ymin < 0 || edges.ymax < 0)
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassRangeError,
                                                          Nerith::kErrorIndexOutOfBounds);
    ShaderFilter& f = filter();
    f.leftExtension = edges.xmin;
    f.rightExtension = edges.xmax;
    f.topExtension = edges.ymin;
    f.bottomExtension = edges.ymax;
}

}  // namespace PlayerScript
