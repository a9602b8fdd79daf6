#include "display/geom/GeometryBodies.h"

#include <cmath>

#include "player/script/PlayerToplevel.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"

namespace PlayerScript::geombodies {

Nerith::ScriptInstance* used(Nerith::ScriptInstance* object, Nerith::MethodEnv* env) {
    if (object == nullptr)
        Nerith::aotThrowNullReference(env);
    return object;
}

double scriptMin(double x, double y) {
    if (std::isnan(x) || std::isnan(y))
        return NAN;
    return (y < x || (y == 0 && x == 0 && std::signbit(y))) ? y : x;
}

double scriptMax(double x, double y) {
    if (std::isnan(x) || std::isnan(y))
        return NAN;
    return (y > x || (y == 0 && x == 0 && !std::signbit(y))) ? y : x;
}

namespace {

Nerith::TaggedValue baseClass(Nerith::CompiledFrame& frame, uint32_t classId) {
    return static_cast<PlayerToplevel*>(frame.toplevel())->playerClass(classId)->toValue();
}

}  // namespace

Nerith::ScriptInstance* newPoint(Nerith::CompiledFrame& frame, double x, double y) {
    return Nerith::scriptObjectOf(frame.construct(baseClass(frame, Abc::Point::kClassId), x, y));
}

Nerith::ScriptInstance* newRectangle(Nerith::CompiledFrame& frame, double x, double y, double width,
                                     double height) {
    return Nerith::scriptObjectOf(
        frame.construct(baseClass(frame, Abc::Rectangle::kClassId), x, y, width, height));
}

Nerith::ScriptInstance* newVector3D(Nerith::CompiledFrame& frame, double x, double y, double z, double w) {
    return Nerith::scriptObjectOf(frame.construct(baseClass(frame, Abc::Vector3D::kClassId), x, y, z, w));
}

Nerith::String* fieldsText(Nerith::CompiledFrame& frame,
                           std::initializer_list<std::pair<const char*, double>> fields) {
    std::string text = "(";
    for (const auto& [name, value] : fields) {
        if (text.size() > 1)
            text += ", ";
        text += name;
        text += '=';
        text += Nerith::UTF8Text(frame.core()->valueToString(frame.core()->doubleToValue(value))).c_str();
    }
    text += ')';
    return frame.core()->newStringUTF8(text.c_str(), int32_t(text.size()));
}

bool callBoolean(Nerith::CompiledFrame& frame, uint32_t name, Nerith::ScriptInstance* receiver) {
    return Nerith::AvmCore::valueToBoolean(frame.callProperty(name, receiver->toValue()));
}

double getNumber(Nerith::CompiledFrame& frame, uint32_t name, Nerith::ScriptInstance* receiver) {
    return frame.core()->valueToNumber(frame.getProperty(name, receiver->toValue()));
}

}  // namespace PlayerScript::geombodies
