// Graphics' line styles and fills: the script's style names become the
// drawing's flag bits, and gradient arrays its colour ramp.
#include <algorithm>
#include <cmath>

#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "display/GraphicsObject.h"
#include "display/SObject.h"
#include "display/edges/DrawingCommandBuffer.h"
#include "display/geom/ScriptGeometry.h"
#include "display/geometry/FixedPoint.h"
#include "display/geometry/Matrix.h"
#include "display/shader/ShaderCompiler.h"
#include "display/shader/ShaderObjects.h"
#include "player/script/PlayerToplevel.h"
#include "render/software/GradientRamp.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

namespace {

using Nerith::UTF8Text;

uint16_t scaleModeFlags(Nerith::String* scaleMode) {
    if (UTF8Text::equals(scaleMode, "vertical"))
        return kLineNoVerticalScale;
    if (UTF8Text::equals(scaleMode, "horizontal"))
        return kLineNoHorizontalScale;
    if (UTF8Text::equals(scaleMode, "none"))
        return kLineNoVerticalScale | kLineNoHorizontalScale;
    return 0;
}

// Both ends take the cap.
uint16_t capFlags(Nerith::String* caps) {
    if (UTF8Text::equals(caps, "none"))
        return 0x140;
    if (UTF8Text::equals(caps, "square"))
        return 0x280;
    return 0;
}

uint16_t jointFlags(Nerith::String* joints) {
    if (UTF8Text::equals(joints, "bevel"))
        return kLineJoinBevel;
    if (UTF8Text::equals(joints, "miter"))
        return kLineJoinMiter;
    return 0;
}

// Alpha fractions as the percentages the drawing stores: through single
// precision, NaN as 0.
double alphaPercent(double alpha) {
    const float percent = float(alpha * 100);
    return std::isnan(percent) ? 0 : percent;
}

// A fill's script matrix as the drawing records it (in the owner's number
// form), in `record`; null without one.
const MATRIX* fillMatrixRecord(Nerith::ScriptInstance* matrix, const SObject* owner, MATRIX& record) {
    if (matrix == nullptr)
        return nullptr;
    scriptMatrixToRecord(matrix, record, owner->matrix().isFloat != 0);
    return &record;
}

}  // namespace

void GraphicsObject::lineStyle(double thickness, uint32_t color, double alpha, bool pixelHinting,
                               Nerith::String* scaleMode, Nerith::String* caps, Nerith::String* joints,
                               double miterLimit) {
    const bool noLine = std::isnan(thickness);
    const int32_t pixels = noLine ? 0 : std::clamp(roundToInt32(thickness), 0, 255);
    uint16_t flags = (pixelHinting ? kLinePixelHinting : 0) | scaleModeFlags(scaleMode) | capFlags(caps) |
                     jointFlags(joints);
    uint32_t miter = 0;
    if ((flags & kLineJoinMask) == kLineJoinMiter)
        miter = uint32_t(std::clamp(truncateToInt32(miterLimit * 256), 256, 0xFFFF));
    if (DrawingCommandBuffer* drawing = ensureDrawing())
        drawing->lineStyle(pixels, color, alphaPercent(alpha), noLine, flags, miter);
}

void GraphicsObject::beginGradientFill(Nerith::String* type, Nerith::ScriptInstance* colors,
                                       Nerith::ScriptInstance* alphas, Nerith::ScriptInstance* ratios,
                                       Nerith::ScriptInstance* matrix, Nerith::String* spreadMethod,
                                       Nerith::String* interpolationMethod, double focalPointRatio) {
    gradient(false, type, colors, alphas, ratios, matrix, spreadMethod, interpolationMethod, focalPointRatio);
}

void GraphicsObject::lineGradientStyle(Nerith::String* type, Nerith::ScriptInstance* colors,
                                       Nerith::ScriptInstance* alphas, Nerith::ScriptInstance* ratios,
                                       Nerith::ScriptInstance* matrix, Nerith::String* spreadMethod,
                                       Nerith::String* interpolationMethod, double focalPointRatio) {
    gradient(true, type, colors, alphas, ratios, matrix, spreadMethod, interpolationMethod, focalPointRatio);
}

void GraphicsObject::gradient(bool lineStyle, Nerith::String* type, Nerith::ScriptInstance* colors,
                              Nerith::ScriptInstance* alphas, Nerith::ScriptInstance* ratios,
                              Nerith::ScriptInstance* matrix, Nerith::String* spreadMethod,
                              Nerith::String* interpolationMethod, double focalPointRatio) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (type == nullptr)
        toplevel->throwNullParameterError("type");
    if (colors == nullptr)
        toplevel->throwNullParameterError("colors");
    uint32_t flags = 0;
    if (UTF8Text::equals(spreadMethod, "reflect"))
        flags |= kDrawSpreadReflect;
    else if (UTF8Text::equals(spreadMethod, "repeat"))
        flags |= kDrawSpreadRepeat;
    if (UTF8Text::equals(interpolationMethod, "linearRGB"))
        flags |= kDrawLinearRgb;
    const bool radial = UTF8Text::equals(type, "radial");
    if (!radial && !UTF8Text::equals(type, "linear"))
        toplevel->throwArgumentErrorName(Nerith::kErrorParameterNotAcceptedValue, "type");
    const uint32_t length = colors->getLengthValue();
    if ((alphas != nullptr && alphas->getLengthValue() != length) ||
        (ratios != nullptr && ratios->getLengthValue() != length))
        return;
    const uint32_t count = std::min<uint32_t>(length, GradientDescription::kMaxStops);

    Nerith::AvmCore* vm = core();
    uint32_t colours[GradientDescription::kMaxStops];
    double percents[GradientDescription::kMaxStops];
    uint32_t stops[GradientDescription::kMaxStops];
    for (uint32_t i = 0; i < count; i++) {
        colours[i] = uint32_t(vm->valueToInt32(colors->getIndexedProperty(i)));
        percents[i] =
            alphas != nullptr ? alphaPercent(vm->valueToNumber(alphas->getIndexedProperty(i))) : 100;
        stops[i] = ratios != nullptr ? uint32_t(vm->valueToInt32(ratios->getIndexedProperty(i)))
                                     : i * 255 / std::max<uint32_t>(count - 1, 1);
    }
    DrawingCommandBuffer* drawing = ensureDrawing();
    if (drawing == nullptr)
        return;
    MATRIX record;
    const MATRIX* fillMatrix = fillMatrixRecord(matrix, ownerNode(), record);
    drawing->beginGradient(radial ? 1 : 0, count, stops, percents, colours, fillMatrix, flags,
                           radial ? focalPointRatio : 0, lineStyle);
}

void GraphicsObject::beginBitmapFill(Nerith::ScriptInstance* bitmap, Nerith::ScriptInstance* matrix, bool repeat,
                                     bool smooth) {
    bitmapFill(bitmap, matrix, repeat, smooth, false);
}

void GraphicsObject::lineBitmapStyle(Nerith::ScriptInstance* bitmap, Nerith::ScriptInstance* matrix, bool repeat,
                                     bool smooth) {
    bitmapFill(bitmap, matrix, repeat, smooth, true);
}

void GraphicsObject::bitmapFill(Nerith::ScriptInstance* bitmap, Nerith::ScriptInstance* matrix, bool repeat,
                                bool smooth, bool lineStyle) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (bitmap == nullptr)
        toplevel->throwNullParameterError("bitmap");
    // The parameter is typed BitmapData: the call has checked the class. A
    // disposed bitmap has no pixels to fill with.
    BitmapDataImpl* impl = static_cast<BitmapDataObject*>(bitmap)->impl();
    SBitmapCore* core = impl != nullptr ? impl->drawableCore() : nullptr;
    DrawingCommandBuffer* drawing = ensureDrawing();
    if (drawing == nullptr || core == nullptr)
        return;
    MATRIX record;
    const MATRIX* fillMatrix = fillMatrixRecord(matrix, ownerNode(), record);
    drawing->beginBitmap(*core, fillMatrix, repeat, smooth, lineStyle);
}

void GraphicsObject::beginShaderFill(Nerith::ScriptInstance* shader, Nerith::ScriptInstance* matrix) {
    shaderFill(shader, matrix, false);
}

void GraphicsObject::lineShaderStyle(Nerith::ScriptInstance* shader, Nerith::ScriptInstance* matrix) {
    shaderFill(shader, matrix, true);
}

// The program is compiled once, here; the record keeps it for every draw.
void GraphicsObject::shaderFill(Nerith::ScriptInstance* shader, Nerith::ScriptInstance* matrix, bool lineStyle) {
    if (shader == nullptr)
        return;
    // The parameter is typed Shader: the call has checked the class.
    auto* script = static_cast<ShaderObject*>(shader);
    Nerith::ScriptInstance* data = script->get_data();
    CompiledShaderRef program = data != nullptr ? compileShader(data, false, script->precision()) : nullptr;
    if (program == nullptr)
        return;
    DrawingCommandBuffer* drawing = ensureDrawing();
    if (drawing == nullptr)
        return;
    MATRIX record;
    const MATRIX* fillMatrix = fillMatrixRecord(matrix, ownerNode(), record);
    drawing->beginShader(std::move(program), fillMatrix, lineStyle);
}

}  // namespace PlayerScript
