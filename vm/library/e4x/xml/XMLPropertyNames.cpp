#include "vm/library/e4x/xml/XMLPropertyNames.h"

#include "vm/core/Toplevel.h"
#include "vm/library/e4x/xml/XMLTree.h"
#include "vm/library/e4x/xml/XMLTreeNode.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/strings/VmString.h"

namespace Nerith::XMLPropertyNames {

void toE4XName(Toplevel* toplevel, const Multiname* name, Multiname& out) {
    toplevel->qualifyXmlName(*name, out);
}

bool isIndexName(const Multiname& name, uint32_t& index) {
    return !name.isAttr() && name.name() != nullptr && name.name()->parseIndex(index);
}

bool matchesNode(const Multiname& name, const XMLTreeNode* node, Namespace* publicNamespace) {
    if (!node->isKindIn(uint32_t(XMLNodeKind::Element) | uint32_t(XMLNodeKind::Attribute)))
        return name.isAnyName() && !name.isAttr();
    Multiname nodeName;
    if (!XMLTree::getQName(node, nodeName, publicNamespace))
        return name.isAnyName() && name.isAttr() == (node->kind() == XMLNodeKind::Attribute);
    return name.matches(&nodeName);
}

bool hasMatch(const XMLTreeNode* node, const Multiname& name, Namespace* publicNamespace) {
    const XMLElementNode* element = node != nullptr ? node->asElement() : nullptr;
    if (element == nullptr)
        return false;
    if (name.isAttr()) {
        for (uint32_t i = 0; i < element->attributeCount(); i++) {
            if (matchesNode(name, element->attributeAt(i), publicNamespace))
                return true;
        }
        return false;
    }
    for (uint32_t i = 0; i < element->childCount(); i++) {
        if (matchesNode(name, element->childAt(i), publicNamespace))
            return true;
    }
    return false;
}

Namespace* singleNamespace(const Multiname& name) {
    if (name.isNsset())
        return name.namespaceCount() == 1 ? name.firstNamespace() : nullptr;
    return name.isQName() ? name.ns() : nullptr;
}

}  // namespace Nerith::XMLPropertyNames
