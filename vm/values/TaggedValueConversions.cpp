// The ECMAScript conversions of tagged values: boxing, ToString, ToNumber,
// ToBoolean, ToInt32 and typeof, the type tests against a Traits, and the
// increments that compiled code uses.
#include <cmath>
#include <limits>

#include "vm/core/AvmCore.h"
#include "vm/types/DispatchTable.h"
#include "vm/numbers/MathUtils.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/numbers/StringNumberConversion.h"
#include "vm/types/Traits.h"
#include "vm/strings/VmString.h"

namespace Nerith {

// An object converts through its own toString and defaultValue operations,
// which may raise script errors; a namespace converts as its URI.

// ---- Making tagged values ----

TaggedValue AvmCore::doubleToValue(double value) {
    const int32_t truncated = saturatingDoubleToInt32(value);
    if (double(truncated) == value && fitsIntegerValue(truncated) && !(truncated == 0 && std::signbit(value)))
        return integerValue(truncated);
    return allocateDoubleBox(value);
}

TaggedValue AvmCore::intToValue(int32_t value) {
    if (fitsIntegerValue(value))
        return integerValue(value);
    return allocateDoubleBox(value);
}

TaggedValue AvmCore::uintToValue(uint32_t value) {
    if (value <= uint32_t(kIntegerValueMax))
        return integerValue(int32_t(value));
    return allocateDoubleBox(value);
}

// ---- ToString ----

String* AvmCore::valueToString(TaggedValue value) {
    if (isNull(value))
        return constant(kStrNull);
    switch (kindOf(value)) {
        case kTagString:
            return stringOf(value);
        case kTagUndefined:
            return constant(kStrUndefined);
        case kTagBoolean:
            return booleanString(uint32_t(integerOf(value)));
        case kTagInteger:
            return intToDecimalString(this, integerOf(value), false);
        case kTagDouble:
            return convertDoubleToString(this, doubleOf(value), kNumberFormatNormal, 15);
        case kTagNamespace:
            return namespaceOf(value)->uri();
        default:
            return scriptObjectOf(value)->toString();
    }
}

String* AvmCore::stringOrNullOf(TaggedValue value) {
    return isNullOrUndefined(value) ? nullptr : valueToString(value);
}

// ---- ToNumber ----

double AvmCore::valueToNumber(TaggedValue value) {
    while (isObjectValue(value))
        value = scriptObjectOf(value)->defaultValue();
    if (isNull(value))
        return 0;
    switch (kindOf(value)) {
        case kTagDouble:
            return doubleOf(value);
        case kTagInteger:
            return integerOf(value);
        case kTagString:
            return stringToNumber(stringOf(value));
        case kTagBoolean:
            return booleanOf(value) ? 1 : 0;
        case kTagUndefined:
            return std::numeric_limits<double>::quiet_NaN();
        default:
            return stringToNumber(namespaceOf(value)->uri());
    }
}

TaggedValue AvmCore::toNumberValue(TaggedValue value) {
    while (isObjectValue(value))
        value = scriptObjectOf(value)->defaultValue();
    if (isNull(value))
        return kZeroValue;
    switch (kindOf(value)) {
        case kTagInteger:
        case kTagDouble:
            return value;
        case kTagUndefined:
            return m_nanValue;
        case kTagBoolean:
            return integerValue(booleanOf(value) ? 1 : 0);
        case kTagString:
            return doubleToValue(stringToNumber(stringOf(value)));
        default:
            return doubleToValue(stringToNumber(namespaceOf(value)->uri()));
    }
}

// ---- ToBoolean ----

bool AvmCore::valueToBoolean(TaggedValue value) {
    if (isNullOrUndefined(value))
        return false;
    switch (kindOf(value)) {
        case kTagString:
            return stringOf(value)->length() > 0;
        case kTagBoolean:
        case kTagInteger:
            // Only false (5) and the integer 0 (6) are at or below 7.
            return value > 7;
        case kTagDouble: {
            const double number = doubleOf(value);
            return !std::isnan(number) && number != 0;
        }
        default:
            // Non-null objects and namespaces.
            return true;
    }
}

// ---- ToInt32 ----

int32_t toInt32FromDouble(double value) {
    // Truncation is exact unless it saturated; only then is the value
    // reduced modulo 2^32 (NaN already gave 0).
    const int32_t truncated = saturatingDoubleToInt32(value);
    if (truncated != INT32_MAX && truncated != INT32_MIN)
        return truncated;
    if (std::isinf(value))
        return 0;
    double magnitude = std::floor(std::fabs(value));
    if (magnitude > 4294967295.0)
        magnitude = std::fmod(magnitude, 4294967296.0);
    uint32_t bits = saturatingDoubleToUint32(magnitude);
    if (value < 0)
        bits = 0u - bits;
    return int32_t(bits);
}

int32_t AvmCore::valueToInt32(TaggedValue value) {
    switch (kindOf(value)) {
        case kTagBoolean:
        case kTagInteger:
            return integerOf(value);
        case kTagDouble:
            return toInt32FromDouble(doubleOf(value));
        default:
            return toInt32FromDouble(valueToNumber(value));
    }
}

// ---- typeof ----

String* AvmCore::typeofString(TaggedValue value) {
    if (isNull(value))
        return constant(kStrObject);
    switch (kindOf(value)) {
        case kTagString:
            return constant(kStrString);
        case kTagNamespace:
            return constant(kStrObject);
        case kTagUndefined:
            return constant(kStrUndefined);
        case kTagBoolean:
            return constant(kStrBoolean);
        case kTagInteger:
        case kTagDouble:
            return constant(kStrNumber);
        default: {
            if (isObjectOfBuiltinTypeMask(value, (1u << kBuiltinXML) | (1u << kBuiltinXMLList)))
                return constant(kStrXml);
            // Before the core library is read there is no Function type.
            Traits* function = m_builtinTraits.functionType;
            return constant(function != nullptr && isOfType(value, function) ? kStrFunction : kStrObject);
        }
    }
}

// ---- Type tests ----

namespace {

// The builtin types each kind of value belongs to without looking at the
// value itself, by kind (null is its own row).
constexpr uint32_t bit(BuiltinType type) {
    return 1u << type;
}

uint32_t acceptedBuiltinTypes(TaggedValue value) {
    if (isNull(value))
        return bit(kBuiltinNull);
    switch (kindOf(value)) {
        case kTagObject:
            return bit(kBuiltinObject);
        case kTagString:
            return bit(kBuiltinObject) | bit(kBuiltinString);
        case kTagNamespace:
            return bit(kBuiltinObject) | bit(kBuiltinNamespace);
        case kTagUndefined:
            return bit(kBuiltinVoid);
        case kTagBoolean:
            return bit(kBuiltinObject) | bit(kBuiltinBoolean);
        default:
            return bit(kBuiltinObject) | bit(kBuiltinNumber);
    }
}

Traits* traitsOfObject(TaggedValue value) {
    DispatchTable* vtable = scriptObjectOf(value)->dispatchTable();
    return vtable != nullptr ? vtable->traits() : nullptr;
}

}  // namespace

bool AvmCore::isOfType(TaggedValue value, Traits* type) const {
    if (type == nullptr)
        return true;
    const BuiltinType builtin = type->builtinType();
    if ((acceptedBuiltinTypes(value) & bit(builtin)) != 0)
        return true;
    if (isNull(value))
        return false;
    switch (kindOf(value)) {
        case kTagInteger:
            return builtin == kBuiltinInt || (builtin == kBuiltinUint && integerOf(value) >= 0);
        case kTagDouble: {
            // -0 round-trips as both, NaN as neither.
            const double number = doubleOf(value);
            if (builtin == kBuiltinUint)
                return double(saturatingDoubleToUint32(number)) == number;
            if (builtin == kBuiltinInt)
                return double(saturatingDoubleToInt32(number)) == number;
            return false;
        }
        case kTagObject: {
            Traits* traits = traitsOfObject(value);
            return traits != nullptr && traits->subtypeof(type);
        }
        default:
            return false;
    }
}

bool AvmCore::isObjectOfBuiltinType(TaggedValue value, BuiltinType type) {
    if (!isObjectValue(value))
        return false;
    const Traits* traits = traitsOfObject(value);
    return traits != nullptr && traits->builtinType() == type;
}

bool AvmCore::isObjectOfBuiltinTypeMask(TaggedValue value, uint32_t mask) {
    if (!isObjectValue(value))
        return false;
    const Traits* traits = traitsOfObject(value);
    const uint32_t type = traits != nullptr ? traits->builtinType() : 0;
    return ((mask >> type) & 1) != 0;
}

// ---- Increments ----

TaggedValue AvmCore::addToNumber(TaggedValue number, int32_t d) {
    if (isIntegerValue(number)) {
        // Two 29- and 32-bit operands: the sum is exact in 64 bits.
        const int64_t sum = int64_t(integerOf(number)) + d;
        if (fitsIntegerValue(sum))
            return integerValue(int32_t(sum));
        return allocateDoubleBox(double(sum));
    }
    return doubleToValue(valueToNumber(number) + d);
}

TaggedValue AvmCore::addToInt32(TaggedValue value, int32_t d) {
    const uint32_t sum = uint32_t(valueToInt32(value)) + uint32_t(d);
    return intToValue(int32_t(sum));
}

}  // namespace Nerith
