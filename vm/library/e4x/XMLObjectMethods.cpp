// The XML methods that change or compare a node's children: appendChild,
// prependChild, the two insertions, replace, setChildren, normalize,
// contains, and the two property questions.
//
// Values are prepared (which may run script: a toString) before any index
// is taken, and every change after a notification re-reads the children,
// since a listener may have changed them.
#include <algorithm>

#include "CoreLibraryConstants.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/e4x/QNameClass.h"
#include "vm/library/e4x/XMLChildPlacement.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/e4x/XMLListClass.h"
#include "vm/library/e4x/XMLMethodSupport.h"
#include "vm/library/e4x/xml/XMLStackGuard.h"
#include "vm/library/e4x/xml/XMLTree.h"
#include "vm/library/e4x/xml/XMLTreeNode.h"
#include "vm/names/Multiname.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

// The value replace places: a copy of XML and XMLList values; under the
// older rule other values are parsed as XML, else they stay text.
TaggedValue prepareReplacementValue(Toplevel* toplevel, TaggedValue value) {
    AvmCore* core = toplevel->core();
    if (XMLObject::isXML(core, value))
        return static_cast<XMLObject*>(scriptObjectOf(value))->copy()->toValue();
    if (XMLListObject::isXMLList(value))
        return static_cast<XMLListObject*>(scriptObjectOf(value))->copy()->toValue();
    String* text = core->valueToString(value);
    if (xmlParsesChildValues(core))
        return XMLClass::ofToplevel(toplevel)->convertToXML(stringValue(text))->toValue();
    return stringValue(text);
}

// The index of `node` among the children, trying `hint` first.
int32_t childIndexOf(const XMLElementNode* element, const XMLTreeNode* node, uint32_t hint) {
    return element->childAt(hint) == node ? int32_t(hint) : element->indexOfChild(node);
}

void notifyRemoved(XMLObject* target, XMLTreeNode* removed) {
    XMLObject* removedObject = XMLClass::ofToplevel(target->toplevel())->wrap(removed);
    target->notifyChild(target->core()->constant(kStrNodeRemoved), removedObject->toValue(), nullptr);
}

void normalizeElement(XMLObject* target, XMLElementNode* element, bool listening) {
    Toplevel* toplevel = target->toplevel();
    AvmCore* core = toplevel->core();
    checkXmlStack(toplevel);
    XMLClass* xmlClass = XMLClass::ofToplevel(toplevel);
    XMLObject* elementObject = listening ? xmlClass->wrap(element) : nullptr;
    uint32_t i = 0;
    while (i < element->childCount()) {
        XMLTreeNode* child = element->childAt(i);
        if (child->isElement()) {
            normalizeElement(target, child->asElement(), listening);
            i++;
            continue;
        }
        if (!child->isKindIn(kXMLTextKinds)) {
            i++;
            continue;
        }
        String* old = child->value();
        for (;;) {
            const int32_t at = childIndexOf(element, child, i);
            XMLTreeNode* next = at >= 0 ? element->childAt(uint32_t(at) + 1) : nullptr;
            if (next == nullptr || !next->isKindIn(kXMLTextKinds))
                break;
            child->setValue(core->concatStrings(child->value(), next->value()));
            XMLTree::removeChildDetached(element, uint32_t(at) + 1);
            if (listening)
                notifyRemoved(elementObject, next);
        }
        const int32_t at = childIndexOf(element, child, i);
        bool removed = false;
        if (at >= 0 && child->value()->isWhitespace()) {
            XMLTree::removeChildDetached(element, uint32_t(at));
            removed = true;
            if (listening)
                notifyRemoved(elementObject, child);
        }
        if (listening && !child->value()->equals(old))
            xmlClass->wrap(child)->notify(core->constant(kStrTextSet), stringValue(child->value()),
                                          stringValue(old));
        if (!removed)
            i = at >= 0 ? uint32_t(at) + 1 : i + 1;
        else
            i = uint32_t(at);
    }
}

}  // namespace

bool XMLObject::AS3_hasOwnProperty(TaggedValue P) {
    return hasNamedProperty(P);
}

bool XMLObject::AS3_propertyIsEnumerable(TaggedValue P) {
    return core()->internValueString(P)->equalsLatin1("0");
}

ScriptInstance* XMLObject::AS3_appendChild(TaggedValue child) {
    const TaggedValue value = prepareXmlChildValue(toplevel(), child);
    if (XMLElementNode* element = node()->asElement()) {
        XMLChildPlacement::insertAt(element, toplevel(), element->childCount(), value);
        notifyChild(core()->constant(kStrNodeAdded), value, nullptr);
    }
    return this;
}

ScriptInstance* XMLObject::AS3_prependChild(TaggedValue value) {
    const TaggedValue prepared = prepareXmlChildValue(toplevel(), value);
    if (XMLElementNode* element = node()->asElement()) {
        XMLChildPlacement::insertAt(element, toplevel(), 0, prepared);
        notifyChild(core()->constant(kStrNodeAdded), prepared, nullptr);
    }
    return this;
}

TaggedValue XMLObject::insertChildBeside(TaggedValue child1, TaggedValue child2, bool after) {
    XMLElementNode* element = node()->asElement();
    if (element == nullptr)
        return kUndefinedValue;
    const TaggedValue value = prepareXmlChildValue(toplevel(), child2);
    uint32_t index = 0;
    if (isNull(child1)) {
        index = after ? 0 : element->childCount();
    } else {
        const XMLTreeNode* reference = nullptr;
        if (isXML(core(), child1)) {
            reference = static_cast<XMLObject*>(scriptObjectOf(child1))->node();
        } else if (XMLListObject::isXMLList(child1)) {
            auto* list = static_cast<XMLListObject*>(scriptObjectOf(child1));
            if (list->length() == 1)
                reference = list->nodeAt(0);
        }
        const int32_t at = reference != nullptr ? element->indexOfChild(reference) : -1;
        if (at < 0)
            return kUndefinedValue;
        index = after ? uint32_t(at) + 1 : uint32_t(at);
    }
    XMLChildPlacement::insertAt(element, toplevel(), index, value);
    notifyChild(core()->constant(kStrNodeAdded), value, nullptr);
    return toValue();
}

TaggedValue XMLObject::AS3_insertChildAfter(TaggedValue child1, TaggedValue child2) {
    return insertChildBeside(child1, child2, true);
}

TaggedValue XMLObject::AS3_insertChildBefore(TaggedValue child1, TaggedValue child2) {
    return insertChildBeside(child1, child2, false);
}

ScriptInstance* XMLObject::AS3_replace(TaggedValue propertyName, TaggedValue value) {
    XMLElementNode* element = node()->asElement();
    if (element == nullptr)
        return this;
    const TaggedValue prepared = prepareReplacementValue(toplevel(), value);
    uint32_t index = 0;
    if (core()->valueToString(propertyName)->parseIndex(index)) {
        XMLTreeNode* old =
            XMLChildPlacement::replaceAt(element, toplevel(), index, prepared, kUndefinedValue);
        notifyChild(core()->constant(kStrNodeChanged), prepared, old);
        return this;
    }
    const Multiname pattern = qnameClassOf(toplevel())->fromName(propertyName, false)->name();
    const bool listening = XMLTree::hasNotificationListener(element);
    // From the last child to the first, each match removes the one noted
    // before it, so the lowest match is left.
    XMLTreeNode* noted = nullptr;
    uint32_t notedIndex = 0;
    for (uint32_t k = element->childCount(); k > 0; k--) {
        if (k > element->childCount()) {
            k = element->childCount() + 1;
            continue;
        }
        XMLTreeNode* child = element->childAt(k - 1);
        if (!xmlNameMatches(pattern, child, publicNamespace()))
            continue;
        if (noted != nullptr) {
            const int32_t at = childIndexOf(element, noted, notedIndex);
            if (at >= 0) {
                XMLTree::removeChildDetached(element, uint32_t(at));
                if (listening && noted->isElement())
                    notifyRemoved(this, noted);
            }
        }
        noted = child;
        notedIndex = k - 1;
    }
    if (noted == nullptr)
        return this;
    const int32_t at = childIndexOf(element, noted, notedIndex);
    if (at < 0)
        return this;
    XMLTreeNode* old =
        XMLChildPlacement::replaceAt(element, toplevel(), uint32_t(at), prepared, kUndefinedValue);
    notifyChild(core()->constant(old != nullptr ? kStrNodeChanged : kStrNodeAdded), prepared, old);
    return this;
}

ScriptInstance* XMLObject::AS3_setChildren(TaggedValue value) {
    setNamedProperty(stringValue(core()->constant(kStrAsterisk)), value);
    return this;
}

ScriptInstance* XMLObject::AS3_normalize() {
    if (XMLElementNode* element = node()->asElement())
        normalizeElement(this, element, XMLTree::hasNotificationListener(element));
    return this;
}

bool XMLObject::AS3_contains(TaggedValue value) {
    if (value == toValue())
        return true;
    if (!isXML(core(), value))
        return false;
    const XMLTreeNode* other = static_cast<XMLObject*>(scriptObjectOf(value))->node();
    return other != nullptr && XMLTree::deepEquals(node(), other, toplevel(), publicNamespace());
}

}  // namespace Nerith
