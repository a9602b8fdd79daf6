// The E4X tree builder: drives an XMLScanner over XML source text, resolves
// namespace prefixes, checks the nesting of tags and builds a node tree
// (XMLTreeNode.h). Every failure is a TypeError raised through the
// toplevel; the partly built tree is simply dropped.
//
// With a default namespace the tree hangs below a wrapper element named
// "parent" that declares it (what the XML and XMLList conversions take
// apart). Without one the first node made is the root, and a node or end
// tag that comes while no element is open has nowhere to go: TypeError 1088.
#pragma once

#include <cstdint>

namespace Nerith {

class Namespace;
class String;
class Toplevel;
class XMLTreeNode;

// The XML class's settings that parsing reads.
struct XMLParseSettings {
    bool ignoreComments = true;
    bool ignoreProcessingInstructions = true;
    bool ignoreWhitespace = true;
};

// The root of the tree parsed from `source`: the wrapper when a default
// namespace is given, else the first node (null for a source without
// nodes). Names without a namespace get `publicNamespace`.
XMLTreeNode* buildXMLTree(Toplevel* toplevel, String* source, Namespace* defaultNamespace,
                          Namespace* publicNamespace, const XMLParseSettings& settings);

}  // namespace Nerith
