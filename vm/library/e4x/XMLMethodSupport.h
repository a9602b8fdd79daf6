// Steps shared by the script methods of XML and XMLList: the class objects
// they build with, name matching against nodes, the names that query
// arguments stand for, and the preparation of values that become children.
#pragma once

#include <cstdint>

#include "vm/values/TaggedValue.h"

namespace Nerith {

class AvmCore;
class Multiname;
class Namespace;
class QNameClass;
class String;
class Toplevel;
class XMLClass;
class XMLObject;
class XMLTreeNode;

// Element and attribute kinds (XMLNodeKind bits): the nodes whose names
// queries read.
constexpr uint32_t kXMLNamedKinds = 64 | 2;

XMLClass* xmlClassOf(Toplevel* toplevel);
QNameClass* qnameClassOf(Toplevel* toplevel);

// Whether the E4X name `pattern` covers the node's name (names read with
// `publicNamespace`). Only nodes of `namedKinds` (elements and attributes
// unless told otherwise) count as named; others match the any-name alone.
bool xmlNameMatches(const Multiname& pattern, const XMLTreeNode* node, Namespace* publicNamespace,
                    uint32_t namedKinds = kXMLNamedKinds);

// The XML name a query method's argument stands for; "*" (or "@*") is
// the any-name in any namespace.
void xmlQueryName(Toplevel* toplevel, TaggedValue value, Multiname& out);

// Content of older versions has values that are not XML parsed as XML
// when they become children; newer content keeps them as text.
bool xmlParsesChildValues(AvmCore* core);

// The value appendChild, prependChild and the insertions place: under the
// older rule a value that is neither XML nor XMLList is parsed as XML.
TaggedValue prepareXmlChildValue(Toplevel* toplevel, TaggedValue value);

}  // namespace Nerith
