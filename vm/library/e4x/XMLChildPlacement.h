// Placing script values among an element's children: E4X [[Replace]] and
// [[Insert]] over the node tree's placement operations, which keep every
// node under one parent (a node placed here leaves its former parent) and
// refuse cycles (TypeError 1118) before changing anything.
#pragma once

#include <cstdint>

#include "vm/values/TaggedValue.h"

namespace Nerith {

class Toplevel;
class XMLElementNode;
class XMLTreeNode;

namespace XMLChildPlacement {

// Puts the value at child i (i at or past the end appends) and returns the
// child that was there, which loses its parent: an XML value of a child
// kind is placed itself, a list's nodes take the place in order (as
// insertAt places them), anything else becomes a text node of its string
// form (a listener above hears "textSet", with the former child's text as
// detail, else `detail`).
XMLTreeNode* replaceAt(XMLElementNode* element, Toplevel* toplevel, uint32_t i, TaggedValue value,
                       TaggedValue detail);
// Inserts the value before child i (i past the end appends): a list's
// nodes in order (an attribute item as a text node of its value), an XML
// value of a child kind itself, anything else a text node of its string
// form.
void insertAt(XMLElementNode* element, Toplevel* toplevel, uint32_t i, TaggedValue value);

}  // namespace XMLChildPlacement

}  // namespace Nerith
