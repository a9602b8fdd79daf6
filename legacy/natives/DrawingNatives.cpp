// Movie-clip drawing (class 901): fills, line styles, paths and bitmap
// fills from loosely typed legacy arguments into the node's drawing
// command buffer, in twips, with the version rules of the content (SWF 7
// and below: integer alphas, at most 8 gradient stops, no extended line
// styles).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "content/ScriptThread.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/edges/DrawingCommandBuffer.h"
#include "display/geometry/FixedPoint.h"
#include "display/geometry/Matrix.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/GeometryArguments.h"
#include "legacy/natives/GeometryObjects.h"
#include "legacy/natives/LegacyBitmaps.h"
#include "legacy/natives/LegacyClipHelpers.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"

namespace {

enum DrawingMethod : intptr_t {
    kDrawingCreateEmptyClip = 0,
    kDrawingBeginFill = 1,
    kDrawingBeginGradientFill = 2,
    kDrawingMoveTo = 3,
    kDrawingLineTo = 4,
    kDrawingCurveTo = 5,
    kDrawingLineStyle = 6,
    kDrawingEndFill = 7,
    kDrawingClear = 8,
    kDrawingLineGradientStyle = 9,
    kDrawingBeginBitmapFill = 11,
    kDrawingGetScale9Grid = 12,
    kDrawingSetScale9Grid = 13,
};

constexpr int32_t kMaxStopsBeforeSwf8 = 8;
constexpr int32_t kMaxStops = 16;
// The gradient square spans 32768 twips.
constexpr double kGradientSquareTwips = 32768;

bool isSwf7OrEarlier(NativeCallInfo* call) {
    return contentVersion(call) <= 7;
}

// A coordinate in pixels as twips: NaN is 0, others truncated.
int32_t twipsOf(CorePlayer* player, ScriptAtom value) {
    const double pixels = player->atomToNumber(value, 0);
    return std::isnan(pixels) ? 0 : truncateToInt32(pixels * 20);
}

// An alpha percentage: an integer before SWF 8, a number after.
double alphaArgument(NativeCallInfo* call, int32_t index) {
    if (index >= call->argc)
        return 100;
    const ScriptAtom value = call->argv[index];
    return isSwf7OrEarlier(call) ? double(call->player->atomToInt(value))
                                 : call->player->atomToNumber(value, 0);
}

// The text of an argument compared exactly; false when it is absent.
bool argumentIs(NativeCallInfo* call, int32_t index, const char* text) {
    if (index >= call->argc)
        return false;
    char* value = call->player->atomToCString(call->argv[index]);
    const bool same = value != nullptr && std::strcmp(value, text) == 0;
    TXgc::systemFree(value);
    return same;
}

bool numberMember(CorePlayer* player, ScriptObject* object, const char* name, double& out) {
    ScriptAtom value = ScriptAtom::undefined();
    if (player->getMemberByName(object, name, &value, 0, nullptr) == 0 || value.isUndefined())
        return false;
    out = player->atomToNumber(value, 0);
    return true;
}

MatrixForm matrixFormOf(CorePlayer* player) {
    return player->isSwf8OrLater() ? MatrixForm::Float : MatrixForm::Fixed;
}

// The gradient matrix of the older object forms: a box (x, y, w, h and a
// rotation r in radians) or the members a, b, d, e, g, h of a 3 × 3 matrix
// over the gradient square.
bool readGradientMatrix(CorePlayer* player, ScriptObject* object, MATRIX& out) {
    if (readMatrixObject(player, ScriptAtom::ofObject(object), matrixFormOf(player), out))
        return true;
    const MatrixForm form = matrixFormOf(player);
    ScriptAtom type = ScriptAtom::undefined();
    if (player->getMemberByName(object, "matrixType", &type, 0, nullptr) != 0 && !type.isUndefined()) {
        char* text = player->atomToCString(type);
        const bool box = text != nullptr && std::strcmp(text, "box") == 0;
        TXgc::systemFree(text);
        double x, y, w, h, r;
        if (!box || !numberMember(player, object, "x", x) || !numberMember(player, object, "y", y) ||
            !numberMember(player, object, "w", w) || !numberMember(player, object, "h", h) ||
            !numberMember(player, object, "r", r))
            return false;
        MATRIX rotation, scale;
        const double degrees = r * 180 / M_PI;
        const double scaleX = w * 20 / kGradientSquareTwips;
        const double scaleY = h * 20 / kGradientSquareTwips;
        if (form == MatrixForm::Float) {
            rotation.setIdentity(form);
            rotation.setFloatRotation(float(degrees));
            scale.setIdentity(form);
            scale.setFloatScale(float(scaleX), float(scaleY));
        } else {
            rotation.setFixedRotation(truncateToInt32(degrees * 65536));
            scale.setFixedScale(truncateToInt32(scaleX * 65536), truncateToInt32(scaleY * 65536));
        }
        MATRIX::concat(rotation, scale, out);
        out.tx = truncateToInt32((x + w * 0.5) * 20);
        out.ty = truncateToInt32((y + h * 0.5) * 20);
        return true;
    }
    double a, b, d, e, g, h;
    if (!numberMember(player, object, "a", a) || !numberMember(player, object, "b", b) ||
        !numberMember(player, object, "d", d) || !numberMember(player, object, "e", e) ||
        !numberMember(player, object, "g", g) || !numberMember(player, object, "h", h))
        return false;
    const double unit = 20 / kGradientSquareTwips;
    out.setIdentity(form);
    out.setValues(a * unit, b * unit, d * unit, e * unit, truncateToInt32(g * 20), truncateToInt32(h * 20));
    return true;
}

// A stop value before SWF 8: numbers only (truncated), anything else 0.
int32_t olderStopValue(ScriptAtom value) {
    if (!value.isNumber())
        return 0;
    return truncateToInt32(value.getNumber());
}

ScriptAtom elementAt(ScriptObject* array, int32_t index) {
    ScriptAtom element = ScriptAtom::undefined();
    array->getElement(index, &element);
    return element;
}

void beginGradient(NativeCallInfo* call, DrawingCommandBuffer& drawing, bool lineStyle) {
    CorePlayer* player = call->player;
    if (call->argc == 0 || call->argv[0].isUndefined()) {
        drawing.beginGradient(0, 0, nullptr, nullptr, nullptr, nullptr, 0, 0, lineStyle);
        return;
    }
    const bool older = isSwf7OrEarlier(call);
    if (call->argc < 5 || call->argc > 8 || (older && call->argc != 5))
        return;
    uint32_t flags = 0;
    if (argumentIs(call, 5, "reflect"))
        flags |= kDrawSpreadReflect;
    else if (argumentIs(call, 5, "repeat"))
        flags |= kDrawSpreadRepeat;
    if (argumentIs(call, 6, "linearRGB"))
        flags |= kDrawLinearRgb;
    const bool radial = argumentIs(call, 0, "radial");
    if (!radial && !argumentIs(call, 0, "linear"))
        return;
    int32_t focal = 0;
    if (radial && call->argc == 8)
        focal = std::clamp(truncateToInt32(player->atomToNumber(call->argv[7], 0) * 255), -255, 255);

    ScriptObject* arrays[3];
    for (int i = 0; i < 3; i++) {
        arrays[i] = call->argv[1 + i].isObject() ? call->argv[1 + i].objectValue() : nullptr;
        if (arrays[i] == nullptr)
            return;
    }
    ScriptObject* matrixObject = call->argv[4].isObject() ? call->argv[4].objectValue() : nullptr;
    const int32_t length = arrays[0]->getArrayLength();
    if (matrixObject == nullptr || arrays[1]->getArrayLength() != length ||
        arrays[2]->getArrayLength() != length)
        return;
    const int32_t count = std::clamp(length, 0, older ? kMaxStopsBeforeSwf8 : kMaxStops);
    uint32_t colors[kMaxStops];
    double alphas[kMaxStops];
    uint32_t ratios[kMaxStops];
    for (int32_t i = 0; i < count; i++) {
        const ScriptAtom color = elementAt(arrays[0], i);
        const ScriptAtom alpha = elementAt(arrays[1], i);
        const ScriptAtom ratio = elementAt(arrays[2], i);
        if (older) {
            colors[i] = uint32_t(olderStopValue(color));
            alphas[i] = double(float(olderStopValue(alpha)));
            ratios[i] = uint32_t(olderStopValue(ratio));
        } else {
            colors[i] = uint32_t(player->atomToInt(color));
            alphas[i] = player->atomToNumber(alpha, 0);
            ratios[i] = uint32_t(player->atomToInt(ratio));
        }
    }
    MATRIX matrix;
    if (!readGradientMatrix(player, matrixObject, matrix))
        return;
    drawing.beginGradient(radial ? 1 : 0, uint32_t(count), ratios, alphas, colors, &matrix, flags,
                          focal / 255.0, lineStyle);
}

void beginFill(NativeCallInfo* call, DrawingCommandBuffer& drawing) {
    const bool none = call->argc == 0 || call->argv[0].isUndefined();
    const uint32_t color = none ? 0xFFFFFFu : uint32_t(call->player->atomToInt(call->argv[0]));
    drawing.beginFill(color, alphaArgument(call, 1), none);
}

// The extended line style of SWF 8: hinting, scale mode, caps, joints and
// the miter limit.
uint16_t extendedLineFlags(NativeCallInfo* call, uint32_t& miter) {
    uint16_t flags = call->player->atomToBool(call->argv[3]) ? kLinePixelHinting : 0;
    if (argumentIs(call, 4, "vertical"))
        flags |= 0x2;
    else if (argumentIs(call, 4, "horizontal"))
        flags |= 0x4;
    else if (argumentIs(call, 4, "none"))
        flags |= 0x6;
    if (argumentIs(call, 5, "none"))
        flags |= 0x140;
    else if (argumentIs(call, 5, "square"))
        flags |= 0x280;
    if (argumentIs(call, 6, "bevel")) {
        flags |= kLineJoinBevel;
    } else if (argumentIs(call, 6, "miter")) {
        flags |= kLineJoinMiter;
        miter = 768;
    }
    if (call->argc > 7)
        miter = uint32_t(truncateToInt32(call->player->atomToNumber(call->argv[7], 0) * 256));
    return flags;
}

void lineStyle(NativeCallInfo* call, DrawingCommandBuffer& drawing) {
    CorePlayer* player = call->player;
    const bool none = call->argc == 0 || call->argv[0].isUndefined();
    const double thickness = none ? 1 : double(truncateToInt32(player->atomToNumber(call->argv[0], 0)));
    const uint32_t color = call->argc > 1 ? uint32_t(player->atomToInt(call->argv[1])) : 0;
    uint32_t miter = 0;
    const uint16_t flags = isSwf7OrEarlier(call) || call->argc < 4 ? 0 : extendedLineFlags(call, miter);
    drawing.lineStyle(thickness, color, alphaArgument(call, 2), none, flags, miter);
}

void beginBitmapFill(NativeCallInfo* call, DrawingCommandBuffer& drawing) {
    if (call->argc < 1)
        return;
    BitmapDataImpl* impl = legacyBitmapOf(call, call->argv[0], false);
    SBitmapCore* core = impl != nullptr ? impl->drawableCore() : nullptr;
    if (core == nullptr)
        return;
    MATRIX matrix;
    const bool hasMatrix =
        call->argc > 1 && readMatrixObject(call->player, call->argv[1], matrixFormOf(call->player), matrix);
    const bool repeat = call->argc < 3 || call->player->atomToBool(call->argv[2]);
    const bool smooth = call->argc > 3 && call->player->atomToBool(call->argv[3]);
    drawing.beginBitmap(*core, hasMatrix ? &matrix : nullptr, repeat, smooth, false);
}

void readScale9Grid(NativeCallInfo* call, SObject& node) {
    const SRECT& grid = node.aux().scale9Grid;
    if (grid.xmin == SRECT::kEmpty)
        return;
    call->result = newRectangleObject(call, grid.xmin / 20, grid.ymin / 20, (grid.xmax - grid.xmin) / 20,
                                      (grid.ymax - grid.ymin) / 20);
}

}  // namespace

void DrawingNatives::dispatch(NativeCallInfo* call) {
    if (call->player == nullptr)
        return;
    ScriptThread* timeline = call->thisAtom.getScriptThread();
    SObject* node = timeline != nullptr ? timeline->rootNode() : nullptr;
    if (node == nullptr)
        return;
    CorePlayer* player = call->player;
    switch (call->methodIndex) {
        case kDrawingCreateEmptyClip:
            LegacyClipHelpers::createClip(call, LegacyClipHelpers::kEmptyClip, timeline);
            return;
        case kDrawingSetScale9Grid:
            LegacyClipHelpers::setScale9GridFromObject(node, call);
            return;
        case kDrawingGetScale9Grid:
            readScale9Grid(call, *node);
            return;
        default:
            break;
    }
    DrawingCommandBuffer& drawing = node->ensureGraphics();
    switch (call->methodIndex) {
        case kDrawingBeginFill:
            beginFill(call, drawing);
            break;
        case kDrawingBeginGradientFill:
            beginGradient(call, drawing, false);
            break;
        case kDrawingLineGradientStyle:
            beginGradient(call, drawing, true);
            break;
        case kDrawingMoveTo:
            if (call->argc >= 2)
                drawing.moveTo(twipsOf(player, call->argv[0]), twipsOf(player, call->argv[1]), 0);
            break;
        case kDrawingLineTo:
            if (call->argc >= 2)
                drawing.lineTo(twipsOf(player, call->argv[0]), twipsOf(player, call->argv[1]), 1);
            break;
        case kDrawingCurveTo:
            if (call->argc >= 4)
                drawing.curveTo(twipsOf(player, call->argv[0]), twipsOf(player, call->argv[1]),
                                twipsOf(player, call->argv[2]), twipsOf(player, call->argv[3]));
            break;
        case kDrawingLineStyle:
            lineStyle(call, drawing);
            break;
        case kDrawingEndFill:
            drawing.endFill();
            break;
        case kDrawingClear:
            drawing.clear(node);
            break;
        case kDrawingBeginBitmapFill:
            beginBitmapFill(call, drawing);
            break;
        default:
            break;
    }
}
