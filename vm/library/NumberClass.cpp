#include "vm/library/NumberClass.h"

#include "vm/library/NativeClassCreation.h"
#include "vm/library/NativeNotImplemented.h"

namespace Nerith {

NumberClass::NumberClass(DispatchTable* classTable) : ClassClosure(classTable, constructNotImplemented) {}

ClassClosure* NumberClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<NumberClass>(classTable);
}

String* NumberClass::_convert(double, int32_t, int32_t) {
    nativeNotImplemented(toplevel(), "Number._convert");
}

String* NumberClass::_numberToString(double, int32_t) {
    nativeNotImplemented(toplevel(), "Number._numberToString");
}

double NumberClass::_minValue() {
    nativeNotImplemented(toplevel(), "Number._minValue");
}

double NumberClass::abs(double) {
    nativeNotImplemented(toplevel(), "Number.abs");
}

double NumberClass::acos(double) {
    nativeNotImplemented(toplevel(), "Number.acos");
}

double NumberClass::asin(double) {
    nativeNotImplemented(toplevel(), "Number.asin");
}

double NumberClass::atan(double) {
    nativeNotImplemented(toplevel(), "Number.atan");
}

double NumberClass::ceil(double) {
    nativeNotImplemented(toplevel(), "Number.ceil");
}

double NumberClass::cos(double) {
    nativeNotImplemented(toplevel(), "Number.cos");
}

double NumberClass::exp(double) {
    nativeNotImplemented(toplevel(), "Number.exp");
}

double NumberClass::floor(double) {
    nativeNotImplemented(toplevel(), "Number.floor");
}

double NumberClass::log(double) {
    nativeNotImplemented(toplevel(), "Number.log");
}

double NumberClass::round(double) {
    nativeNotImplemented(toplevel(), "Number.round");
}

double NumberClass::sin(double) {
    nativeNotImplemented(toplevel(), "Number.sin");
}

double NumberClass::sqrt(double) {
    nativeNotImplemented(toplevel(), "Number.sqrt");
}

double NumberClass::tan(double) {
    nativeNotImplemented(toplevel(), "Number.tan");
}

double NumberClass::atan2(double, double) {
    nativeNotImplemented(toplevel(), "Number.atan2");
}

double NumberClass::pow(double, double) {
    nativeNotImplemented(toplevel(), "Number.pow");
}

double NumberClass::max(double, double, TaggedValue*, uint32_t) {
    nativeNotImplemented(toplevel(), "Number.max");
}

double NumberClass::min(double, double, TaggedValue*, uint32_t) {
    nativeNotImplemented(toplevel(), "Number.min");
}

double NumberClass::random() {
    nativeNotImplemented(toplevel(), "Number.random");
}

IntClass::IntClass(DispatchTable* classTable) : ClassClosure(classTable, constructNotImplemented) {}

ClassClosure* IntClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<IntClass>(classTable);
}

UIntClass::UIntClass(DispatchTable* classTable) : ClassClosure(classTable, constructNotImplemented) {}

ClassClosure* UIntClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<UIntClass>(classTable);
}

}  // namespace Nerith
