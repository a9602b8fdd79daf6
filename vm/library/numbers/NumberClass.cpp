#include "vm/library/numbers/NumberClass.h"

#include <bit>
#include <cmath>

#include "CoreLibraryConstants.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/numbers/MathClass.h"
#include "vm/numbers/StringNumberConversion.h"
#include "vm/objects/BuiltinClassTable.h"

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

// The accepted precisions: 1 to 21 significant digits, or 0 to 20 places
// (compared unsigned, so negative ones are refused too).
String* NumberClass::_convert(double n, int32_t precision, int32_t mode) {
    bool significant = mode == kNumberFormatPrecision;
    uint32_t lowest = significant ? 1 : 0;
    uint32_t highest = significant ? 21 : 20;
    if (static_cast<uint32_t>(precision) - lowest > highest - lowest) {
        AvmCore* vm = core();
        toplevel()->throwRangeError(kErrorInvalidPrecision, vm->intToString(precision), vm->intToString(int32_t(lowest)),
                                    vm->intToString(int32_t(highest)));
    }
    return convertDoubleToString(core(), n, static_cast<NumberFormatMode>(mode), precision);
}

// Radix 10 and the values that have no digits take the ordinary conversion,
// whatever the radix.
String* NumberClass::_numberToString(double n, int32_t radix) {
    if (radix == 10 || !std::isfinite(n)) {
        return convertDoubleToString(core(), n, kNumberFormatNormal, 15);
    }
    if (radix < 2 || radix > 36) {
        toplevel()->throwRangeError(kErrorInvalidRadix, core()->intToString(radix));
    }
    return convertDoubleToStringRadix(core(), n, radix);
}

double NumberClass::_minValue() {
    // The smallest denormal, unless the floating-point unit flushes
    // denormals to zero; then the smallest normal double.
    const volatile double denormal = std::bit_cast<double>(uint64_t{1});
    if (denormal != 0.0)
        return denormal;
    return std::bit_cast<double>(uint64_t{0x0010000000000000});
}

// The static functions are Math's, random drawing from the generator of this
// toplevel's Math.
MathClass* NumberClass::math() {
    return static_cast<MathClass*>(toplevel()->builtinClass(CoreLibraryAbc::Math::kClassId));
}

double NumberClass::abs(double x) {
    return math()->abs(x);
}

double NumberClass::acos(double x) {
    return math()->acos(x);
}

double NumberClass::asin(double x) {
    return math()->asin(x);
}

double NumberClass::atan(double x) {
    return math()->atan(x);
}

double NumberClass::ceil(double x) {
    return math()->ceil(x);
}

double NumberClass::cos(double x) {
    return math()->cos(x);
}

double NumberClass::exp(double x) {
    return math()->exp(x);
}

double NumberClass::floor(double x) {
    return math()->floor(x);
}

double NumberClass::log(double x) {
    return math()->log(x);
}

double NumberClass::round(double x) {
    return math()->round(x);
}

double NumberClass::sin(double x) {
    return math()->sin(x);
}

double NumberClass::sqrt(double x) {
    return math()->sqrt(x);
}

double NumberClass::tan(double x) {
    return math()->tan(x);
}

double NumberClass::atan2(double y, double x) {
    return math()->atan2(y, x);
}

double NumberClass::pow(double x, double y) {
    return math()->pow(x, y);
}

double NumberClass::max(double x, double y, TaggedValue* rest, uint32_t restCount) {
    return math()->max(x, y, rest, restCount);
}

double NumberClass::min(double x, double y, TaggedValue* rest, uint32_t restCount) {
    return math()->min(x, y, rest, restCount);
}

double NumberClass::random() {
    return math()->random();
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
