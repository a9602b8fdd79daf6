#include "vm/library/MathClass.h"

#include "vm/library/NativeClassCreation.h"
#include "vm/library/NativeNotImplemented.h"

namespace Nerith {

MathClass::MathClass(DispatchTable* classTable) : ClassClosure(classTable, constructNotImplemented) {}

ClassClosure* MathClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<MathClass>(classTable);
}

double MathClass::abs(double) {
    nativeNotImplemented(toplevel(), "Math.abs");
}

double MathClass::acos(double) {
    nativeNotImplemented(toplevel(), "Math.acos");
}

double MathClass::asin(double) {
    nativeNotImplemented(toplevel(), "Math.asin");
}

double MathClass::atan(double) {
    nativeNotImplemented(toplevel(), "Math.atan");
}

double MathClass::ceil(double) {
    nativeNotImplemented(toplevel(), "Math.ceil");
}

double MathClass::cos(double) {
    nativeNotImplemented(toplevel(), "Math.cos");
}

double MathClass::exp(double) {
    nativeNotImplemented(toplevel(), "Math.exp");
}

double MathClass::floor(double) {
    nativeNotImplemented(toplevel(), "Math.floor");
}

double MathClass::log(double) {
    nativeNotImplemented(toplevel(), "Math.log");
}

double MathClass::round(double) {
    nativeNotImplemented(toplevel(), "Math.round");
}

double MathClass::sin(double) {
    nativeNotImplemented(toplevel(), "Math.sin");
}

double MathClass::sqrt(double) {
    nativeNotImplemented(toplevel(), "Math.sqrt");
}

double MathClass::tan(double) {
    nativeNotImplemented(toplevel(), "Math.tan");
}

double MathClass::atan2(double, double) {
    nativeNotImplemented(toplevel(), "Math.atan2");
}

double MathClass::pow(double, double) {
    nativeNotImplemented(toplevel(), "Math.pow");
}

double MathClass::max(double, double, TaggedValue*, uint32_t) {
    nativeNotImplemented(toplevel(), "Math.max");
}

double MathClass::min(double, double, TaggedValue*, uint32_t) {
    nativeNotImplemented(toplevel(), "Math.min");
}

double MathClass::random() {
    nativeNotImplemented(toplevel(), "Math.random");
}

double MathClass::_max(double, double) {
    nativeNotImplemented(toplevel(), "Math._max");
}

double MathClass::_min(double, double) {
    nativeNotImplemented(toplevel(), "Math._min");
}

}  // namespace Nerith
