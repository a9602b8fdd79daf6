// The operator cases of E4X values, which hand over to their classes: XML
// objects compare by their trees or, with simple content, by their text;
// XMLList objects by their items; QName objects by URI and local name. Two
// XML or XMLList values add up to a new list.
#pragma once

#include "vm/values/TaggedValue.h"

namespace Nerith {

class AvmCore;

// A non-null XML object whose node has simple content.
bool isXmlWithSimpleContent(TaggedValue value);
// `==` of two distinct XML objects.
bool xmlObjectsEqual(AvmCore* core, TaggedValue lhs, TaggedValue rhs);
// `===` of two distinct XML objects: whether they wrap one node.
bool xmlObjectsShareNode(TaggedValue lhs, TaggedValue rhs);
// `==` of two QName objects.
bool qnamesEqual(TaggedValue lhs, TaggedValue rhs);
// `==` with a non-null XMLList `list` on one side and `other` on the other.
bool xmlListEquals(TaggedValue list, TaggedValue other);
// `+` of two XML or XMLList values: a new XMLList of lhs's items, then
// rhs's.
TaggedValue joinXmlValues(TaggedValue lhs, TaggedValue rhs);

}  // namespace Nerith
