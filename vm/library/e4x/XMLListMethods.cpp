// The script methods of XMLList: queries collected over the items, the
// content questions, normalize and parent, and the methods that only work
// on a list of one item, which pass to that item's XML method.
//
// Items are read by index against the current length at every step: an
// item's method may run script (a listener, a toString) that changes the
// list.
#include "CoreLibraryConstants.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/e4x/QNameClass.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/e4x/XMLListClass.h"
#include "vm/library/e4x/XMLMethodSupport.h"
#include "vm/library/e4x/xml/XMLTree.h"
#include "vm/library/e4x/xml/XMLTreeNode.h"
#include "vm/names/Multiname.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

XMLListClass* listClassOfList(const XMLListObject* list) {
    return static_cast<XMLListClass*>(list->toplevel()->builtinClass(CoreLibraryAbc::XMLList::kClassId));
}

// The one item of the list; TypeError 1086 naming the method otherwise.
XMLObject* onlyItem(XMLListObject* list, const char* method) {
    if (list->length() != 1)
        list->toplevel()->throwTypeErrorName(kErrorXmlMethodNeedsOneItemList, method);
    return list->itemAt(0);
}

bool isElementItem(const XMLListObject* list, uint32_t i) {
    const XMLTreeNode* node = list->nodeAt(i);
    return node != nullptr && node->isElement();
}

// Appends a query's list result unless it is empty.
void appendResult(XMLListObject* list, ScriptInstance* result) {
    if (static_cast<XMLListObject*>(result)->length() > 0)
        list->appendValue(result->toValue());
}

// A new list targeting `list` of the results of `query` on each item (on
// element items alone when `elementsOnly`).
template <class Query>
XMLListObject* collectOverItems(XMLListObject* list, const Multiname* property, bool elementsOnly,
                                Query&& query) {
    XMLListObject* result = listClassOfList(list)->createList(list, property);
    for (uint32_t i = 0; i < list->length(); i++) {
        if (elementsOnly && !isElementItem(list, i))
            continue;
        appendResult(result, query(list->itemAt(i)));
    }
    return result;
}

}  // namespace

// ---- Queries ----

// attribute, attributes and children are the list's E4X [[Get]], which
// reads the items' nodes without making an object for each.
ScriptInstance* XMLListObject::AS3_attribute(TaggedValue arg) {
    const TaggedValue name = toplevel()->toAttributeName(arg);
    return scriptObjectOf(getPropertyByMultiname(&static_cast<QNameObject*>(scriptObjectOf(name))->name()));
}

ScriptInstance* XMLListObject::AS3_attributes() {
    Multiname anyAttribute(static_cast<Namespace*>(nullptr), nullptr);
    anyAttribute.setAttr(true);
    return scriptObjectOf(getPropertyByMultiname(&anyAttribute));
}

ScriptInstance* XMLListObject::AS3_child(TaggedValue propertyName) {
    return collectOverItems(this, nullptr, false,
                            [&](XMLObject* item) { return item->AS3_child(propertyName); });
}

ScriptInstance* XMLListObject::AS3_children() {
    return scriptObjectOf(getNamedProperty(stringValue(core()->constant(kStrAsterisk))));
}

ScriptInstance* XMLListObject::AS3_comments() {
    return collectOverItems(this, nullptr, true, [](XMLObject* item) { return item->AS3_comments(); });
}

ScriptInstance* XMLListObject::AS3_processingInstructions(TaggedValue name) {
    return collectOverItems(this, nullptr, true,
                            [&](XMLObject* item) { return item->AS3_processingInstructions(name); });
}

ScriptInstance* XMLListObject::AS3_text() {
    return collectOverItems(this, nullptr, true, [](XMLObject* item) { return item->AS3_text(); });
}

ScriptInstance* XMLListObject::AS3_elements(TaggedValue name) {
    Multiname pattern;
    xmlQueryName(toplevel(), name, pattern);
    return collectOverItems(this, &pattern, true, [&](XMLObject* item) { return item->AS3_elements(name); });
}

ScriptInstance* XMLListObject::AS3_descendants(TaggedValue name) {
    Multiname pattern;
    xmlQueryName(toplevel(), name, pattern);
    return scriptObjectOf(getDescendants(&pattern));
}

// ---- Questions ----

// The == of an XML item and any value is the item's E4X equality.
bool XMLListObject::AS3_contains(TaggedValue value) {
    for (uint32_t i = 0; i < length(); i++) {
        if (itemAt(i)->equals(value))
            return true;
    }
    return false;
}

bool XMLListObject::AS3_hasOwnProperty(TaggedValue P) {
    return hasNamedProperty(P);
}

bool XMLListObject::AS3_propertyIsEnumerable(TaggedValue P) {
    const double index = core()->valueToNumber(P);
    return index >= 0 && index < double(length());
}

int32_t XMLListObject::AS3_length() {
    return int32_t(length());
}

bool XMLListObject::AS3_hasSimpleContent() {
    if (length() == 0)
        return true;
    if (length() == 1)
        return XMLTree::hasSimpleContent(nodeAt(0));
    for (uint32_t i = 0; i < length(); i++) {
        if (isElementItem(this, i))
            return false;
    }
    return true;
}

bool XMLListObject::AS3_hasComplexContent() {
    if (length() == 0)
        return false;
    if (length() == 1)
        return XMLTree::hasComplexContent(nodeAt(0));
    for (uint32_t i = 0; i < length(); i++) {
        if (isElementItem(this, i))
            return true;
    }
    return false;
}

TaggedValue XMLListObject::AS3_parent() {
    if (length() == 0)
        return kUndefinedValue;
    XMLTreeNode* parent = nodeAt(0)->parent();
    for (uint32_t i = 1; i < length(); i++) {
        if (nodeAt(i)->parent() != parent)
            return kUndefinedValue;
    }
    if (parent == nullptr)
        return kUndefinedValue;
    return XMLClass::ofToplevel(toplevel())->wrap(parent)->toValue();
}

// ---- Changes ----

// Unlike XML's normalize, whitespace items stay: only empty ones go.
ScriptInstance* XMLListObject::AS3_normalize() {
    uint32_t i = 0;
    while (i < length()) {
        XMLTreeNode* node = nodeAt(i);
        if (node->isElement()) {
            itemAt(i)->AS3_normalize();
            i++;
            continue;
        }
        if (!node->isKindIn(kXMLTextKinds)) {
            i++;
            continue;
        }
        while (i + 1 < length() && nodeAt(i)->isKindIn(kXMLTextKinds) &&
               nodeAt(i + 1)->isKindIn(kXMLTextKinds)) {
            nodeAt(i)->setValue(core()->concatStrings(nodeAt(i)->value(), nodeAt(i + 1)->value()));
            deleteIndexedProperty(i + 1);
        }
        if (i < length() && nodeAt(i)->value() != nullptr && nodeAt(i)->value()->length() == 0)
            deleteIndexedProperty(i);
        else
            i++;
    }
    return this;
}

ScriptInstance* XMLListObject::AS3_copy() {
    return copy();
}

// ---- Text forms ----

String* XMLListObject::AS3_toString() {
    return toString();
}

String* XMLListObject::AS3_toXMLString() {
    return toXMLString();
}

// ---- Methods of the one item ----

ScriptInstance* XMLListObject::AS3_addNamespace(TaggedValue ns) {
    return onlyItem(this, "addNamespace")->AS3_addNamespace(ns);
}

ScriptInstance* XMLListObject::AS3_appendChild(TaggedValue child) {
    return onlyItem(this, "appendChild")->AS3_appendChild(child);
}

int32_t XMLListObject::AS3_childIndex() {
    return onlyItem(this, "childIndex")->AS3_childIndex();
}

ScriptInstance* XMLListObject::AS3_inScopeNamespaces() {
    return onlyItem(this, "inScopeNamespaces")->AS3_inScopeNamespaces();
}

TaggedValue XMLListObject::AS3_insertChildAfter(TaggedValue child1, TaggedValue child2) {
    return onlyItem(this, "insertChildAfter")->AS3_insertChildAfter(child1, child2);
}

TaggedValue XMLListObject::AS3_insertChildBefore(TaggedValue child1, TaggedValue child2) {
    return onlyItem(this, "insertChildBefore")->AS3_insertChildBefore(child1, child2);
}

TaggedValue XMLListObject::AS3_name() {
    return onlyItem(this, "name")->AS3_name();
}

TaggedValue XMLListObject::_namespace(TaggedValue prefix, int32_t count) {
    return onlyItem(this, "namespace")->_namespace(prefix, count);
}

TaggedValue XMLListObject::AS3_localName() {
    return onlyItem(this, "localName")->AS3_localName();
}

ScriptInstance* XMLListObject::AS3_namespaceDeclarations() {
    return onlyItem(this, "namespaceDeclarations")->AS3_namespaceDeclarations();
}

String* XMLListObject::AS3_nodeKind() {
    return onlyItem(this, "nodeKind")->AS3_nodeKind();
}

ScriptInstance* XMLListObject::AS3_prependChild(TaggedValue value) {
    return onlyItem(this, "prependChild")->AS3_prependChild(value);
}

ScriptInstance* XMLListObject::AS3_removeNamespace(TaggedValue ns) {
    return onlyItem(this, "removeNamespace")->AS3_removeNamespace(ns);
}

ScriptInstance* XMLListObject::AS3_replace(TaggedValue propertyName, TaggedValue value) {
    return onlyItem(this, "replace")->AS3_replace(propertyName, value);
}

ScriptInstance* XMLListObject::AS3_setChildren(TaggedValue value) {
    return onlyItem(this, "setChildren")->AS3_setChildren(value);
}

void XMLListObject::AS3_setLocalName(TaggedValue name) {
    onlyItem(this, "setLocalName")->AS3_setLocalName(name);
}

void XMLListObject::AS3_setName(TaggedValue name) {
    onlyItem(this, "setName")->AS3_setName(name);
}

void XMLListObject::AS3_setNamespace(TaggedValue ns) {
    onlyItem(this, "setNamespace")->AS3_setNamespace(ns);
}

}  // namespace Nerith
