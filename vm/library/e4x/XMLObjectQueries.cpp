// The XML methods that answer with a list of the node's attributes,
// children or descendants. Lists of one kind of child are collected here;
// the name queries go through the object's E4X [[Get]] and descendants.
#include "CoreLibraryConstants.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/library/e4x/QNameClass.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/e4x/XMLListClass.h"
#include "vm/library/e4x/XMLMethodSupport.h"
#include "vm/library/e4x/xml/XMLTreeNode.h"
#include "vm/names/Multiname.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

// A new list targeting `xml` (and `property`, when given) of the children
// whose kind is in `kinds` and, with a pattern, whose name it covers.
XMLListObject* childrenOfKind(XMLObject* xml, uint32_t kinds, const Multiname* pattern,
                              const Multiname* property) {
    XMLListObject* list = XMLListClass::ofToplevel(xml->toplevel())->createList(xml, property);
    const XMLTreeNode* node = xml->node();
    for (uint32_t i = 0; i < node->childCount(); i++) {
        XMLTreeNode* child = node->childAt(i);
        if (child == nullptr || !child->isKindIn(kinds))
            continue;
        if (pattern == nullptr || xmlNameMatches(*pattern, child, xml->publicNamespace()))
            list->appendNode(child);
    }
    return list;
}

// The result of a query that always gives a list.
ScriptInstance* listResult(TaggedValue value) {
    return scriptObjectOf(value);
}

}  // namespace

ScriptInstance* XMLObject::AS3_attribute(TaggedValue arg) {
    const TaggedValue name = toplevel()->toAttributeName(arg);
    return listResult(getPropertyByMultiname(&static_cast<QNameObject*>(scriptObjectOf(name))->name()));
}

ScriptInstance* XMLObject::AS3_attributes() {
    Multiname anyAttribute(static_cast<Namespace*>(nullptr), nullptr);
    anyAttribute.setAttr(true);
    return listResult(getPropertyByMultiname(&anyAttribute));
}

ScriptInstance* XMLObject::AS3_child(TaggedValue propertyName) {
    uint32_t index = 0;
    if (core()->valueToString(propertyName)->parseIndex(index)) {
        XMLListObject* list = XMLListClass::ofToplevel(toplevel())->createList(nullptr, nullptr);
        if (XMLTreeNode* child = node()->childAt(index))
            list->appendNode(child);
        return list;
    }
    return listResult(getNamedProperty(propertyName));
}

ScriptInstance* XMLObject::AS3_children() {
    return listResult(getNamedProperty(stringValue(core()->constant(kStrAsterisk))));
}

ScriptInstance* XMLObject::AS3_comments() {
    return childrenOfKind(this, uint32_t(XMLNodeKind::Comment), nullptr, nullptr);
}

ScriptInstance* XMLObject::AS3_text() {
    return childrenOfKind(this, kXMLTextKinds, nullptr, nullptr);
}

ScriptInstance* XMLObject::AS3_elements(TaggedValue name) {
    Multiname pattern;
    xmlQueryName(toplevel(), name, pattern);
    return childrenOfKind(this, uint32_t(XMLNodeKind::Element), &pattern, &pattern);
}

ScriptInstance* XMLObject::AS3_processingInstructions(TaggedValue name) {
    Multiname pattern;
    xmlQueryName(toplevel(), name, pattern);
    constexpr uint32_t kInstruction = uint32_t(XMLNodeKind::ProcessingInstruction);
    if (pattern.isAttr())
        return XMLListClass::ofToplevel(toplevel())->createList(this, nullptr);
    XMLListObject* list = XMLListClass::ofToplevel(toplevel())->createList(this, nullptr);
    for (uint32_t i = 0; i < node()->childCount(); i++) {
        XMLTreeNode* child = node()->childAt(i);
        if (child != nullptr && child->kind() == XMLNodeKind::ProcessingInstruction &&
            xmlNameMatches(pattern, child, publicNamespace(), kInstruction))
            list->appendNode(child);
    }
    return list;
}

ScriptInstance* XMLObject::AS3_descendants(TaggedValue name) {
    Multiname pattern;
    xmlQueryName(toplevel(), name, pattern);
    return listResult(getDescendants(&pattern));
}

}  // namespace Nerith
