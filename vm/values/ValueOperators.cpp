// The script operators. Objects take part through their defaultValue (the
// primitive of ToPrimitive) and their toString. The E4X cases (XML, XMLList
// and QName objects) hand over to those classes, in the core library,
// through its hooks.
#include "vm/values/ValueOperators.h"

#include <cmath>
#include <cstdint>

#include "vm/core/AvmCore.h"
#include "vm/core/CoreLibraryHooks.h"
#include "vm/names/Namespace.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/numbers/StringNumberConversion.h"
#include "vm/types/TraitsKinds.h"
#include "vm/strings/VmString.h"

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
        return scriptObjectOf(value)->defaultValue();
    return value;
}

constexpr uint32_t kXmlTypes = (1u << kBuiltinXML) | (1u << kBuiltinXMLList);

bool isXmlOrXmlList(TaggedValue value) {
    return AvmCore::isObjectOfBuiltinTypeMask(value, kXmlTypes);
}

// A non-null XML object whose node has simple content.
bool isXmlWithSimpleContent(AvmCore* core, TaggedValue value) {
    return AvmCore::isObjectOfBuiltinType(value, kBuiltinXML) &&
           core->coreLibraryHooks().xmlHasSimpleContent(value);
}

bool isDate(TaggedValue value) {
    return AvmCore::isObjectOfBuiltinType(value, kBuiltinDate);
}

// A number, or a string that is not null.
bool isNumberOrString(TaggedValue value) {
    return isNumberValue(value) || isStringValue(value);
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

TaggedValue equalsValues(AvmCore* core, TaggedValue lhs, TaggedValue rhs) {
    // A boolean operand and an object beside a number or a string repeat the
    // comparison with their replacements, which are never objects again.
    for (;;) {
        if (AvmCore::isObjectOfBuiltinType(lhs, kBuiltinXMLList))
            return booleanValue(core->coreLibraryHooks().xmlListEquals(lhs, rhs));
        if (AvmCore::isObjectOfBuiltinType(rhs, kBuiltinXMLList))
            return booleanValue(core->coreLibraryHooks().xmlListEquals(rhs, lhs));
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
                case kTagObject:
                    if (lhs == rhs)
                        return kTrueValue;
                    if (AvmCore::isObjectOfBuiltinType(lhs, kBuiltinXML) &&
                        AvmCore::isObjectOfBuiltinType(rhs, kBuiltinXML))
                        return booleanValue(core->coreLibraryHooks().xmlObjectsEqual(core, lhs, rhs));
                    if (AvmCore::isObjectOfBuiltinType(lhs, kBuiltinQName) &&
                        AvmCore::isObjectOfBuiltinType(rhs, kBuiltinQName))
                        return booleanValue(core->coreLibraryHooks().qnamesEqual(lhs, rhs));
                    return kFalseValue;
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
        if (isXmlWithSimpleContent(core, lhs) || isXmlWithSimpleContent(core, rhs))
            return booleanValue(core->valueToString(lhs)->equals(core->valueToString(rhs)));
        if (isBooleanValue(lhs)) {
            lhs = integerValue(booleanOf(lhs) ? 1 : 0);
            continue;
        }
        if (isBooleanValue(rhs)) {
            rhs = integerValue(booleanOf(rhs) ? 1 : 0);
            continue;
        }
        if (isNumberOrString(lhs) && isObjectValue(rhs)) {
            rhs = toPrimitive(rhs);
            continue;
        }
        if (isObjectValue(lhs) && isNumberOrString(rhs)) {
            lhs = toPrimitive(lhs);
            continue;
        }
        // A namespace against anything else, null against a number, a string
        // or an object, undefined against any of them.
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
            if (AvmCore::isObjectOfBuiltinType(lhs, kBuiltinXML) &&
                AvmCore::isObjectOfBuiltinType(rhs, kBuiltinXML))
                return booleanValue(
                    scriptObjectOf(lhs)->core()->coreLibraryHooks().xmlObjectsShareNode(lhs, rhs));
            return kFalseValue;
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
    // A Date joins as its string, whatever the other side.
    if (isDate(lhs) || isDate(rhs))
        return concatenateTexts(core, lhs, rhs);
    if (isXmlOrXmlList(lhs) && isXmlOrXmlList(rhs))
        return core->coreLibraryHooks().joinXmlValues(lhs, rhs);
    lhs = toPrimitive(lhs);
    rhs = toPrimitive(rhs);
    if (!isStringValue(lhs) && !isStringValue(rhs))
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
        // An object beside a string joins as its toString text.
        if (isStringValue(lhs) || isStringValue(rhs) || isDate(lhs) || isDate(rhs))
            return concatenateTexts(core, lhs, rhs);
        if (isXmlOrXmlList(lhs) && isXmlOrXmlList(rhs))
            return core->coreLibraryHooks().joinXmlValues(lhs, rhs);
        lhs = toPrimitive(lhs);
        rhs = toPrimitive(rhs);
        if (isStringValue(lhs) || isStringValue(rhs))
            return concatenateTexts(core, lhs, rhs);
    }
    return sumOfNumbers(core, lhs, rhs);
}

}  // namespace Nerith
