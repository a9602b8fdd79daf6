// The operations of the E4X node tree (ECMA-357's internal methods over
// nodes): qualified names, in-scope namespaces, copy and equality, the
// placement of children that keeps every node under one parent, the
// content tests, notification functions, disposal and memory accounting.
//
// Walks whose depth follows the tree's depth either check the stack
// (copy, equality: Error 1023 for a tree too deep) or are written as
// loops (disposal, sizes), so no tree crashes the process.
#pragma once

#include <cstdint>

#include "memory/RCList.h"

namespace Nerith {

class AvmCore;
class Multiname;
class Namespace;
class ScriptInstance;
class String;
class Toplevel;
class XMLElementNode;
class XMLTreeNode;

// The XML class's settings that copying reads.
struct XMLCopySettings {
    bool ignoreComments = true;
    bool ignoreProcessingInstructions = true;
};

namespace XMLTree {

// ---- Names ----
// The node's name as a plain qualified name (an attribute name for an
// attribute node); a bare name gets `publicNamespace`. False when the node
// has no name.
bool getQName(const XMLTreeNode* node, Multiname& out, Namespace* publicNamespace);
// The name is interned; the namespace is kept only when it matters (a
// public or empty-prefixed namespace of the empty URI is not).
void setQName(XMLTreeNode* node, AvmCore* core, String* name, Namespace* ns);
// The local name, or null.
String* localName(const XMLTreeNode* node);
// The namespace kept with the name, or null for a bare name or none.
Namespace* nameNamespace(const XMLTreeNode* node);

// ---- Namespaces ----
// E4X [[AddInScopeNamespace]].
void addInScopeNamespace(XMLElementNode* element, AvmCore* core, Namespace* ns, Namespace* publicNamespace);
// The declared namespace that `ns` stands for (see the .cpp), or -1.
int32_t namespaceIndexFor(const XMLElementNode* element, const Namespace* ns);
// Appends the in-scope namespaces of the node and its ancestors, the
// nearest declaration of a prefix winning, to `list` (whose entries take
// part in the matching).
void collectInScopeNamespaces(const XMLTreeNode* node, TXgc::RCList<Namespace>& list);

// ---- Structure ----
// Whether `node` is `element` or one of its ancestors.
bool isSelfOrAncestor(const XMLTreeNode* node, const XMLTreeNode* element);
// Clears the parent of child i and removes it (nothing past the end).
void removeChildDetached(XMLElementNode* element, uint32_t i);
// Takes the node out of its parent's children or attributes, and clears its
// parent field.
void detach(XMLTreeNode* node);
// Puts `node` (of a child kind) at i in place of the child there, which
// loses its parent; i past the end appends. The node leaves a former
// parent first. TypeError 1118, with nothing changed, when the node is the
// element or one of its ancestors. Returns the former child at i.
XMLTreeNode* placeChild(XMLElementNode* element, Toplevel* toplevel, uint32_t i, XMLTreeNode* node);
// Inserts `node` before position i (i past the end appends), detaching it
// from a former parent; the same cycle check first.
void insertChild(XMLElementNode* element, Toplevel* toplevel, uint32_t i, XMLTreeNode* node);
// Puts a new text node holding `text` at i (i past the end appends);
// returns the former child there.
XMLTreeNode* placeText(XMLElementNode* element, AvmCore* core, uint32_t i, String* text);

// E4X [[DeepCopy]]: a new parentless tree; comments and processing
// instructions among children are left out as the settings say.
XMLTreeNode* deepCopy(XMLTreeNode* node, Toplevel* toplevel, const XMLCopySettings& settings);
// E4X [[Equals]] of two nodes; names are read with `publicNamespace`.
bool deepEquals(const XMLTreeNode* node, const XMLTreeNode* other, Toplevel* toplevel,
                Namespace* publicNamespace);

// ---- Questions ----
bool hasSimpleContent(const XMLTreeNode* node);
bool hasComplexContent(const XMLTreeNode* node);
// Position among the parent's children; -1 for attributes and parentless
// nodes.
int32_t childIndex(const XMLTreeNode* node);
// "attribute", "text", "comment", "processing-instruction" or "element".
String* kindName(AvmCore* core, const XMLTreeNode* node);

// ---- Notification functions ----
void setNotification(XMLElementNode* element, ScriptInstance* function, Namespace* publicNamespace);
ScriptInstance* notification(const XMLTreeNode* node);
// The node or one of its ancestors has a notification function.
bool hasNotificationListener(const XMLTreeNode* node);

// ---- Memory ----
// The node's subtree: blocks, names, values, namespaces.
uint64_t bytesUsed(const XMLTreeNode* node);
// bytesUsed of the node's root.
uint64_t treeBytesUsed(const XMLTreeNode* node);
// Cuts the subtree below the node's first level apart (every descendant
// loses its parent and children); the node itself stays usable.
void dispose(XMLTreeNode* node);

}  // namespace XMLTree

}  // namespace Nerith
