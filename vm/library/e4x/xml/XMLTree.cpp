#include "vm/library/e4x/xml/XMLTree.h"

#include <algorithm>

#include "memory/GCBase.h"
#include "memory/GCList.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/e4x/xml/XMLNodeNameRecord.h"
#include "vm/library/e4x/xml/XMLStackGuard.h"
#include "vm/library/e4x/xml/XMLTreeNode.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/VmString.h"

namespace Nerith::XMLTree {

namespace {

bool isEmptyString(TaggedValue value) {
    return isStringValue(value) && stringOf(value)->length() == 0;
}

bool prefixIsUndefined(const Namespace* ns) {
    return ns->prefix() == kUndefinedValue;
}

// A name in this namespace needs no record: readers give such names their
// own public namespace.
bool namespaceIsImplied(const Namespace* ns) {
    if (ns == nullptr)
        return true;
    if (ns->uri()->length() != 0)
        return false;
    return ns->kind() == Namespace::kPublic || isEmptyString(ns->prefix());
}

TXgc::GC* gcOfNode(const XMLTreeNode* node) {
    return TXgc::GCBase::gcOf(node);
}

// The cycle check of every placement: a node may not become a descendant
// of itself.
void refuseCycle(XMLElementNode* element, Toplevel* toplevel, const XMLTreeNode* node) {
    if (node->isElement() && isSelfOrAncestor(node, element))
        toplevel->throwTypeError(kErrorXmlCyclicalLoop);
}

}  // namespace

// ---- Names ----

bool getQName(const XMLTreeNode* node, Multiname& out, Namespace* publicNamespace) {
    if (!node->hasName())
        return false;
    if (const XMLNodeNameRecord* record = node->nameRecord()) {
        if (record->name() == nullptr)
            return false;
        // A record keeps no namespace for a name given none: it reads as
        // a bare name does, not as the any-namespace.
        out = Multiname(record->ns() != nullptr ? record->ns() : publicNamespace, record->name());
    } else {
        out = Multiname(publicNamespace, node->bareName());
    }
    out.setAttr(node->kind() == XMLNodeKind::Attribute);
    return true;
}

String* localName(const XMLTreeNode* node) {
    if (const XMLNodeNameRecord* record = node->nameRecord())
        return record->name();
    return node->bareName();
}

Namespace* nameNamespace(const XMLTreeNode* node) {
    const XMLNodeNameRecord* record = node->nameRecord();
    return record != nullptr ? record->ns() : nullptr;
}

void setQName(XMLTreeNode* node, AvmCore* core, String* name, Namespace* ns) {
    if (name != nullptr && !name->isInterned())
        name = core->internString(name);
    if (XMLNodeNameRecord* record = node->nameRecord()) {
        record->setName(name);
        record->setNamespace(ns);
        return;
    }
    if (name == nullptr && ns == nullptr) {
        node->setBareName(nullptr);
        return;
    }
    if (namespaceIsImplied(ns)) {
        node->setBareName(name);
        return;
    }
    node->setNameRecord(XMLNodeNameRecord::create(core->gc(), name, ns, nullptr));
}

// ---- Namespaces ----

void addInScopeNamespace(XMLElementNode* element, AvmCore* core, Namespace* ns, Namespace* publicNamespace) {
    if (ns == nullptr || prefixIsUndefined(ns))
        return;
    Multiname name;
    const bool named = getQName(element, name, publicNamespace);
    if (isEmptyString(ns->prefix()) && named && name.firstNamespace() != nullptr &&
        name.firstNamespace()->uri()->length() == 0)
        return;
    for (uint32_t i = element->namespaceCount(); i > 0; i--) {
        Namespace* declared = element->namespaceAt(i - 1);
        if (declared->prefix() == ns->prefix()) {
            if (declared->uri() != ns->uri())
                element->removeNamespaceAt(i - 1);
            break;
        }
    }
    element->addNamespace(ns);
    // A name whose prefix is redeclared keeps its URI but loses the prefix.
    auto renamePrefixed = [&](XMLTreeNode* node) {
        Multiname current;
        if (!getQName(node, current, publicNamespace))
            return;
        Namespace* own = current.firstNamespace();
        if (own == nullptr || own->prefix() != ns->prefix())
            return;
        Namespace* unprefixed =
            Namespace::create(core->gc(), kUndefinedValue, own->uri(), own->kind(), own->apiVersion());
        setQName(node, core, current.name(), unprefixed);
    };
    renamePrefixed(element);
    for (uint32_t i = 0; i < element->attributeCount(); i++)
        renamePrefixed(element->attributeAt(i));
}

int32_t namespaceIndexFor(const XMLElementNode* element, const Namespace* ns) {
    for (uint32_t i = 0; i < element->namespaceCount(); i++) {
        const Namespace* declared = element->namespaceAt(i);
        if (declared->uri() != ns->uri())
            continue;
        if (prefixIsUndefined(ns))
            return int32_t(i);
        if (isEmptyString(declared->prefix()))
            return -1;
        if (declared->prefix() == ns->prefix())
            return int32_t(i);
    }
    return -1;
}

void collectInScopeNamespaces(const XMLTreeNode* node, TXgc::RCList<Namespace>& list) {
    for (const XMLTreeNode* at = node; at != nullptr; at = at->parent()) {
        const XMLElementNode* element = at->asElement();
        if (element == nullptr)
            continue;
        for (uint32_t i = 0; i < element->namespaceCount(); i++) {
            Namespace* candidate = element->namespaceAt(i);
            const bool byPrefix = !prefixIsUndefined(candidate);
            bool held = false;
            for (uint32_t j = 0; j < list.length() && !held; j++) {
                const Namespace* entry = list.get(j);
                held = byPrefix ? entry->prefix() == candidate->prefix() : entry->uri() == candidate->uri();
            }
            if (!held)
                list.add(candidate);
        }
    }
}

// ---- Structure ----

bool isSelfOrAncestor(const XMLTreeNode* node, const XMLTreeNode* element) {
    for (const XMLTreeNode* at = element; at != nullptr; at = at->parent()) {
        if (at == node)
            return true;
    }
    return false;
}

void removeChildDetached(XMLElementNode* element, uint32_t i) {
    if (i >= element->childCount())
        return;
    if (XMLTreeNode* child = element->childAt(i))
        child->setParent(nullptr);
    element->removeChildAt(i);
}

void detach(XMLTreeNode* node) {
    XMLTreeNode* parent = node->parent();
    if (parent == nullptr)
        return;
    XMLElementNode* element = parent->asElement();
    if (element != nullptr) {
        if (node->kind() == XMLNodeKind::Attribute) {
            for (uint32_t i = 0; i < element->attributeCount(); i++) {
                if (element->attributeAt(i) == node) {
                    element->removeAttributeAt(i);
                    break;
                }
            }
        } else {
            const int32_t index = element->indexOfChild(node);
            if (index >= 0)
                element->removeChildAt(uint32_t(index));
        }
    }
    node->setParent(nullptr);
}

XMLTreeNode* placeChild(XMLElementNode* element, Toplevel* toplevel, uint32_t i, XMLTreeNode* node) {
    refuseCycle(element, toplevel, node);
    XMLTreeNode* old = element->childAt(i);
    if (old == node)
        return old;
    if (node->parent() == element) {
        // Moving within the element: its old place goes, and the places
        // after it move up by one.
        const int32_t from = element->indexOfChild(node);
        if (from >= 0 && uint32_t(from) < i)
            i--;
        detach(node);
        old = element->childAt(i);
    } else {
        detach(node);
    }
    if (i >= element->childCount()) {
        element->appendChild(node);
        return nullptr;
    }
    if (old != nullptr)
        old->setParent(nullptr);
    node->setParent(element);
    element->setChildAt(i, node);
    return old;
}

void insertChild(XMLElementNode* element, Toplevel* toplevel, uint32_t i, XMLTreeNode* node) {
    refuseCycle(element, toplevel, node);
    if (node->parent() == element) {
        const int32_t from = element->indexOfChild(node);
        if (from >= 0 && uint32_t(from) < i)
            i--;
    }
    detach(node);
    node->setParent(element);
    element->insertChildAt(std::min(i, element->childCount()), node);
}

XMLTreeNode* placeText(XMLElementNode* element, AvmCore* core, uint32_t i, String* text) {
    XMLTreeNode* node = XMLTreeNode::createLeaf(core->gc(), XMLNodeKind::Text, element, text);
    if (i >= element->childCount()) {
        element->appendChild(node);
        return nullptr;
    }
    XMLTreeNode* old = element->childAt(i);
    if (old != nullptr)
        old->setParent(nullptr);
    element->setChildAt(i, node);
    return old;
}

XMLTreeNode* deepCopy(XMLTreeNode* node, Toplevel* toplevel, const XMLCopySettings& settings) {
    checkXmlStack(toplevel);
    AvmCore* core = toplevel->core();
    TXgc::GC* gc = core->gc();
    XMLTreeNode* copy = node->isElement()
                            ? static_cast<XMLTreeNode*>(XMLElementNode::create(gc, nullptr))
                            : XMLTreeNode::createLeaf(gc, node->kind(), nullptr, node->value());
    if (const XMLNodeNameRecord* record = node->nameRecord()) {
        if (record->name() != nullptr)
            setQName(copy, core, record->name(), record->ns());
    } else if (node->hasName()) {
        copy->setBareName(node->bareName());
    }
    const XMLElementNode* source = node->asElement();
    if (source == nullptr)
        return copy;
    XMLElementNode* target = copy->asElement();
    if (source->namespaceCount() > 0) {
        target->reserveNamespaces(source->namespaceCount());
        for (uint32_t i = 0; i < source->namespaceCount(); i++)
            target->addNamespace(source->namespaceAt(i));
    }
    if (source->attributeCount() > 0) {
        target->reserveAttributes(source->attributeCount());
        for (uint32_t i = 0; i < source->attributeCount(); i++) {
            XMLTreeNode* attribute = deepCopy(source->attributeAt(i), toplevel, settings);
            attribute->setParent(target);
            target->addAttribute(attribute);
        }
    }
    const uint32_t count = source->childCount();
    if (count > 0) {
        target->reserveChildren(count);
        for (uint32_t i = 0; i < source->childCount(); i++) {
            XMLTreeNode* child = source->childAt(i);
            if (child == nullptr)
                continue;
            if (child->kind() == XMLNodeKind::Comment && settings.ignoreComments)
                continue;
            if (child->kind() == XMLNodeKind::ProcessingInstruction && settings.ignoreProcessingInstructions)
                continue;
            target->appendChild(deepCopy(child, toplevel, settings));
        }
    }
    return copy;
}

bool deepEquals(const XMLTreeNode* node, const XMLTreeNode* other, Toplevel* toplevel,
                Namespace* publicNamespace) {
    checkXmlStack(toplevel);
    if (node == other)
        return true;
    if (node->kind() != other->kind())
        return false;
    Multiname name;
    Multiname otherName;
    const bool named = getQName(node, name, publicNamespace);
    const bool otherNamed = getQName(other, otherName, publicNamespace);
    if (named != otherNamed || (named && !name.matches(&otherName)))
        return false;
    const XMLElementNode* element = node->asElement();
    const XMLElementNode* otherElement = other->asElement();
    const uint32_t attributes = element != nullptr ? element->attributeCount() : 0;
    if (attributes != (otherElement != nullptr ? otherElement->attributeCount() : 0))
        return false;
    if (node->childCount() != other->childCount())
        return false;
    if (node->value() != other->value()) {
        if (node->value() == nullptr || other->value() == nullptr || !node->value()->equals(other->value()))
            return false;
    }
    for (uint32_t i = 0; i < attributes; i++) {
        bool found = false;
        for (uint32_t j = 0; j < attributes && !found; j++)
            found = deepEquals(element->attributeAt(i), otherElement->attributeAt(j), toplevel, publicNamespace);
        if (!found)
            return false;
    }
    for (uint32_t i = 0; i < node->childCount(); i++) {
        const XMLTreeNode* a = node->childAt(i);
        const XMLTreeNode* b = other->childAt(i);
        if (a == nullptr || b == nullptr) {
            if (a != b)
                return false;
            continue;
        }
        if (!deepEquals(a, b, toplevel, publicNamespace))
            return false;
    }
    return true;
}

// ---- Questions ----

bool hasSimpleContent(const XMLTreeNode* node) {
    if (node->isKindIn(uint32_t(XMLNodeKind::Comment) | uint32_t(XMLNodeKind::ProcessingInstruction)))
        return false;
    for (uint32_t i = 0; i < node->childCount(); i++) {
        const XMLTreeNode* child = node->childAt(i);
        if (child != nullptr && child->isElement())
            return false;
    }
    return true;
}

bool hasComplexContent(const XMLTreeNode* node) {
    if (!node->isElement())
        return false;
    for (uint32_t i = 0; i < node->childCount(); i++) {
        const XMLTreeNode* child = node->childAt(i);
        if (child != nullptr && child->isElement())
            return true;
    }
    return false;
}

int32_t childIndex(const XMLTreeNode* node) {
    const XMLTreeNode* parent = node->parent();
    if (parent == nullptr || node->kind() == XMLNodeKind::Attribute || !parent->isElement())
        return -1;
    return parent->asElement()->indexOfChild(node);
}

String* kindName(AvmCore* core, const XMLTreeNode* node) {
    switch (node->kind()) {
    case XMLNodeKind::Attribute:
        return core->constant(kStrAttribute);
    case XMLNodeKind::Text:
    case XMLNodeKind::CData:
        return core->constant(kStrText);
    case XMLNodeKind::Comment:
        return core->constant(kStrComment);
    case XMLNodeKind::ProcessingInstruction:
        return core->constant(kStrProcessingInstruction);
    case XMLNodeKind::Element:
        return core->constant(kStrElement);
    }
    return nullptr;
}

// ---- Notification functions ----

void setNotification(XMLElementNode* element, ScriptInstance* function, Namespace* publicNamespace) {
    if (XMLNodeNameRecord* record = element->nameRecord()) {
        record->setNotification(function);
        return;
    }
    element->setNameRecord(
        XMLNodeNameRecord::create(gcOfNode(element), element->bareName(), publicNamespace, function));
}

ScriptInstance* notification(const XMLTreeNode* node) {
    const XMLNodeNameRecord* record = node->isElement() ? node->nameRecord() : nullptr;
    return record != nullptr ? record->notification() : nullptr;
}

bool hasNotificationListener(const XMLTreeNode* node) {
    for (const XMLTreeNode* at = node; at != nullptr; at = at->parent()) {
        if (notification(at) != nullptr)
            return true;
    }
    return false;
}

// ---- Memory ----

namespace {

uint64_t ownBytes(const XMLTreeNode* node) {
    uint64_t size = TXgc::GCBase::itemSize(node);
    if (const XMLNodeNameRecord* record = node->nameRecord())
        size += record->memorySize();
    else if (node->bareName() != nullptr)
        size += node->bareName()->memorySize();
    if (node->value() != nullptr)
        size += node->value()->memorySize();
    if (const XMLElementNode* element = node->asElement()) {
        for (uint32_t i = 0; i < element->namespaceCount(); i++)
            size += element->namespaceAt(i)->sizeInBytes();
        for (uint32_t i = 0; i < element->attributeCount(); i++)
            size += ownBytes(element->attributeAt(i));
    }
    return size;
}

}  // namespace

uint64_t bytesUsed(const XMLTreeNode* node) {
    // A loop over a list of pending nodes: a tree may be deeper than the
    // stack.
    TXgc::GCList<XMLTreeNode> pending(gcOfNode(node), 16);
    pending.add(const_cast<XMLTreeNode*>(node));
    uint64_t total = 0;
    while (pending.length() > 0) {
        const XMLTreeNode* at = pending.removeLast();
        total += ownBytes(at);
        for (uint32_t i = 0; i < at->childCount(); i++) {
            if (XMLTreeNode* child = at->childAt(i))
                pending.add(child);
        }
    }
    return total;
}

uint64_t treeBytesUsed(const XMLTreeNode* node) {
    while (node->parent() != nullptr)
        node = node->parent();
    return bytesUsed(node);
}

void dispose(XMLTreeNode* node) {
    TXgc::GCList<XMLTreeNode> pending(gcOfNode(node), 16);
    for (uint32_t i = 0; i < node->childCount(); i++) {
        if (XMLTreeNode* child = node->childAt(i))
            pending.add(child);
    }
    while (pending.length() > 0) {
        XMLTreeNode* at = pending.removeLast();
        if (XMLElementNode* element = at->asElement()) {
            for (uint32_t i = 0; i < element->childCount(); i++) {
                if (XMLTreeNode* child = element->childAt(i))
                    pending.add(child);
            }
            element->clearChildren();
        }
        at->setParent(nullptr);
    }
}

}  // namespace Nerith::XMLTree
