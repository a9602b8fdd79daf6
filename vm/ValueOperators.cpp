// The script operators. Objects are screened out up front: each of their
// cases first asks the object's builtin type (XMLList, XML, QName, Date) or
// its defaultValue, none of which exists yet, so they stop loudly rather
// than guess. What remains follows the operators' rules case by case.
#include "vm/ValueOperators.h"

#include <cmath>
#include <cstdint>

#include "vm/AvmCore.h"
#include "vm/Namespace.h"
#include "vm/NotBuiltYet.h"
#include "vm/StringNumberConversion.h"
#include "vm/VmString.h"

namespace Nerith {

namespace {

// The value of a number kind.
double numberOf(TaggedValue number) {
    return isIntegerValue(number) ? double(integerOf(number)) : doubleOf(number);
}

// The kind that the equalities compare: every null word is one kind (0).
uintptr_t equalityKindOf(TaggedValue value) {
    return isNull(value) ? 0 : kindOf(value);
}

// ToPrimitive with no hint: only objects change (through defaultValue).
TaggedValue toPrimitive(TaggedValue value) {
    if (isObjectValue(value))
        notBuiltYet("the primitive of a script object (its defaultValue operation)");
    return value;
}

// `+` and the equalities test objects for their builtin type first.
void stopOnObjects(TaggedValue lhs, TaggedValue rhs, const char* what) {
    if (isObjectValue(lhs) || isObjectValue(rhs))
        notBuiltYet(what);
}

// ToString of both, left first, joined; a null side reads "null".
TaggedValue concatenateTexts(AvmCore* core, TaggedValue lhs, TaggedValue rhs) {
    String* left = core->valueToString(lhs);
    String* right = core->valueToString(rhs);
    return stringValue(String::concatStrings(core->sharedStrings(), left, right));
}

TaggedValue sumOfNumbers(AvmCore* core, TaggedValue lhs, TaggedValue rhs) {
    const double left = core->valueToNumber(lhs);
    return core->doubleToValue(left + core->valueToNumber(rhs));
}

}  // namespace

TaggedValue equalsValues(AvmCore*, TaggedValue lhs, TaggedValue rhs) {
    stopOnObjects(lhs, rhs, "== with a script object (XMLList, XML and QName equality, defaultValue)");
    // Only a boolean operand repeats the comparison, so this runs at most
    // three times.
    for (;;) {
        const uintptr_t lhsKind = equalityKindOf(lhs);
        const uintptr_t rhsKind = equalityKindOf(rhs);
        if (lhsKind == rhsKind) {
            switch (lhsKind) {
                case kTagString:
                    return booleanValue(stringOf(lhs)->equals(stringOf(rhs)));
                case kTagNamespace:
                    return booleanValue(lhs == rhs || namespaceOf(lhs)->equals(namespaceOf(rhs)));
                case kTagBoolean:
                case kTagInteger:
                    return booleanValue(lhs == rhs);
                case kTagDouble:
                    return booleanValue(doubleOf(lhs) == doubleOf(rhs));
                default:
                    // Null and null, undefined and undefined.
                    return kTrueValue;
            }
        }
        if (isNullOrUndefined(lhs) && isNullOrUndefined(rhs))
            return kTrueValue;
        if (isNumberValue(lhs) && isNumberValue(rhs))
            return booleanValue(numberOf(lhs) == numberOf(rhs));
        if (isNumberValue(lhs) && isStringValue(rhs))
            return booleanValue(numberOf(lhs) == stringToNumber(stringOf(rhs)));
        if (isStringValue(lhs) && isNumberValue(rhs))
            return booleanValue(stringToNumber(stringOf(lhs)) == numberOf(rhs));
        if (isBooleanValue(lhs)) {
            lhs = integerValue(booleanOf(lhs) ? 1 : 0);
            continue;
        }
        if (isBooleanValue(rhs)) {
            rhs = integerValue(booleanOf(rhs) ? 1 : 0);
            continue;
        }
        // A namespace against anything else, null against a number or a
        // string, undefined against either.
        return kFalseValue;
    }
}

TaggedValue strictEqualsValues(AvmCore*, TaggedValue lhs, TaggedValue rhs) {
    // The null object equals the null string.
    if (isNull(lhs) || isNull(rhs))
        return booleanValue(isNull(lhs) && isNull(rhs));
    const uintptr_t kind = kindOf(lhs);
    if (kind != kindOf(rhs)) {
        if (isNumberValue(lhs) && isNumberValue(rhs))
            return booleanValue(numberOf(lhs) == numberOf(rhs));
        return kFalseValue;
    }
    switch (kind) {
        case kTagObject:
            if (lhs == rhs)
                return kTrueValue;
            notBuiltYet("=== between two script objects (XML objects that wrap one node)");
        case kTagString:
            return booleanValue(stringOf(lhs)->equals(stringOf(rhs)));
        case kTagUndefined:
            return kTrueValue;
        case kTagDouble:
            return booleanValue(doubleOf(lhs) == doubleOf(rhs));
        case kTagNamespace:
        case kTagBoolean:
        case kTagInteger:
            return booleanValue(lhs == rhs);
        default:
            // Kind 0 holds no value but the null word 0.
            return kFalseValue;
    }
}

TaggedValue compareValues(AvmCore* core, TaggedValue lhs, TaggedValue rhs) {
    // The encoding keeps the integers' order.
    if (isIntegerValue(lhs) && isIntegerValue(rhs))
        return booleanValue(intptr_t(lhs) < intptr_t(rhs));
    lhs = toPrimitive(lhs);
    rhs = toPrimitive(rhs);
    if (isStringValue(lhs) && isStringValue(rhs)) {
        // compare() is positive when the argument orders after this string.
        return booleanValue(stringOf(lhs)->compare(stringOf(rhs)) > 0);
    }
    const double left = core->valueToNumber(lhs);
    const double right = core->valueToNumber(rhs);
    if (std::isnan(left) || std::isnan(right))
        return kUndefinedValue;
    return booleanValue(left < right);
}

TaggedValue addValues(AvmCore* core, TaggedValue lhs, TaggedValue rhs) {
    // Two 29-bit integers sum exactly in double precision, and doubleToValue
    // keeps the sum an integer while it fits.
    if (isNumberValue(lhs) && isNumberValue(rhs))
        return core->doubleToValue(numberOf(lhs) + numberOf(rhs));
    if (isStringValue(lhs)) {
        if (isStringValue(rhs))
            return stringValue(String::concatStrings(core->sharedStrings(), stringOf(lhs), stringOf(rhs)));
        return concatenateTexts(core, lhs, rhs);
    }
    stopOnObjects(lhs, rhs, "+ with a script object (Date and XML tests, defaultValue)");
    // Every other value is its own primitive.
    if (!isStringValue(rhs))
        return sumOfNumbers(core, lhs, rhs);
    return concatenateTexts(core, lhs, rhs);
}

TaggedValue addValuesInterpreted(AvmCore* core, TaggedValue lhs, TaggedValue rhs) {
    if (isIntegerValue(lhs) && isIntegerValue(rhs)) {
        const int64_t sum = int64_t(integerOf(lhs)) + integerOf(rhs);
        if (fitsIntegerValue(sum))
            return integerValue(int32_t(sum));
        return core->doubleToValue(double(sum));
    }
    if (!isNumberValue(lhs) || !isNumberValue(rhs)) {
        if (isStringValue(lhs) || isStringValue(rhs))
            return concatenateTexts(core, lhs, rhs);
        stopOnObjects(lhs, rhs, "+ with a script object (Date and XML tests, defaultValue)");
        // Every other value is its own primitive, and none is a string.
    }
    return sumOfNumbers(core, lhs, rhs);
}

}  // namespace Nerith
