#include "vm/library/e4x/XMLChildPlacement.h"

#include <algorithm>

#include "CoreLibraryConstants.h"
#include "memory/GCBase.h"
#include "memory/GCList.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/e4x/XMLListClass.h"
#include "vm/library/e4x/xml/XMLTree.h"
#include "vm/library/e4x/xml/XMLTreeNode.h"

namespace Nerith::XMLChildPlacement {

namespace {

// The node of an XML value whose node can be a child; null otherwise.
XMLTreeNode* childNodeOf(AvmCore* core, TaggedValue value) {
    if (!XMLObject::isXML(core, value))
        return nullptr;
    XMLTreeNode* node = static_cast<XMLObject*>(scriptObjectOf(value))->node();
    return node != nullptr && node->isKindIn(kXMLChildKinds) ? node : nullptr;
}

void notifyTextSet(Toplevel* toplevel, XMLTreeNode* text, const XMLTreeNode* old, TaggedValue detail) {
    if (!XMLTree::hasNotificationListener(text))
        return;
    AvmCore* core = toplevel->core();
    if (old != nullptr && old->value() != nullptr)
        detail = stringValue(old->value());
    XMLClass::ofToplevel(toplevel)->wrap(text)->notify(core->constant(kStrTextSet), stringValue(text->value()), detail);
}

using NodeList = TXgc::GCList<XMLTreeNode>;

// The nodes of a list as they can sit among children: an attribute item
// gives a text node of its value (the attribute stays with its element).
void collectChildForms(AvmCore* core, XMLListObject* list, NodeList& out) {
    for (uint32_t j = 0; j < list->length(); j++) {
        XMLTreeNode* node = list->nodeAt(j);
        if (node == nullptr)
            continue;
        if (!node->isKindIn(kXMLChildKinds))
            node = XMLTreeNode::createLeaf(core->gc(), XMLNodeKind::Text, nullptr, node->value());
        out.add(node);
    }
}

// Every node is checked before the first one moves, so a refused placement
// leaves the tree as it was.
void refuseCycles(XMLElementNode* element, Toplevel* toplevel, const NodeList& nodes) {
    for (uint32_t j = 0; j < nodes.length(); j++) {
        const XMLTreeNode* node = nodes.get(j);
        if (node->isElement() && XMLTree::isSelfOrAncestor(node, element))
            toplevel->throwTypeError(kErrorXmlCyclicalLoop);
    }
}

// Inserts the nodes in order before position `at` (past the end appends);
// each leaves a former parent, this element included.
void insertNodes(XMLElementNode* element, Toplevel* toplevel, uint32_t at, const NodeList& nodes) {
    for (uint32_t j = 0; j < nodes.length(); j++) {
        XMLTreeNode* node = nodes.get(j);
        const int32_t from = node->parent() == element ? element->indexOfChild(node) : -1;
        XMLTree::insertChild(element, toplevel, at, node);
        // A node moved from before the place leaves a gap that closes.
        const uint32_t placed =
            from >= 0 && uint32_t(from) < at ? at - 1 : std::min(at, element->childCount() - 1);
        at = placed + 1;
    }
}

}  // namespace

XMLTreeNode* replaceAt(XMLElementNode* element, Toplevel* toplevel, uint32_t i, TaggedValue value,
                       TaggedValue detail) {
    AvmCore* core = toplevel->core();
    i = std::min(i, element->childCount());
    if (XMLTreeNode* node = childNodeOf(core, value))
        return XMLTree::placeChild(element, toplevel, i, node);
    if (XMLListObject::isXMLList(value)) {
        NodeList nodes(TXgc::GCBase::gcOf(element), 4);
        collectChildForms(core, static_cast<XMLListObject*>(scriptObjectOf(value)), nodes);
        refuseCycles(element, toplevel, nodes);
        XMLTreeNode* old = element->childAt(i);
        XMLTree::removeChildDetached(element, i);
        insertNodes(element, toplevel, i, nodes);
        return old;
    }
    XMLTreeNode* old = XMLTree::placeText(element, core, i, core->valueToString(value));
    notifyTextSet(toplevel, element->childAt(std::min(i, element->childCount() - 1)), old, detail);
    return old;
}

void insertAt(XMLElementNode* element, Toplevel* toplevel, uint32_t i, TaggedValue value) {
    AvmCore* core = toplevel->core();
    if (XMLListObject::isXMLList(value)) {
        NodeList nodes(TXgc::GCBase::gcOf(element), 4);
        collectChildForms(core, static_cast<XMLListObject*>(scriptObjectOf(value)), nodes);
        refuseCycles(element, toplevel, nodes);
        insertNodes(element, toplevel, i, nodes);
        return;
    }
    if (XMLTreeNode* node = childNodeOf(core, value)) {
        XMLTree::insertChild(element, toplevel, i, node);
        return;
    }
    XMLTreeNode* text = XMLTreeNode::createLeaf(core->gc(), XMLNodeKind::Text, nullptr, core->valueToString(value));
    XMLTree::insertChild(element, toplevel, i, text);
    notifyTextSet(toplevel, text, nullptr, kUndefinedValue);
}

}  // namespace Nerith::XMLChildPlacement
