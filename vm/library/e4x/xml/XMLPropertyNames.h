// The names of E4X property access: a compile-time name made an E4X name
// (the default XML namespace joins an unqualified one), the index names,
// and the test of a name against a node.
#pragma once

#include <cstdint>

namespace Nerith {

class Multiname;
class Namespace;
class Toplevel;
class XMLTreeNode;

namespace XMLPropertyNames {

// The E4X name of a property name as compiled code gives it.
void toE4XName(Toplevel* toplevel, const Multiname* name, Multiname& out);
// An index name: not an attribute, and its local name the canonical
// decimal text of an index.
bool isIndexName(const Multiname& name, uint32_t& index);
// Whether the name covers the node's name (read with `publicNamespace`).
// Only elements and attributes are named here: other nodes match the any
// name only.
bool matchesNode(const Multiname& name, const XMLTreeNode* node, Namespace* publicNamespace);
// Whether the node has an attribute (for an attribute name) or a child
// that the name covers.
bool hasMatch(const XMLTreeNode* node, const Multiname& name, Namespace* publicNamespace);
// The name's namespace when it is qualified or its set holds exactly one;
// null otherwise.
Namespace* singleNamespace(const Multiname& name);

}  // namespace XMLPropertyNames

}  // namespace Nerith
