// XMLList objects: the storage of the items and of the target, tracing,
// index reads and enumeration.
#include "CoreLibraryConstants.h"
#include "memory/GCBase.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/e4x/XMLListClass.h"
#include "vm/library/e4x/xml/XMLPropertyNames.h"
#include "vm/library/e4x/xml/XMLStackGuard.h"
#include "vm/library/e4x/xml/XMLTreeNode.h"
#include "vm/types/TraitsKinds.h"

namespace Nerith {

bool XMLListObject::isXMLList(TaggedValue value) {
    return AvmCore::isObjectOfBuiltinType(value, kBuiltinXMLList);
}

TXgc::GCList<XMLTreeNode>& XMLListObject::nodes() {
    return m_nodes.make(gc(), 0);
}

ScriptInstance* XMLListObject::objectAt(uint32_t i) const {
    return i < m_objects.length() ? m_objects.list().get(i) : nullptr;
}

XMLTreeNode* XMLListObject::nodeAt(uint32_t i) const {
    if (i >= length())
        return nullptr;
    // An item's object is the authority on its node once it exists.
    ScriptInstance* object = objectAt(i);
    return object != nullptr ? static_cast<XMLObject*>(object)->node() : m_nodes.list().get(i);
}

XMLObject* XMLListObject::itemAt(uint32_t i) {
    if (i >= length())
        return nullptr;
    if (ScriptInstance* object = objectAt(i))
        return static_cast<XMLObject*>(object);
    auto* xmlClass = static_cast<XMLClass*>(toplevel()->builtinClass(CoreLibraryAbc::XML::kClassId));
    XMLObject* made = xmlClass->wrap(m_nodes.list().get(i));
    m_objects.make(gc(), 0).set(i, made);
    return made;
}

void XMLListObject::storeItem(uint32_t i, XMLTreeNode* node, ScriptInstance* object) {
    nodes().set(i, node);
    if (object != nullptr)
        m_objects.make(gc(), 0).set(i, object);
    else if (i < m_objects.length())
        m_objects.list().set(i, nullptr);
}

void XMLListObject::appendNode(XMLTreeNode* node) {
    storeItem(length(), node, nullptr);
    m_needsTargetFix = true;
}

void XMLListObject::appendItemsOf(const XMLListObject* other) {
    const uint32_t count = other->length();
    if (count == 0)
        return;
    const uint32_t start = length();
    nodes().reserve(start + count);
    for (uint32_t i = 0; i < count; i++)
        storeItem(start + i, other->nodeAt(i), other->objectAt(i));
}

void XMLListObject::removeItemAt(uint32_t i) {
    if (i >= length())
        return;
    m_nodes.list().removeAt(i);
    if (i < m_objects.length())
        m_objects.list().removeAt(i);
}

void XMLListObject::replaceItemByItemsOf(uint32_t i, const XMLListObject* other) {
    if (other == this || i >= length())
        return;
    const uint32_t count = other->length();
    removeItemAt(i);
    for (uint32_t j = 0; j < count; j++) {
        m_nodes.list().insert(i + j, other->nodeAt(j));
        if (i + j < m_objects.length())
            m_objects.list().insert(i + j, nullptr);
        if (ScriptInstance* object = other->objectAt(j))
            m_objects.make(gc(), 0).set(i + j, object);
    }
}

Namespace* XMLListObject::publicNamespaceAt(uint32_t i) const {
    ScriptInstance* object = objectAt(i);
    return object != nullptr ? static_cast<XMLObject*>(object)->publicNamespace() : core()->currentPublicNamespace();
}

void XMLListObject::appendValue(TaggedValue value) {
    if (isXMLList(value)) {
        auto* other = static_cast<XMLListObject*>(scriptObjectOf(value));
        if (other != this) {
            setTargetObject(other->targetObject());
            setTargetProperty(other->targetProperty());
        }
        m_needsTargetFix = false;
        appendItemsOf(other);
    } else if (XMLObject::isXML(core(), value)) {
        auto* item = static_cast<XMLObject*>(scriptObjectOf(value));
        // Every item has a node: an object made without one is no item.
        if (item->node() == nullptr)
            return;
        storeItem(length(), item->node(), item);
        m_needsTargetFix = true;
    }
}

uint32_t XMLListObject::appendMatchesOf(const XMLTreeNode* node, const Multiname& name, Namespace* publicNamespace) {
    const XMLElementNode* element = node != nullptr ? node->asElement() : nullptr;
    if (element == nullptr)
        return 0;
    const uint32_t start = length();
    if (name.isAttr()) {
        nodes().reserve(start + element->attributeCount());
        for (uint32_t i = 0; i < element->attributeCount(); i++) {
            if (XMLPropertyNames::matchesNode(name, element->attributeAt(i), publicNamespace))
                appendNode(element->attributeAt(i));
        }
    } else {
        if (name.isAnyName())
            nodes().reserve(start + element->childCount());
        for (uint32_t i = 0; i < element->childCount(); i++) {
            if (XMLPropertyNames::matchesNode(name, element->childAt(i), publicNamespace))
                appendNode(element->childAt(i));
        }
    }
    return length() - start;
}

void XMLListObject::appendDescendantsOf(const XMLTreeNode* node, const Multiname& name, Namespace* publicNamespace) {
    checkXmlStack(toplevel());
    const XMLElementNode* element = node != nullptr ? node->asElement() : nullptr;
    if (element == nullptr)
        return;
    if (name.isAttr())
        appendMatchesOf(element, name, publicNamespace);
    for (uint32_t i = 0; i < element->childCount(); i++) {
        XMLTreeNode* child = element->childAt(i);
        if (!name.isAttr() && XMLPropertyNames::matchesNode(name, child, publicNamespace))
            appendNode(child);
        appendDescendantsOf(child, name, publicNamespace);
    }
}

void XMLListObject::setTargetObject(ScriptInstance* object) {
    m_targetObject.set(this, object);
}

void XMLListObject::setTargetProperty(const Multiname* property) {
    m_hasTargetProperty = property != nullptr;
    m_targetProperty.set(property != nullptr ? *property : Multiname());
}

bool XMLListObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0) {
        if (m_nodes.present())
            m_nodes.list().traceExact(gc);
        if (m_objects.present())
            m_objects.list().traceExact(gc);
        gc->markReachable(m_targetObject.value());
        m_targetProperty.traceExact(gc);
    }
    return more;
}

size_t XMLListObject::memorySize() const {
    size_t size = ScriptInstance::memorySize();
    if (m_nodes.present())
        size += TXgc::GCBase::itemSize(m_nodes.list().data());
    if (m_objects.present())
        size += TXgc::GCBase::itemSize(m_objects.list().data());
    return size;
}

TaggedValue XMLListObject::getIndexedProperty(uint32_t index) const {
    XMLObject* item = const_cast<XMLListObject*>(this)->itemAt(index);
    return item != nullptr ? item->toValue() : kUndefinedValue;
}

bool XMLListObject::hasIndexedProperty(uint32_t index) const {
    return index < length();
}

// Enumeration indexes count from 1: index i stands for item i - 1.
TaggedValue XMLListObject::nextName(uint32_t index) {
    if (index == 0 || index > length())
        return kNullObjectValue;
    return stringValue(core()->internUnsignedText(index - 1));
}

TaggedValue XMLListObject::nextValue(uint32_t index) {
    return index == 0 ? kUndefinedValue : getIndexedProperty(index - 1);
}

uint32_t XMLListObject::nextNameIndex(uint32_t index) {
    return index < length() ? index + 1 : 0;
}

}  // namespace Nerith
