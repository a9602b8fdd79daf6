// XMLList objects: the target (fixTarget, resolveValue), copies, equality
// and the E4X property protocol by name and by index.
//
// Notification functions and resolving run script in the middle of an
// operation, and that script may change this list or the trees: loops
// read the length again at every step and indexes are tested before use.
#include "CoreLibraryConstants.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/e4x/XMLChildPlacement.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/e4x/XMLListClass.h"
#include "vm/library/e4x/xml/XMLPropertyNames.h"
#include "vm/library/e4x/xml/XMLStackGuard.h"
#include "vm/library/e4x/xml/XMLTree.h"
#include "vm/library/e4x/xml/XMLTreeNode.h"
#include "vm/names/Multiname.h"
#include "vm/values/ValueOperators.h"

namespace Nerith {

namespace {


XMLListObject* asList(TaggedValue value) {
    return XMLListObject::isXMLList(value) ? static_cast<XMLListObject*>(scriptObjectOf(value)) : nullptr;
}

// The value of [[Get]] on an XML object or a list.
TaggedValue getOn(ScriptInstance* base, const Multiname& name) {
    if (XMLListObject* list = asList(base->toValue()))
        return list->getXMLProperty(name);
    return static_cast<XMLObject*>(base)->getXMLProperty(name);
}

void putOn(ScriptInstance* base, const Multiname& name, TaggedValue value) {
    if (XMLListObject* list = asList(base->toValue()))
        list->putXMLProperty(name, value);
    else
        static_cast<XMLObject*>(base)->putXMLProperty(name, value);
}

// A value with nothing in it: undefined, null or an empty list.
bool isEmptyResult(TaggedValue value) {
    if (isNullOrUndefined(value))
        return true;
    XMLListObject* list = asList(value);
    return list != nullptr && list->length() == 0;
}

}  // namespace

// ---- The target ----

void XMLListObject::fixTarget() {
    if (!m_needsTargetFix)
        return;
    m_needsTargetFix = false;
    if (length() == 0)
        return;
    XMLTreeNode* last = nodeAt(length() - 1);
    XMLTreeNode* parent = last->parent();
    if (parent == nullptr) {
        setTargetObject(nullptr);
    } else if (targetObject() != nullptr && XMLObject::isXML(core(), targetObject()->toValue()) &&
               static_cast<XMLObject*>(targetObject())->node() != parent) {
        setTargetObject(XMLClass::ofToplevel(toplevel())->wrap(parent));
    }
    if (last->kind() == XMLNodeKind::ProcessingInstruction)
        return;
    Multiname name;
    if (XMLTree::getQName(last, name, publicNamespaceAt(length() - 1)))
        setTargetProperty(&name);
}

ScriptInstance* XMLListObject::resolveValue() {
    if (length() > 0)
        return this;
    Toplevel* toplevel = this->toplevel();
    checkXmlStack(toplevel);
    fixTarget();
    const Multiname* property = targetProperty();
    ScriptInstance* target = targetObject();
    if (target == nullptr || property == nullptr || property->isAttr() || property->name() == nullptr)
        return nullptr;
    // The name outlives any change of this list's target below.
    const Multiname name = *property;
    ScriptInstance* base = target;
    if (XMLListObject* list = asList(target->toValue()))
        base = list->resolveValue();
    if (base == nullptr)
        return nullptr;
    TaggedValue found = getOn(base, name);
    if (!isEmptyResult(found))
        return scriptObjectOf(found);
    XMLListObject* baseList = asList(base->toValue());
    if (baseList != nullptr && baseList->length() > 1)
        toplevel->throwTypeError(kErrorXmlAssignmentToManyItemList);
    putOn(base, name, stringValue(core()->emptyString()));
    found = getOn(base, name);
    // Nothing made (the base cannot take the element): unresolvable. An
    // empty list here would send a caller that takes it as its base
    // through this resolution again, once more per level of targets.
    return isEmptyResult(found) || !isObjectValue(found) ? nullptr : scriptObjectOf(found);
}

// ---- Copies and equality ----

XMLListObject* XMLListObject::copy() {
    fixTarget();
    XMLListObject* made = XMLListClass::ofToplevel(toplevel())->createList(targetObject(), targetProperty());
    const XMLCopySettings settings = XMLClass::ofToplevel(toplevel())->copySettings();
    made->nodes().reserve(length());
    for (uint32_t i = 0; i < length(); i++)
        made->storeItem(i, XMLTree::deepCopy(nodeAt(i), toplevel(), settings), nullptr);
    return made;
}

bool XMLListObject::equals(TaggedValue value) {
    if (value == kUndefinedValue && length() == 0)
        return true;
    // Items compare as the VM's == does, so a text item equals an element
    // with the same simple content. That comparison may call into script,
    // which may change either list: lengths are read again at every step.
    AvmCore* core = this->core();
    XMLListObject* other = asList(value);
    if (other == nullptr)
        return length() == 1 && equalsValues(core, itemAt(0)->toValue(), value) == kTrueValue;
    if (other->length() != length())
        return false;
    for (uint32_t i = 0; i < length() && i < other->length(); i++) {
        if (nodeAt(i) == other->nodeAt(i))
            continue;
        if (equalsValues(core, itemAt(i)->toValue(), other->itemAt(i)->toValue()) != kTrueValue)
            return false;
    }
    return other->length() == length();
}

// ---- [[Get]], [[Put]], [[Delete]], [[HasProperty]] by name ----

TaggedValue XMLListObject::getXMLProperty(const Multiname& name) {
    uint32_t index;
    if (XMLPropertyNames::isIndexName(name, index))
        return getIndexedProperty(index);
    // The result targets the last item that gave matches (and the name),
    // as if each item's own result had been appended in turn.
    XMLListObject* result = XMLListClass::ofToplevel(toplevel())->createList(this, &name);
    int64_t lastGiving = -1;
    for (uint32_t i = 0; i < length(); i++) {
        if (result->appendMatchesOf(nodeAt(i), name, publicNamespaceAt(i)) > 0)
            lastGiving = i;
    }
    if (lastGiving >= 0)
        result->setTargetObject(itemAt(uint32_t(lastGiving)));
    result->m_needsTargetFix = false;
    return result->toValue();
}

void XMLListObject::putXMLProperty(const Multiname& name, TaggedValue value) {
    uint32_t index;
    if (XMLPropertyNames::isIndexName(name, index)) {
        setIndexedProperty(index, value);
        return;
    }
    if (length() > 1)
        toplevel()->throwTypeError(kErrorXmlAssignmentToManyItemList);
    if (length() == 0) {
        ScriptInstance* resolved = resolveValue();
        if (resolved == nullptr)
            return;
        XMLListObject* list = asList(resolved->toValue());
        if (list != nullptr && list->length() != 1)
            return;
        appendValue(resolved->toValue());
        if (length() == 0)
            return;
    }
    itemAt(0)->putXMLProperty(name, value);
}

bool XMLListObject::deleteXMLProperty(const Multiname& name) {
    uint32_t index;
    if (XMLPropertyNames::isIndexName(name, index))
        return deleteIndexedProperty(index);
    for (uint32_t i = 0; i < length(); i++) {
        if (nodeAt(i)->isElement())
            itemAt(i)->deleteXMLProperty(name);
    }
    return true;
}

bool XMLListObject::hasXMLProperty(const Multiname& name) const {
    uint32_t index;
    if (XMLPropertyNames::isIndexName(name, index))
        return index < length();
    for (uint32_t i = 0; i < length(); i++) {
        if (XMLPropertyNames::hasMatch(nodeAt(i), name, publicNamespaceAt(i)))
            return true;
    }
    return false;
}

XMLListObject* XMLListObject::descendants(const Multiname& name) {
    XMLListObject* result = XMLListClass::ofToplevel(toplevel())->createList(nullptr, nullptr);
    for (uint32_t i = 0; i < length(); i++)
        result->appendDescendantsOf(nodeAt(i), name, publicNamespaceAt(i));
    return result;
}

// ---- By index ----

void XMLListObject::setIndexedProperty(uint32_t index, TaggedValue value) {
    Toplevel* toplevel = this->toplevel();
    AvmCore* core = this->core();
    XMLClass* xmlClass = XMLClass::ofToplevel(toplevel);
    fixTarget();
    ScriptInstance* resolved = nullptr;
    if (ScriptInstance* target = targetObject()) {
        XMLListObject* targetList = asList(target->toValue());
        resolved = targetList != nullptr ? targetList->resolveValue() : target;
        if (resolved == nullptr)
            return;
    }

    if (index >= length()) {
        if (XMLListObject* list = resolved != nullptr ? asList(resolved->toValue()) : nullptr) {
            if (list->length() != 1)
                return;
            resolved = list->itemAt(0);
        }
        auto* owner = static_cast<XMLObject*>(resolved);
        XMLElementNode* parent = owner != nullptr ? owner->node()->asElement() : nullptr;
        if (owner != nullptr && parent == nullptr)
            return;
        const Multiname* property = targetProperty();
        XMLTreeNode* made;
        if (property != nullptr && property->isAttr()) {
            // Without an element to receive it the attribute has nowhere
            // to go.
            if (owner == nullptr || property->name() == nullptr || !isEmptyResult(owner->getXMLProperty(*property)))
                return;
            made = XMLTreeNode::createLeaf(core->gc(), XMLNodeKind::Attribute, parent, core->emptyString());
            XMLTree::setQName(made, core, property->name(), XMLPropertyNames::singleNamespace(*property));
            parent->addAttribute(made);
            owner->notify(core->constant(kStrAttributeAdded), stringValue(property->name()), kUndefinedValue);
        } else {
            const bool valueIsText =
                XMLObject::isXML(core, value) &&
                static_cast<XMLObject*>(scriptObjectOf(value))->node()->isKindIn(kXMLAttributeOrText);
            if (property == nullptr || property->name() == nullptr || valueIsText) {
                made = XMLTreeNode::createLeaf(core->gc(), XMLNodeKind::Text, nullptr, core->emptyString());
            } else {
                made = XMLElementNode::create(core->gc(), nullptr);
                XMLTree::setQName(made, core, property->name(), XMLPropertyNames::singleNamespace(*property));
            }
            if (parent != nullptr) {
                const int32_t last = length() > 0 ? parent->indexOfChild(nodeAt(length() - 1)) : -1;
                XMLTree::insertChild(parent, toplevel, last >= 0 ? uint32_t(last) + 1 : parent->childCount(), made);
            }
            // An element takes the name of the value.
            if (made->isElement()) {
                Multiname valueName;
                if (XMLObject::isXML(core, value)) {
                    auto* xml = static_cast<XMLObject*>(scriptObjectOf(value));
                    if (XMLTree::getQName(xml->node(), valueName, xml->publicNamespace()))
                        XMLTree::setQName(made, core, valueName.name(), valueName.firstNamespace());
                } else if (XMLListObject* list = asList(value)) {
                    if (const Multiname* listName = list->targetProperty(); listName != nullptr &&
                                                                          listName->name() != nullptr)
                        XMLTree::setQName(made, core, listName->name(), XMLPropertyNames::singleNamespace(*listName));
                }
            }
        }
        appendNode(made);
        index = length() - 1;
    }

    XMLListObject* valueList = asList(value);
    const bool isXMLValue = XMLObject::isXML(core, value);
    if ((!isXMLValue && valueList == nullptr) ||
        (isXMLValue && static_cast<XMLObject*>(scriptObjectOf(value))->node()->isKindIn(kXMLAttributeOrText)) ||
        (valueList != nullptr && valueList->length() == 1 && valueList->nodeAt(0)->isKindIn(kXMLAttributeOrText))) {
        value = stringValue(core->valueToString(value));
        valueList = nullptr;
    }
    if (index >= length())
        return;
    XMLTreeNode* item = nodeAt(index);
    XMLElementNode* itemParent = item->parent() != nullptr ? item->parent()->asElement() : nullptr;

    if (item->kind() == XMLNodeKind::Attribute) {
        if (itemParent == nullptr) {
            item->setValue(core->valueToString(value));
            return;
        }
        Multiname name;
        XMLTree::getQName(item, name, publicNamespaceAt(index));
        XMLObject* owner = xmlClass->wrap(itemParent);
        owner->putXMLProperty(name, value);
        XMLListObject* attributes = asList(owner->getXMLProperty(name));
        if (attributes != nullptr && attributes->length() > 0 && index < length())
            storeItem(index, attributes->nodeAt(0), nullptr);
        return;
    }

    if (valueList != nullptr) {
        XMLListObject* replacement = XMLListClass::ofToplevel(toplevel)->createList(nullptr, nullptr);
        replacement->appendItemsOf(valueList);
        const int32_t at = itemParent != nullptr ? itemParent->indexOfChild(item) : -1;
        if (at >= 0) {
            XMLChildPlacement::replaceAt(itemParent, toplevel, uint32_t(at), replacement->toValue(), kUndefinedValue);
            // The parent now holds the nodes the list's items became.
            for (uint32_t j = 0; j < replacement->length() && uint32_t(at) + j < itemParent->childCount(); j++)
                replacement->storeItem(j, itemParent->childAt(uint32_t(at) + j), nullptr);
            if (XMLTree::hasNotificationListener(itemParent)) {
                XMLObject* owner = xmlClass->wrap(itemParent);
                for (uint32_t j = 0; j < replacement->length() && uint32_t(at) + j < itemParent->childCount(); j++) {
                    XMLTreeNode* placed = itemParent->childAt(uint32_t(at) + j);
                    if (placed->parent() != itemParent)
                        continue;
                    const TaggedValue placedValue = xmlClass->wrap(placed)->toValue();
                    if (j == 0)
                        owner->notifyChild(core->constant(kStrNodeChanged), placedValue, placed != item ? item : nullptr);
                    else
                        owner->notifyChild(core->constant(kStrNodeAdded), placedValue, nullptr);
                }
            }
        }
        if (index < length())
            replaceItemByItemsOf(index, replacement);
        return;
    }

    if (isXMLValue || item->isKindIn(kXMLChildLeafKinds)) {
        const int32_t at = itemParent != nullptr ? itemParent->indexOfChild(item) : -1;
        if (at >= 0) {
            XMLChildPlacement::replaceAt(itemParent, toplevel, uint32_t(at), value, kUndefinedValue);
            if (XMLTreeNode* placed = itemParent->childAt(uint32_t(at))) {
                value = xmlClass->wrap(placed)->toValue();
                if (XMLTree::hasNotificationListener(itemParent))
                    xmlClass->wrap(itemParent)->notifyChild(core->constant(kStrNodeAdded), value, nullptr);
            }
        }
        XMLObject* stored = XMLObject::isXML(core, value) ? static_cast<XMLObject*>(scriptObjectOf(value))
                                                         : xmlClass->convertToXML(value);
        if (index < length())
            storeItem(index, stored->node(), stored);
        return;
    }

    // An element item and a string: the text becomes its only content.
    itemAt(index)->putXMLProperty(Multiname(), value);
}

bool XMLListObject::deleteIndexedProperty(uint32_t index) {
    if (index >= length())
        return true;
    XMLTreeNode* item = nodeAt(index);
    if (XMLElementNode* parent = item->parent() != nullptr ? item->parent()->asElement() : nullptr) {
        XMLObject* owner = XMLClass::ofToplevel(toplevel())->wrap(parent);
        if (item->kind() == XMLNodeKind::Attribute) {
            Multiname name;
            if (XMLTree::getQName(item, name, publicNamespaceAt(index)))
                owner->deleteXMLProperty(name);
        } else {
            const int32_t at = parent->indexOfChild(item);
            if (at >= 0) {
                XMLTree::removeChildDetached(parent, uint32_t(at));
                if (item->isElement() && XMLTree::hasNotificationListener(parent))
                    owner->notifyChild(core()->constant(kStrNodeRemoved), itemAt(index)->toValue(), nullptr);
            }
        }
    }
    // A notification may have changed the list: the item goes only if it
    // is still there.
    if (index < length() && nodeAt(index) == item)
        removeItemAt(index);
    return true;
}

// ---- Descendants and method calls ----

TaggedValue XMLListObject::getDescendants(const Multiname* name) {
    Multiname e4xName;
    XMLPropertyNames::toE4XName(toplevel(), name, e4xName);
    return descendants(e4xName)->toValue();
}

TaggedValue XMLListObject::callProperty(const Multiname* name, uint32_t argc, TaggedValue* argv) {
    Toplevel* toplevel = this->toplevel();
    TaggedValue result = kUndefinedValue;
    if (callPrototypeMethod(name, argc, argv, result))
        return result;
    const TaggedValue found = getPropertyByMultiname(name);
    XMLListObject* foundList = asList(found);
    if (foundList != nullptr && foundList->length() == 0 && length() == 1)
        return itemAt(0)->callProperty(name, argc, argv);
    argv[0] = toValue();
    return toplevel->callValue(found, argc, argv);
}

}  // namespace Nerith
