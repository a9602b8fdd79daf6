// The compiled bodies of zarvo.geom.Rectangle.
#include "PlayerLibraryGlue.h"
#include "display/geom/GeometryBodies.h"
#include "player/script/ClassBodies.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using namespace PlayerScript::geombodies;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;
namespace RectangleNames = Abc::Rectangle::Instance::Name;

void setFields(ScriptInstance* self, double x, double y, double width, double height) {
    kRectX.set(self, x);
    kRectY.set(self, y);
    kRectWidth.set(self, width);
    kRectHeight.set(self, height);
}

bool isEmptyThroughDispatch(CompiledFrame& frame, ScriptInstance* rect) {
    return callBoolean(frame, RectangleNames::isEmpty, rect);
}

}  // namespace

TaggedValue Rectangle::constructor(ScriptInstance* self, double x, double y, double width, double height,
                                   MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    setFields(self, x, y, width, height);
    return kUndefinedValue;
}

double Rectangle::get_left(ScriptInstance* self, MethodEnv*) {
    return kRectX.get(self);
}

TaggedValue Rectangle::set_left(ScriptInstance* self, double value, MethodEnv*) {
    kRectWidth.set(self, kRectWidth.get(self) + (kRectX.get(self) - value));
    kRectX.set(self, value);
    return kUndefinedValue;
}

double Rectangle::get_right(ScriptInstance* self, MethodEnv*) {
    return kRectX.get(self) + kRectWidth.get(self);
}

TaggedValue Rectangle::set_right(ScriptInstance* self, double value, MethodEnv*) {
    kRectWidth.set(self, value - kRectX.get(self));
    return kUndefinedValue;
}

double Rectangle::get_top(ScriptInstance* self, MethodEnv*) {
    return kRectY.get(self);
}

TaggedValue Rectangle::set_top(ScriptInstance* self, double value, MethodEnv*) {
    kRectHeight.set(self, kRectHeight.get(self) + (kRectY.get(self) - value));
    kRectY.set(self, value);
    return kUndefinedValue;
}

double Rectangle::get_bottom(ScriptInstance* self, MethodEnv*) {
    return kRectY.get(self) + kRectHeight.get(self);
}

TaggedValue Rectangle::set_bottom(ScriptInstance* self, double value, MethodEnv*) {
    kRectHeight.set(self, value - kRectY.get(self));
    return kUndefinedValue;
}

ScriptInstance* Rectangle::get_topLeft(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return newPoint(frame, kRectX.get(self), kRectY.get(self));
}

TaggedValue Rectangle::set_topLeft(ScriptInstance* self, ScriptInstance* value, MethodEnv* env) {
    used(value, env);
    const double px = kPointX.get(value), py = kPointY.get(value);
    kRectWidth.set(self, kRectWidth.get(self) + (kRectX.get(self) - px));
    kRectHeight.set(self, kRectHeight.get(self) + (kRectY.get(self) - py));
    kRectX.set(self, px);
    kRectY.set(self, py);
    return kUndefinedValue;
}

ScriptInstance* Rectangle::get_bottomRight(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    const double right = getNumber(frame, RectangleNames::right, self);
    const double bottom = getNumber(frame, RectangleNames::bottom, self);
    return newPoint(frame, right, bottom);
}

TaggedValue Rectangle::set_bottomRight(ScriptInstance* self, ScriptInstance* value, MethodEnv* env) {
    used(value, env);
    kRectWidth.set(self, kPointX.get(value) - kRectX.get(self));
    kRectHeight.set(self, kPointY.get(value) - kRectY.get(self));
    return kUndefinedValue;
}

ScriptInstance* Rectangle::get_size(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return newPoint(frame, kRectWidth.get(self), kRectHeight.get(self));
}

TaggedValue Rectangle::set_size(ScriptInstance* self, ScriptInstance* value, MethodEnv* env) {
    used(value, env);
    kRectWidth.set(self, kPointX.get(value));
    kRectHeight.set(self, kPointY.get(value));
    return kUndefinedValue;
}

ScriptInstance* Rectangle::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return newRectangle(frame, kRectX.get(self), kRectY.get(self), kRectWidth.get(self),
                        kRectHeight.get(self));
}

bool Rectangle::isEmpty(ScriptInstance* self, MethodEnv*) {
    return kRectWidth.get(self) <= 0 || kRectHeight.get(self) <= 0;
}

TaggedValue Rectangle::setEmpty(ScriptInstance* self, MethodEnv*) {
    setFields(self, 0, 0, 0, 0);
    return kUndefinedValue;
}

TaggedValue Rectangle::inflate(ScriptInstance* self, double dx, double dy, MethodEnv*) {
    kRectX.set(self, kRectX.get(self) - dx);
    kRectWidth.set(self, kRectWidth.get(self) + dx * 2);
    kRectY.set(self, kRectY.get(self) - dy);
    kRectHeight.set(self, kRectHeight.get(self) + dy * 2);
    return kUndefinedValue;
}

TaggedValue Rectangle::inflatePoint(ScriptInstance* self, ScriptInstance* point, MethodEnv* env) {
    used(point, env);
    return inflate(self, kPointX.get(point), kPointY.get(point), env);
}

TaggedValue Rectangle::offset(ScriptInstance* self, double dx, double dy, MethodEnv*) {
    kRectX.set(self, kRectX.get(self) + dx);
    kRectY.set(self, kRectY.get(self) + dy);
    return kUndefinedValue;
}

TaggedValue Rectangle::offsetPoint(ScriptInstance* self, ScriptInstance* point, MethodEnv* env) {
    used(point, env);
    return offset(self, kPointX.get(point), kPointY.get(point), env);
}

bool Rectangle::contains(ScriptInstance* self, double px, double py, MethodEnv*) {
    const double x = kRectX.get(self), y = kRectY.get(self);
    return px >= x && px < x + kRectWidth.get(self) && py >= y && py < y + kRectHeight.get(self);
}

bool Rectangle::containsPoint(ScriptInstance* self, ScriptInstance* point, MethodEnv* env) {
    used(point, env);
    return contains(self, kPointX.get(point), kPointY.get(point), env);
}

bool Rectangle::containsRect(ScriptInstance* self, ScriptInstance* rect, MethodEnv* env) {
    used(rect, env);
    const double x = kRectX.get(self), y = kRectY.get(self);
    const double right = x + kRectWidth.get(self), bottom = y + kRectHeight.get(self);
    const double rx = kRectX.get(rect), ry = kRectY.get(rect);
    const double rRight = rx + kRectWidth.get(rect), rBottom = ry + kRectHeight.get(rect);
    return rx >= x && rx < right && ry >= y && ry < bottom && rRight > x && rRight <= right && rBottom > y &&
           rBottom <= bottom;
}

ScriptInstance* Rectangle::intersection(ScriptInstance* self, ScriptInstance* other, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* result = newRectangle(frame, 0, 0, 0, 0);
    if (isEmptyThroughDispatch(frame, self) || isEmptyThroughDispatch(frame, used(other, env))) {
        frame.callProperty(RectangleNames::setEmpty, result->toValue());
        return result;
    }
    kRectX.set(result, scriptMax(kRectX.get(self), kRectX.get(other)));
    kRectY.set(result, scriptMax(kRectY.get(self), kRectY.get(other)));
    kRectWidth.set(result, scriptMin(kRectX.get(self) + kRectWidth.get(self),
                                     kRectX.get(other) + kRectWidth.get(other)) -
                               kRectX.get(result));
    kRectHeight.set(result, scriptMin(kRectY.get(self) + kRectHeight.get(self),
                                      kRectY.get(other) + kRectHeight.get(other)) -
                                kRectY.get(result));
    if (kRectWidth.get(result) <= 0 || kRectHeight.get(result) <= 0)
        frame.callProperty(RectangleNames::setEmpty, result->toValue());
    return result;
}

bool Rectangle::intersects(ScriptInstance* self, ScriptInstance* other, MethodEnv* env) {
    CompiledFrame frame(env);
    if (isEmptyThroughDispatch(frame, self) || isEmptyThroughDispatch(frame, used(other, env)))
        return false;
    const double left = scriptMax(kRectX.get(self), kRectX.get(other));
    const double top = scriptMax(kRectY.get(self), kRectY.get(other));
    const double right =
        scriptMin(kRectX.get(self) + kRectWidth.get(self), kRectX.get(other) + kRectWidth.get(other));
    const double bottom =
        scriptMin(kRectY.get(self) + kRectHeight.get(self), kRectY.get(other) + kRectHeight.get(other));
    return !(right - left <= 0 || bottom - top <= 0);
}

ScriptInstance* Rectangle::union_(ScriptInstance* self, ScriptInstance* other, MethodEnv* env) {
    CompiledFrame frame(env);
    if (isEmptyThroughDispatch(frame, self))
        return Nerith::scriptObjectOf(frame.callProperty(RectangleNames::clone, used(other, env)->toValue()));
    if (isEmptyThroughDispatch(frame, used(other, env)))
        return Nerith::scriptObjectOf(frame.callProperty(RectangleNames::clone, self->toValue()));
    ScriptInstance* result = newRectangle(frame, 0, 0, 0, 0);
    kRectX.set(result, scriptMin(kRectX.get(self), kRectX.get(other)));
    kRectY.set(result, scriptMin(kRectY.get(self), kRectY.get(other)));
    kRectWidth.set(result, scriptMax(kRectX.get(self) + kRectWidth.get(self),
                                     kRectX.get(other) + kRectWidth.get(other)) -
                               kRectX.get(result));
    kRectHeight.set(result, scriptMax(kRectY.get(self) + kRectHeight.get(self),
                                      kRectY.get(other) + kRectHeight.get(other)) -
                                kRectY.get(result));
    return result;
}

bool Rectangle::equals(ScriptInstance* self, ScriptInstance* other, MethodEnv* env) {
    used(other, env);
    return kRectX.get(other) == kRectX.get(self) && kRectY.get(other) == kRectY.get(self) &&
           kRectWidth.get(other) == kRectWidth.get(self) && kRectHeight.get(other) == kRectHeight.get(self);
}

Nerith::String* Rectangle::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return fieldsText(frame, {{"x", kRectX.get(self)},
                              {"y", kRectY.get(self)},
                              {"w", kRectWidth.get(self)},
                              {"h", kRectHeight.get(self)}});
}

TaggedValue Rectangle::copyFrom(ScriptInstance* self, ScriptInstance* source, MethodEnv* env) {
    used(source, env);
    setFields(self, kRectX.get(source), kRectY.get(source), kRectWidth.get(source), kRectHeight.get(source));
    return kUndefinedValue;
}

TaggedValue Rectangle::setTo(ScriptInstance* self, double x, double y, double width, double height,
                             MethodEnv*) {
    setFields(self, x, y, width, height);
    return kUndefinedValue;
}

TaggedValue Rectangle::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_Rectangle::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Rectangle::kClassId,
                                       Abc::Script_Rectangle::Global::Name::Rectangle,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
