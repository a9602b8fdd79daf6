// Graphics' compiled methods over the data classes: a list of fills,
// strokes and paths drawn through the natives. Reading a drawing back as
// data needs the edge capture of the display list, which is not built yet.
#include <limits>

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "display/GraphicsObject.h"
#include "display/graphicsdata/GraphicsDataFields.h"
#include "player/script/PlayerToplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using namespace graphicsdata;
using Nerith::String;
using Nerith::TaggedValue;

bool isA(ScriptInstance* self, uint32_t classId, ScriptInstance* object) {
    return object != nullptr && PlayerToplevel::of(self)->playerClass(classId)->isInstance(object->toValue());
}

void gradientStyle(GraphicsObject* graphics, ScriptInstance* fill, bool line) {
    auto* type = kGradientType.get(fill);
    auto* colors = kGradientColors.get(fill);
    auto* alphas = kGradientAlphas.get(fill);
    auto* ratios = kGradientRatios.get(fill);
    auto* matrix = kGradientMatrix.get(fill);
    auto* spread = kGradientSpread.get(fill);
    auto* interpolation = kGradientInterpolation.get(fill);
    const double focal = kGradientFocal.get(fill);
    if (line)
        graphics->lineGradientStyle(type, colors, alphas, ratios, matrix, spread, interpolation, focal);
    else
        graphics->beginGradientFill(type, colors, alphas, ratios, matrix, spread, interpolation, focal);
}

void bitmapStyle(GraphicsObject* graphics, ScriptInstance* fill, bool line) {
    auto* bitmap = kBitmapData.get(fill);
    auto* matrix = kBitmapMatrix.get(fill);
    const bool repeat = kBitmapRepeat.get(fill);
    const bool smooth = kBitmapSmooth.get(fill);
    if (line)
        graphics->lineBitmapStyle(bitmap, matrix, repeat, smooth);
    else
        graphics->beginBitmapFill(bitmap, matrix, repeat, smooth);
}

}  // namespace

TaggedValue Graphics::drawGraphicsData(ScriptInstance* self, ScriptInstance* graphicsData, MethodEnv* env) {
    if (graphicsData == nullptr)
        return kUndefinedValue;
    // The length is read again before every item: items the drawing adds
    // are drawn too.
    for (uint32_t i = 0; i < graphicsData->getLengthValue(); i++) {
        const TaggedValue item = graphicsData->getIndexedProperty(i);
        ScriptInstance* object = Nerith::isNullOrUndefined(item) ? nullptr : Nerith::scriptObjectOf(item);
        if (isA(self, Abc::IGraphicsPath::kClassId, object))
            drawPathObject(self, object, env);
        else if (isA(self, Abc::IGraphicsFill::kClassId, object))
            beginFillObject(self, object, env);
        else if (isA(self, Abc::IGraphicsStroke::kClassId, object))
            beginStrokeObject(self, object, env);
    }
    return kUndefinedValue;
}

TaggedValue Graphics::drawPathObject(ScriptInstance* self, ScriptInstance* path, MethodEnv*) {
    auto* graphics = static_cast<GraphicsObject*>(self);
    if (isA(self, Abc::GraphicsPath::kClassId, path)) {
        graphics->drawPath(kPathCommands.get(path), kPathData.get(path), kPathWinding.get(path));
    } else if (isA(self, Abc::GraphicsTrianglePath::kClassId, path)) {
        graphics->drawTriangles(kTriangleVertices.get(path), kTriangleIndices.get(path),
                                kTriangleUvt.get(path), kTriangleCulling.get(path));
    }
    return kUndefinedValue;
}

TaggedValue Graphics::beginFillObject(ScriptInstance* self, ScriptInstance* fill, MethodEnv*) {
    auto* graphics = static_cast<GraphicsObject*>(self);
    if (fill == nullptr || isA(self, Abc::GraphicsEndFill::kClassId, fill))
        graphics->endFill();
    else if (isA(self, Abc::GraphicsSolidFill::kClassId, fill))
        graphics->beginFill(kSolidColor.get(fill), kSolidAlpha.get(fill));
    else if (isA(self, Abc::GraphicsGradientFill::kClassId, fill))
        gradientStyle(graphics, fill, false);
    else if (isA(self, Abc::GraphicsBitmapFill::kClassId, fill))
        bitmapStyle(graphics, fill, false);
    return kUndefinedValue;
}

TaggedValue Graphics::beginStrokeObject(ScriptInstance* self, ScriptInstance* stroke, MethodEnv*) {
    auto* graphics = static_cast<GraphicsObject*>(self);
    ScriptInstance* fill = nullptr;
    if (isA(self, Abc::GraphicsStroke::kClassId, stroke)) {
        fill = kStrokeFill.get(stroke);
        if (!isA(self, Abc::IGraphicsFill::kClassId, fill))
            fill = nullptr;
    }
    if (fill == nullptr) {
        graphics->lineStyle(std::numeric_limits<double>::quiet_NaN(), 0, 1.0, false,
                            PlayerToplevel::of(self)->core()->internCString("normal"), nullptr, nullptr, 3);
        return kUndefinedValue;
    }
    const bool solid = isA(self, Abc::GraphicsSolidFill::kClassId, fill);
    const bool gradient = isA(self, Abc::GraphicsGradientFill::kClassId, fill);
    const bool bitmap = isA(self, Abc::GraphicsBitmapFill::kClassId, fill);
    // Any other fill, an end fill among them, leaves the line style as it is.
    if (!solid && !gradient && !bitmap)
        return kUndefinedValue;
    const uint32_t colour = solid ? kSolidColor.get(fill) : 0;
    const double alpha = solid ? kSolidAlpha.get(fill) : 1.0;
    graphics->lineStyle(kStrokeThickness.get(stroke), colour, alpha, kStrokeHinting.get(stroke),
                        kStrokeScaleMode.get(stroke), kStrokeCaps.get(stroke), kStrokeJoints.get(stroke),
                        kStrokeMiter.get(stroke));
    if (gradient)
        gradientStyle(graphics, fill, true);
    else if (bitmap)
        bitmapStyle(graphics, fill, true);
    return kUndefinedValue;
}

ScriptInstance* Graphics::readGraphicsData(ScriptInstance* self, bool, MethodEnv*) {
    PlayerToplevel* toplevel = PlayerToplevel::of(self);
    toplevel->throwError(Nerith::kErrorNotImplemented,
                         toplevel->errorArg("zarvo.display.Graphics.readGraphicsData"));
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
