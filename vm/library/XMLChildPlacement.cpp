#include "vm/library/XMLChildPlacement.h"

#include <algorithm>

#include "CoreLibraryConstants.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/library/XMLClass.h"
#include "vm/library/XMLListClass.h"
#include "vm/library/xml/XMLTree.h"
#include "vm/library/xml/XMLTreeNode.h"

namespace Nerith::XMLChildPlacement {

namespace {

XMLClass* xmlClassOf(Toplevel* toplevel) {
    return static_cast<XMLClass*>(toplevel->builtinClass(CoreLibraryAbc::XML::kClassId));
}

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
    xmlClassOf(toplevel)->wrap(text)->notify(core->constant(kStrTextSet), stringValue(text->value()), detail);
}

}  // namespace

XMLTreeNode* replaceAt(XMLElementNode* element, Toplevel* toplevel, uint32_t i, TaggedValue value,
                       TaggedValue detail) {
    AvmCore* core = toplevel->core();
    i = std::min(i, element->childCount());
    if (XMLTreeNode* node = childNodeOf(core, value))
        return XMLTree::placeChild(element, toplevel, i, node);
    if (XMLListObject::isXMLList(value)) {
        XMLTreeNode* old = element->childAt(i);
        XMLTree::removeChildDetached(element, i);
        insertAt(element, toplevel, i, value);
        return old;
    }
    XMLTreeNode* old = XMLTree::placeText(element, core, i, core->valueToString(value));
    notifyTextSet(toplevel, element->childAt(std::min(i, element->childCount() - 1)), old, detail);
    return old;
}

void insertAt(XMLElementNode* element, Toplevel* toplevel, uint32_t i, TaggedValue value) {
    AvmCore* core = toplevel->core();
    if (XMLListObject::isXMLList(value)) {
        auto* list = static_cast<XMLListObject*>(scriptObjectOf(value));
        // An attribute item cannot be a child: its value is placed as text.
        for (uint32_t j = 0; j < list->length(); j++) {
            XMLTreeNode* node = list->nodeAt(j);
            if (!node->isKindIn(kXMLChildKinds))
                node = XMLTreeNode::createLeaf(core->gc(), XMLNodeKind::Text, nullptr, node->value());
            XMLTree::insertChild(element, toplevel, i + j, node);
        }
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
