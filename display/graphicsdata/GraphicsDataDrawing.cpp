// Graphics' compiled methods over the data classes: a list of fills,
// strokes and paths drawn through the natives, and a drawing read back as
// such a list from its traced outline.
#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "display/DisplayObject.h"
#include "display/GraphicsObject.h"
#include "display/OutlineCapture.h"
#include "display/SObject.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "display/geom/ScriptGeometry.h"
#include "display/graphicsdata/GraphicsDataFields.h"
#include "player/script/PlayerToplevel.h"
#include "net/SecurityContext.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/objects/BuiltinClassTable.h"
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


// new <class>(args...).
ScriptInstance* constructData(PlayerToplevel* toplevel, uint32_t classId, std::initializer_list<TaggedValue> args) {
    Nerith::ClassClosure* cls = toplevel->playerClass(classId);
    TaggedValue argv[9] = {cls->toValue()};
    uint32_t count = 0;
    for (TaggedValue arg : args)
        argv[++count] = arg;
    return Nerith::scriptObjectOf(cls->construct(count, argv));
}

void appendData(ScriptInstance* list, ScriptInstance* item) {
    list->setIndexedProperty(list->getLengthValue(), item->toValue());
}

ScriptInstance* newDataArray(PlayerToplevel* toplevel) {
    Nerith::ClassClosure* arrayClass = toplevel->builtinClass(Nerith::kBuiltinClassArray);
    TaggedValue argv[1] = {arrayClass->toValue()};
    return Nerith::scriptObjectOf(arrayClass->construct(0, argv));
}

ScriptInstance* gradientFillOf(PlayerToplevel* toplevel, const CapturedFill& fill) {
    Nerith::AvmCore* core = toplevel->core();
    ScriptInstance* colors = newDataArray(toplevel);
    ScriptInstance* alphas = newDataArray(toplevel);
    ScriptInstance* ratios = newDataArray(toplevel);
    for (uint32_t i = 0; i < fill.stops.count; i++) {
        const uint32_t argb = fill.stops.colours[i];
        colors->setIndexedProperty(i, core->uintToValue(argb));
        alphas->setIndexedProperty(i, core->doubleToValue((argb >> 24) / 255.0));
        ratios->setIndexedProperty(i, core->intToValue(fill.stops.ratios[i]));
    }
    const int spread = (fill.mode >> kSpreadShift) & 3;
    const char* spreadName = spread == kSpreadReflect ? "reflect" : spread == kSpreadRepeat ? "repeat" : "pad";
    const bool linearRgb = (fill.mode & kInterpolationMask) == kInterpolationLinearRgb;
    // The renderer keeps the focal ratio in 256ths; script gave it in 255ths.
    const double focal = double(std::lrint(fill.focal * 255.0 / 256.0)) / 255.0;
    return constructData(toplevel, Abc::GraphicsGradientFill::kClassId,
                         {Nerith::stringValue(core->internCString(fill.linear ? "linear" : "radial")),
                          colors->toValue(), alphas->toValue(), ratios->toValue(),
                          newScriptMatrix(toplevel, fill.matrix)->toValue(),
                          Nerith::stringValue(core->internCString(spreadName)),
                          Nerith::stringValue(core->internCString(linearRgb ? "linearRGB" : "rgb")),
                          core->doubleToValue(focal)});
}

// A bitmap paint reads back with its pixels and its map from bitmap pixels
// to the node's pixels; repeat and smooth keep their defaults.
ScriptInstance* bitmapFillOf(PlayerToplevel* toplevel, const CapturedFill& fill) {
    Nerith::AvmCore* core = toplevel->core();
    auto* bitmapClass = static_cast<BitmapDataClass*>(toplevel->playerClass(Abc::BitmapData::kClassId));
    BitmapDataObject* bitmap = bitmapClass->createForCore(*fill.bitmap);
    // The captured map ends in twips: every element is a twentieth in
    // pixels, the translation as well.
    const MATRIX& m = fill.matrix;
    ScriptInstance* matrix = constructData(
        toplevel, Abc::Matrix::kClassId,
        {core->doubleToValue(m.getA() / 20.0), core->doubleToValue(m.getB() / 20.0),
         core->doubleToValue(m.getC() / 20.0), core->doubleToValue(m.getD() / 20.0),
         core->doubleToValue(m.tx / 20.0), core->doubleToValue(m.ty / 20.0)});
    return constructData(toplevel, Abc::GraphicsBitmapFill::kClassId, {bitmap->toValue(), matrix->toValue()});
}

// The fill a captured paint reads back as; null for paints script cannot
// name.
ScriptInstance* fillOf(PlayerToplevel* toplevel, const CapturedFill& fill) {
    Nerith::AvmCore* core = toplevel->core();
    switch (fill.paint) {
        case CapturedFill::kSolid:
            return constructData(toplevel, Abc::GraphicsSolidFill::kClassId,
                                 {core->uintToValue(fill.argb & 0xFFFFFF),
                                  core->doubleToValue((fill.argb >> 24) / 255.0)});
        case CapturedFill::kGradient:
            return gradientFillOf(toplevel, fill);
        case CapturedFill::kBitmap:
            return fill.bitmap != nullptr ? bitmapFillOf(toplevel, fill) : nullptr;
        default:
            return nullptr;
    }
}

ScriptInstance* pathOf(PlayerToplevel* toplevel, const CapturedFill& fill) {
    Nerith::AvmCore* core = toplevel->core();
    ScriptInstance* commands =
        Nerith::VectorClass::newVector(toplevel, toplevel->builtinClass(Nerith::kBuiltinClassInt), 0);
    ScriptInstance* data =
        Nerith::VectorClass::newVector(toplevel, toplevel->builtinClass(Nerith::kBuiltinClassNumber), 0);
    uint32_t n = 0;
    for (uint32_t i = 0; i < fill.commands.size(); i++)
        commands->setIndexedProperty(i, core->intToValue(int32_t(fill.commands[i])));
    for (const SPOINT& point : fill.points) {
        data->setIndexedProperty(n++, core->doubleToValue(point.x / 20.0));
        data->setIndexedProperty(n++, core->doubleToValue(point.y / 20.0));
    }
    return constructData(toplevel, Abc::GraphicsPath::kClassId,
                         {commands->toValue(), data->toValue(),
                          Nerith::stringValue(core->internCString(fill.evenOdd ? "evenOdd" : "nonZero"))});
}

// Each fill as its fill (or a stroke of it) and its path; a fill closes
// with an end fill, a stroke with an empty stroke, the last one with both.
void appendGraphicsData(PlayerToplevel* toplevel, const std::vector<CapturedFill>& fills, ScriptInstance* list) {
    Nerith::AvmCore* core = toplevel->core();
    bool hadFill = false;
    bool hadStroke = false;
    for (const CapturedFill& fill : fills) {
        if (hadStroke)
            appendData(list, constructData(toplevel, Abc::GraphicsStroke::kClassId, {}));
        else if (hadFill)
            appendData(list, constructData(toplevel, Abc::GraphicsEndFill::kClassId, {}));
        ScriptInstance* paint = fillOf(toplevel, fill);
        hadFill = paint != nullptr;
        hadStroke = hadFill && fill.stroked;
        if (paint == nullptr)
            continue;
        if (fill.stroked) {
            // The captured centre line keeps no caps, joints or scale
            // mode: the stroke names the defaults.
            ScriptInstance* stroke = constructData(
                toplevel, Abc::GraphicsStroke::kClassId,
                {core->doubleToValue(fill.strokeWidth / 20.0), Nerith::kFalseValue,
                 Nerith::stringValue(core->internCString("normal")),
                 Nerith::stringValue(core->internCString("none")),
                 Nerith::stringValue(core->internCString("round")), core->doubleToValue(3.0),
                 paint->toValue()});
            appendData(list, stroke);
        } else {
            appendData(list, paint);
        }
        appendData(list, pathOf(toplevel, fill));
    }
    if (hadStroke)
        appendData(list, constructData(toplevel, Abc::GraphicsStroke::kClassId, {}));
    if (hadFill)
        appendData(list, constructData(toplevel, Abc::GraphicsEndFill::kClassId, {}));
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
    else if (isA(self, Abc::GraphicsShaderFill::kClassId, fill))
        graphics->beginShaderFill(kShaderFillShader.get(fill), kShaderFillMatrix.get(fill));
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
    const bool shader = isA(self, Abc::GraphicsShaderFill::kClassId, fill);
    // Any other fill, an end fill among them, leaves the line style as it is.
    if (!solid && !gradient && !bitmap && !shader)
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
    else if (shader)
        graphics->lineShaderStyle(kShaderFillShader.get(fill), kShaderFillMatrix.get(fill));
    return kUndefinedValue;
}

ScriptInstance* Graphics::readGraphicsData(ScriptInstance* self, bool recurse, MethodEnv*) {
    PlayerToplevel* toplevel = PlayerToplevel::of(self);
    ScriptInstance* result =
        Nerith::VectorClass::newVector(toplevel, toplevel->playerClass(Abc::IGraphicsData::kClassId), 0);
    PlayerScript::DisplayObject* owner = static_cast<GraphicsObject*>(self)->owner();
    SObject* node = owner != nullptr ? owner->node() : nullptr;
    if (node == nullptr)
        return result;
    std::vector<CapturedFill> fills;
    // Children come along only when the drawing's own content may reach
    // what created them.
    SecurityContext* own = owner->creatorContext();
    captureOutline(*node, recurse,
                   [own](const SObject& child) {
                       auto* object = static_cast<PlayerScript::DisplayObject*>(child.scriptObject());
                       SecurityContext* creator = object != nullptr ? object->creatorContext() : nullptr;
                       return creator == nullptr || (own != nullptr && own->canAccess(creator, 1));
                   },
                   fills);
    appendGraphicsData(toplevel, fills, result);
    return result;
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
