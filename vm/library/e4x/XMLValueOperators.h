// The operator cases of E4X values, which hand over to their classes: XML
// objects compare by their trees or, with simple content, by their text;
// XMLList objects by their items; QName objects by URI and local name. Two
// XML or XMLList values add up to a new list. The VM's operators reach them
// through the core library's hooks, once they know the values' types.
#pragma once

#include "vm/values/TaggedValue.h"

namespace Nerith {

class AvmCore;

// Whether an XML object's node has simple content.
bool xmlHasSimpleContent(TaggedValue xml);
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
