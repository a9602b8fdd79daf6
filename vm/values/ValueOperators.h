// The core's script operators on any two tagged values: `==`, `===`, `<`
// (from which callers form `>`, `<=` and `>=`) and the two forms of `+`.
// They are operations of the core (AvmCore): they convert through its
// conversions, box through its doubleToValue and read its constant strings,
// and every result is a tagged value.
//
// A script object takes part through its primitive (defaultValue) or its
// string; XML, XMLList and QName objects compare through their classes, and
// two XML or XMLList values add up to a new XMLList.
#pragma once

#include "vm/values/TaggedValue.h"

namespace Nerith {

class AvmCore;

// `==`: true or false. Nulls of every kind equal each other and undefined;
// a boolean compares as the integer 0 or 1; a number against a string
// compares with the string's number; NaN equals nothing; -0 equals 0.
TaggedValue equalsValues(AvmCore* core, TaggedValue lhs, TaggedValue rhs);

// `===`: true or false. Values of different kinds are unequal, except that
// integers and doubles compare as numbers and every null equals every null.
TaggedValue strictEqualsValues(AvmCore* core, TaggedValue lhs, TaggedValue rhs);

// Whether lhs is less than rhs: true, false, or undefined when either side's
// number is NaN. Two strings order by code units (a prefix first); anything
// else compares as numbers. Callers form `>`, `<=` and `>=` by swapping the
// operands and negating, with undefined read as false.
TaggedValue compareValues(AvmCore* core, TaggedValue lhs, TaggedValue rhs);

// `+` of compiled code and of the library: numbers add in double precision;
// a string on either side concatenates the two ToString texts, except that an
// object on the left is reduced to its primitive first.
TaggedValue addValues(AvmCore* core, TaggedValue lhs, TaggedValue rhs);

// `+` of the byte-code interpreter: the same results on numbers, strings,
// XML and Dates, but an object beside a string always contributes its
// ToString text. Two integers add as integers, boxed only when the sum
// leaves the 29-bit range.
TaggedValue addValuesInterpreted(AvmCore* core, TaggedValue lhs, TaggedValue rhs);

}  // namespace Nerith
