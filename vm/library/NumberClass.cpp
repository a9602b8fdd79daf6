#include "vm/library/NumberClass.h"

#include <bit>

#include "vm/core/AvmCore.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/core/Toplevel.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/NativeNotImplemented.h"

namespace Nerith {

// Numbers are tagged values, never objects: calling one of these classes and
// constructing it both give the converted primitive.

NumberClass::NumberClass(DispatchTable* classTable) : ClassClosure(classTable) {
    toplevel()->registerBuiltinClass(kBuiltinClassNumber, this);
}

ClassClosure* NumberClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<NumberClass>(classTable);
}

TaggedValue NumberClass::call(uint32_t argc, TaggedValue* argv) {
    return construct(argc, argv);
}

TaggedValue NumberClass::construct(uint32_t argc, TaggedValue* argv) {
    return argc == 0 ? kZeroValue : core()->toNumberValue(argv[1]);
}

String* NumberClass::_convert(double, int32_t, int32_t) {
    nativeNotImplemented(toplevel(), "Number._convert");
}

String* NumberClass::_numberToString(double, int32_t) {
    nativeNotImplemented(toplevel(), "Number._numberToString");
}

double NumberClass::_minValue() {
    // The smallest denormal, unless the floating-point unit flushes
    // denormals to zero; then the smallest normal double.
    const volatile double denormal = std::bit_cast<double>(uint64_t{1});
    if (denormal != 0.0)
        return denormal;
    return std::bit_cast<double>(uint64_t{0x0010000000000000});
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

IntClass::IntClass(DispatchTable* classTable) : ClassClosure(classTable) {
    toplevel()->registerBuiltinClass(kBuiltinClassInt, this);
}

ClassClosure* IntClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<IntClass>(classTable);
}

TaggedValue IntClass::call(uint32_t argc, TaggedValue* argv) {
    return construct(argc, argv);
}

TaggedValue IntClass::construct(uint32_t argc, TaggedValue* argv) {
    return argc == 0 ? kZeroValue : core()->intToValue(core()->valueToInt32(argv[1]));
}

UIntClass::UIntClass(DispatchTable* classTable) : ClassClosure(classTable) {
    toplevel()->registerBuiltinClass(kBuiltinClassUint, this);
}

ClassClosure* UIntClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<UIntClass>(classTable);
}

TaggedValue UIntClass::call(uint32_t argc, TaggedValue* argv) {
    return construct(argc, argv);
}

TaggedValue UIntClass::construct(uint32_t argc, TaggedValue* argv) {
    return argc == 0 ? kZeroValue : core()->uintToValue(uint32_t(core()->valueToInt32(argv[1])));
}

}  // namespace Nerith
