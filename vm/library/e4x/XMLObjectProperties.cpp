// XML objects: the E4X property protocol ([[Get]], [[Put]], [[Delete]],
// [[HasProperty]], descendants, method calls) and equality.
//
// Notification functions run script in the middle of a change, and that
// script may change the tree: walks that notify read counts again and
// test every index afterwards.
#include "CoreLibraryConstants.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/e4x/XMLChildPlacement.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/e4x/XMLListClass.h"
#include "vm/library/e4x/xml/XMLPropertyNames.h"
#include "vm/library/e4x/xml/XMLTree.h"
#include "vm/library/e4x/xml/XMLTreeNode.h"
#include "vm/names/Multiname.h"
#include "vm/strings/VmString.h"
#include "vm/strings/XMLName.h"

namespace Nerith {

namespace {

using XMLPropertyNames::isIndexName;
using XMLPropertyNames::matchesNode;


// The value [[Put]] stores: attribute and text values (alone or as a list
// of one) and non-XML values as their string form, other XML values as
// copies.
TaggedValue valueToStore(AvmCore* core, TaggedValue value) {
    if (XMLListObject::isXMLList(value)) {
        auto* list = static_cast<XMLListObject*>(scriptObjectOf(value));
        if (list->length() == 1 && list->nodeAt(0)->isKindIn(kXMLAttributeOrText))
            return stringValue(core->valueToString(value));
        return list->copy()->toValue();
    }
    if (XMLObject::isXML(core, value)) {
        auto* xml = static_cast<XMLObject*>(scriptObjectOf(value));
        if (xml->node()->isKindIn(kXMLAttributeOrText))
            return stringValue(core->valueToString(value));
        return xml->copy()->toValue();
    }
    return stringValue(core->valueToString(value));
}

// An attribute's value: a list's items' string forms joined by spaces.
String* attributeText(AvmCore* core, TaggedValue value) {
    if (!XMLListObject::isXMLList(value))
        return core->valueToString(value);
    auto* list = static_cast<XMLListObject*>(scriptObjectOf(value));
    String* text = core->emptyString();
    String* space = core->newStringFromCString(" ");
    for (uint32_t i = 0; i < list->length(); i++) {
        if (i > 0)
            text = core->concatStrings(text, space);
        text = core->concatStrings(text, core->valueToString(list->itemAt(i)->toValue()));
    }
    return text;
}

TaggedValue valueOrUndefined(String* string) {
    return string != nullptr ? stringValue(string) : kUndefinedValue;
}

}  // namespace

XMLObject* XMLObject::parentObject() {
    XMLTreeNode* parent = node() != nullptr ? node()->parent() : nullptr;
    return parent != nullptr ? xmlClass()->wrap(parent) : nullptr;
}

// ---- [[Get]] ----

TaggedValue XMLObject::getXMLProperty(const Multiname& name) {
    uint32_t index;
    if (isIndexName(name, index))
        return index == 0 ? toValue() : kUndefinedValue;
    XMLListObject* list = XMLListClass::ofToplevel(toplevel())->createList(this, &name);
    list->appendMatchesOf(node(), name, publicNamespace());
    return list->toValue();
}

// ---- [[Put]] ----

void XMLObject::putXMLProperty(const Multiname& name, TaggedValue value) {
    Toplevel* toplevel = this->toplevel();
    AvmCore* core = this->core();
    uint32_t index;
    if (isIndexName(name, index))
        toplevel->throwTypeError(kErrorXmlAssignmentToIndexedXml);
    XMLElementNode* element = node() != nullptr ? node()->asElement() : nullptr;
    if (element == nullptr)
        return;
    const TaggedValue stored = valueToStore(core, value);
    Namespace* ns = publicNamespace();

    if (name.isAttr()) {
        String* text = attributeText(core, stored);
        // The first match keeps its place; later ones go.
        XMLTreeNode* kept = nullptr;
        for (uint32_t i = 0; i < element->attributeCount();) {
            XMLTreeNode* attribute = element->attributeAt(i);
            if (!matchesNode(name, attribute, ns)) {
                i++;
            } else if (kept == nullptr) {
                kept = attribute;
                i++;
            } else {
                element->removeAttributeAt(i);
                attribute->setParent(nullptr);
                notify(core->constant(kStrAttributeRemoved), valueOrUndefined(XMLTree::localName(attribute)),
                       stringValue(attribute->value()));
            }
        }
        if (kept == nullptr) {
            // No attribute takes the any name.
            if (name.name() == nullptr)
                return;
            XMLTreeNode* attribute = XMLTreeNode::createLeaf(core->gc(), XMLNodeKind::Attribute, element, text);
            XMLTree::setQName(attribute, core, name.name(), XMLPropertyNames::singleNamespace(name));
            element->addAttribute(attribute);
            notify(core->constant(kStrAttributeAdded), stringValue(name.name()), stringValue(text));
        } else {
            String* old = kept->value();
            kept->setValue(text);
            notify(core->constant(kStrAttributeChanged), valueOrUndefined(XMLTree::localName(kept)),
                   valueOrUndefined(old));
        }
        return;
    }

    if (name.name() != nullptr && !isValidXmlName(name.name()))
        return;
    const bool primitive =
        !XMLObject::isXML(core, stored) && !XMLListObject::isXMLList(stored) && !name.isAnyName();
    // The lowest matching child stays; the others go, from the last.
    int64_t found = -1;
    for (uint32_t i = element->childCount(); i > 0; i--) {
        if (i > element->childCount())
            continue;
        XMLTreeNode* child = element->childAt(i - 1);
        if (!matchesNode(name, child, ns))
            continue;
        if (found >= 0 && uint64_t(found) < element->childCount()) {
            XMLTreeNode* removed = element->childAt(uint32_t(found));
            XMLTree::removeChildDetached(element, uint32_t(found));
            if (removed->isElement() && XMLTree::hasNotificationListener(element))
                notifyChild(core->constant(kStrNodeRemoved), xmlClass()->wrap(removed)->toValue(), nullptr);
        }
        found = i - 1;
    }
    uint32_t at;
    if (found >= 0 && uint64_t(found) < element->childCount()) {
        at = uint32_t(found);
    } else if (!primitive) {
        at = element->childCount();
    } else {
        XMLElementNode* made = XMLElementNode::create(core->gc(), element);
        Namespace* madeNs = XMLPropertyNames::singleNamespace(name);
        if (madeNs == nullptr)
            madeNs = toplevel->getDefaultNamespace();
        XMLTree::setQName(made, core, name.name(), madeNs);
        XMLTree::placeChild(element, toplevel, element->childCount(), made);
        XMLTree::addInScopeNamespace(made, core, madeNs, ns);
        at = element->childCount() - 1;
    }

    if (!primitive) {
        XMLTreeNode* old = XMLChildPlacement::replaceAt(element, toplevel, at, stored, kUndefinedValue);
        at = std::min(at, element->childCount() - 1);
        if (XMLTree::hasNotificationListener(element) && at < element->childCount())
            notifyChild(core->constant(old != nullptr ? kStrNodeChanged : kStrNodeAdded),
                        xmlClass()->wrap(element->childAt(at))->toValue(), old);
        return;
    }
    XMLElementNode* target = element->childAt(at) != nullptr ? element->childAt(at)->asElement() : nullptr;
    if (target == nullptr) {
        // Not an element (only the any name matches other nodes, and it is
        // never primitive): the text takes the child's place.
        XMLChildPlacement::replaceAt(element, toplevel, at, stored, kUndefinedValue);
        return;
    }
    TaggedValue detail = kUndefinedValue;
    if (XMLTree::hasNotificationListener(target) && target->childCount() > 0) {
        XMLObject* targetObject = xmlClass()->wrap(target);
        detail = xmlClass()->wrap(target->childAt(0))->toValue();
        for (uint32_t i = 0; i < target->childCount(); i++) {
            XMLTreeNode* child = target->childAt(i);
            if (child->isElement())
                targetObject->notifyChild(core->constant(kStrNodeRemoved), xmlClass()->wrap(child)->toValue(),
                                          nullptr);
        }
    }
    while (target->childCount() > 0)
        XMLTree::removeChildDetached(target, target->childCount() - 1);
    String* text = core->valueToString(stored);
    if (text->length() > 0)
        XMLChildPlacement::replaceAt(target, toplevel, 0, stringValue(text), detail);
}

// ---- [[Delete]] and [[HasProperty]] ----

bool XMLObject::deleteXMLProperty(const Multiname& name) {
    uint32_t index;
    if (isIndexName(name, index))
        return true;
    XMLElementNode* element = node() != nullptr ? node()->asElement() : nullptr;
    if (element == nullptr)
        return true;
    AvmCore* core = this->core();
    Namespace* ns = publicNamespace();
    if (name.isAttr()) {
        for (uint32_t i = 0; i < element->attributeCount();) {
            XMLTreeNode* attribute = element->attributeAt(i);
            if (!matchesNode(name, attribute, ns)) {
                i++;
                continue;
            }
            element->removeAttributeAt(i);
            attribute->setParent(nullptr);
            notify(core->constant(kStrAttributeRemoved), valueOrUndefined(XMLTree::localName(attribute)),
                   valueOrUndefined(attribute->value()));
        }
        return true;
    }
    for (uint32_t i = 0; i < element->childCount();) {
        XMLTreeNode* child = element->childAt(i);
        if (!matchesNode(name, child, ns)) {
            i++;
            continue;
        }
        XMLTree::removeChildDetached(element, i);
        if (child->isElement() && XMLTree::hasNotificationListener(element))
            notifyChild(core->constant(kStrNodeRemoved), xmlClass()->wrap(child)->toValue(), nullptr);
    }
    return true;
}

bool XMLObject::hasXMLProperty(const Multiname& name) const {
    uint32_t index;
    if (isIndexName(name, index))
        return index == 0;
    return XMLPropertyNames::hasMatch(node(), name, publicNamespace());
}

// ---- Descendants ----

XMLListObject* XMLObject::descendants(const Multiname& name) {
    XMLListObject* list = XMLListClass::ofToplevel(toplevel())->createList(nullptr, nullptr);
    list->appendDescendantsOf(node(), name, publicNamespace());
    return list;
}

TaggedValue XMLObject::getDescendants(const Multiname* name) {
    Multiname e4xName;
    XMLPropertyNames::toE4XName(toplevel(), name, e4xName);
    return descendants(e4xName)->toValue();
}

// ---- Equality ----

bool XMLObject::equals(TaggedValue value) {
    AvmCore* core = this->core();
    if (node() == nullptr)
        return false;
    if (XMLListObject::isXMLList(value))
        return static_cast<XMLListObject*>(scriptObjectOf(value))->equals(toValue());
    if (XMLObject::isXML(core, value)) {
        const XMLTreeNode* other = static_cast<XMLObject*>(scriptObjectOf(value))->node();
        return other != nullptr && XMLTree::deepEquals(node(), other, toplevel(), publicNamespace());
    }
    return XMLTree::hasSimpleContent(node()) && toString()->equals(core->valueToString(value));
}

// ---- The primitive value ----

TaggedValue XMLObject::defaultValue() {
    return stringValue(toString());
}

// ---- Method calls ----

TaggedValue XMLObject::callProperty(const Multiname* name, uint32_t argc, TaggedValue* argv) {
    Toplevel* toplevel = this->toplevel();
    TaggedValue result = kUndefinedValue;
    if (callPrototypeMethod(name, argc, argv, result))
        return result;
    const TaggedValue found = getPropertyByMultiname(name);
    if (XMLListObject::isXMLList(found) && static_cast<XMLListObject*>(scriptObjectOf(found))->length() == 0 &&
        node() != nullptr && XMLTree::hasSimpleContent(node())) {
        const TaggedValue text = stringValue(toString());
        argv[0] = text;
        return toplevel->callPropertyWithBinding(text, name, argc, argv, toplevel->dispatchTableOfValue(text));
    }
    argv[0] = toValue();
    return toplevel->callValue(found, argc, argv);
}

}  // namespace Nerith
