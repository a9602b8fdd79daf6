// Compiled-code support: the comparison operators, string operators, type
// tests and the descendants operator. Each answers what the core's operator
// or the toplevel's test answers, read as a C++ boolean where compiled code
// branches on it.
#include <cmath>

#include "vm/core/AvmCore.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/core/Toplevel.h"
#include "vm/values/ValueOperators.h"
#include "vm/strings/VmString.h"

namespace Nerith {

bool aotEquals(CallFrameRecord* rec, TaggedValue a, TaggedValue b) {
    return equalsValues(aotCoreOfRecord(rec), a, b) == kTrueValue;
}

bool aotStrictEquals(TaggedValue a, TaggedValue b) {
    return strictEqualsValues(AvmCore::currentCoreOfThread(), a, b) == kTrueValue;
}

// `a >= b` is `!(a < b)`, except that an undefined comparison (a NaN side)
// makes it false as well.
bool aotGreaterOrEqual(TaggedValue a, TaggedValue b) {
    return compareValues(AvmCore::currentCoreOfThread(), a, b) == kFalseValue;
}

bool aotStringsEqual(String* a, String* b) {
    return String::equalsNullSafe(a, b);
}

String* aotConcatStrings(CallFrameRecord* rec, String* a, String* b) {
    return aotCoreOfRecord(rec)->concatStrings(a, b);
}

bool aotIsType(CallFrameRecord* rec, TaggedValue value, TaggedValue classValue) {
    Traits* type = aotToplevelOfRecord(rec)->toClassInstanceTraits(classValue);
    return aotCoreOfRecord(rec)->isOfType(value, type);
}

TaggedValue aotAsType(CallFrameRecord* rec, TaggedValue value, TaggedValue classValue) {
    return aotIsType(rec, value, classValue) ? value : kNullObjectValue;
}

bool aotInstanceOf(CallFrameRecord* rec, TaggedValue value, TaggedValue classOrFunction) {
    return aotToplevelOfRecord(rec)->instanceOf(value, classOrFunction);
}

double aotFmod(double a, double b) {
    return std::fmod(a, b);
}

TaggedValue aotGetDescendants(CallFrameRecord* rec, const Multiname* name, TaggedValue object) {
    if (!isObjectValue(object)) {
        Toplevel* toplevel = aotToplevelOfRecord(rec);
        toplevel->throwTypeError(kErrorDescendantsNotSupported,
                                 aotCoreOfRecord(rec)->errorArgFromTraits(toplevel->traitsOfValue(object)));
    }
    return scriptObjectOf(object)->getDescendants(name);
}

}  // namespace Nerith
