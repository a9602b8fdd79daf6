// The XML methods of names and namespaces: the namespaces in scope and
// declared, adding and removing declarations, the three name setters, and
// the notification function that hears of such changes.
#include <functional>
#include <unordered_set>

#include "memory/RCList.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/e4x/QNameClass.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/e4x/XMLMethodSupport.h"
#include "vm/library/e4x/xml/XMLStackGuard.h"
#include "vm/library/e4x/xml/XMLTree.h"
#include "vm/library/e4x/xml/XMLTreeNode.h"
#include "vm/library/e4x/xml/XMLWriter.h"
#include "vm/names/Multiname.h"
#include "vm/strings/VmString.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/types/Traits.h"

namespace Nerith {

namespace {

constexpr uint32_t kUnnamedKinds =
    uint32_t(XMLNodeKind::Text) | uint32_t(XMLNodeKind::CData) | uint32_t(XMLNodeKind::Comment);

// A namespace value as it is; anything else the namespace it names.
Namespace* namespaceFromValue(AvmCore* core, TaggedValue value) {
    if (isNamespaceValue(value) && namespaceOf(value) != nullptr)
        return namespaceOf(value);
    return core->newNamespaceFromValue(value, Namespace::kPublic);
}

ArrayObject* newNamespaceArray(Toplevel* toplevel, const TXgc::RCList<Namespace>& list) {
    ArrayObject* array = ArrayClass::ofToplevel(toplevel)->newArray(list.length());
    for (uint32_t i = 0; i < list.length(); i++) {
        const TaggedValue value = list.get(i)->toValue();
        array->push(&value, 1);
    }
    return array;
}

// The URI a node's name reads in (the empty one for a bare name).
const String* nameUri(const XMLTreeNode* named, Namespace* publicNamespace) {
    Multiname name;
    if (!XMLTree::getQName(named, name, publicNamespace))
        return nullptr;
    const Namespace* ns = name.firstNamespace();
    return ns != nullptr ? ns->uri() : publicNamespace->uri();
}

// Whether the element's name or an attribute's name prints with `ns`: ns
// is the element's first declaration of its URI, and a name uses that URI.
bool namespaceInUse(const XMLElementNode* element, const Namespace* ns, Namespace* publicNamespace) {
    const Namespace* first = nullptr;
    for (uint32_t i = 0; i < element->namespaceCount() && first == nullptr; i++) {
        if (element->namespaceAt(i)->uri() == ns->uri())
            first = element->namespaceAt(i);
    }
    if (first != ns)
        return false;
    if (nameUri(element, publicNamespace) == ns->uri())
        return true;
    for (uint32_t i = 0; i < element->attributeCount(); i++) {
        if (nameUri(element->attributeAt(i), publicNamespace) == ns->uri())
            return true;
    }
    return false;
}

// Above this many namespaces in the parent's scope, the declarations of an
// element are looked up there by hashing rather than one by one.
constexpr uint32_t kHashedScopeSearch = 16;

struct ScopeKey {
    TaggedValue prefix;
    const String* uri;
    bool operator==(const ScopeKey&) const = default;
};
struct ScopeKeyHash {
    size_t operator()(const ScopeKey& key) const {
        return std::hash<uintptr_t>()(key.prefix) * 31 + std::hash<const void*>()(key.uri);
    }
};

// The namespaces in scope of an element's parent, asked by prefix and URI
// or by URI alone. Prefixes and URIs are interned, so their identity is
// their value.
class ParentScope {
public:
    explicit ParentScope(const TXgc::RCList<Namespace>& list)
        : m_list(list), m_hashed(list.length() > kHashedScopeSearch) {
        if (!m_hashed)
            return;
        for (uint32_t i = 0; i < list.length(); i++) {
            m_pairs.insert({list.get(i)->prefix(), list.get(i)->uri()});
            m_uris.insert(list.get(i)->uri());
        }
    }
    bool holdsPair(const Namespace* ns) const {
        if (m_hashed)
            return m_pairs.count({ns->prefix(), ns->uri()}) != 0;
        for (uint32_t i = 0; i < m_list.length(); i++) {
            if (m_list.get(i)->prefix() == ns->prefix() && m_list.get(i)->uri() == ns->uri())
                return true;
        }
        return false;
    }
    bool holdsUri(const String* uri) const {
        if (m_hashed)
            return m_uris.count(uri) != 0;
        for (uint32_t i = 0; i < m_list.length(); i++) {
            if (m_list.get(i)->uri() == uri)
                return true;
        }
        return false;
    }

private:
    const TXgc::RCList<Namespace>& m_list;
    const bool m_hashed;
    std::unordered_set<ScopeKey, ScopeKeyHash> m_pairs;
    std::unordered_set<const String*> m_uris;
};

void removeNamespaceBelow(XMLObject* target, XMLElementNode* element, Namespace* ns, bool listening) {
    Toplevel* toplevel = target->toplevel();
    checkXmlStack(toplevel);
    if (namespaceInUse(element, ns, target->publicNamespace()))
        return;
    const int32_t index = XMLTree::namespaceIndexFor(element, ns);
    if (index >= 0)
        element->removeNamespaceAt(uint32_t(index));
    // A listener told below may change the children: each step reads them
    // anew.
    for (uint32_t i = 0; i < element->childCount(); i++) {
        XMLTreeNode* child = element->childAt(i);
        if (child != nullptr && child->isElement())
            removeNamespaceBelow(target, child->asElement(), ns, listening);
    }
    if (listening)
        XMLClass::ofToplevel(toplevel)->wrap(element)->notify(toplevel->core()->constant(kStrNamespaceRemoved),
                                                    ns->toValue(), kUndefinedValue);
}

// A name that is not a valid XML name raises TypeError 1117 with it.
void requireXmlName(Toplevel* toplevel, String* name) {
    if (!toplevel->isXMLName(stringValue(name)))
        toplevel->throwTypeError(kErrorXmlInvalidName, name);
}

TaggedValue nameValue(String* name) {
    return name != nullptr ? stringValue(name) : kUndefinedValue;
}

}  // namespace

ScriptInstance* XMLObject::AS3_addNamespace(TaggedValue ns) {
    Namespace* added = namespaceFromValue(core(), ns);
    if (XMLElementNode* element = node()->asElement())
        XMLTree::addInScopeNamespace(element, core(), added, publicNamespace());
    notify(core()->constant(kStrNamespaceAdded), added->toValue(), kUndefinedValue);
    return this;
}

ScriptInstance* XMLObject::AS3_removeNamespace(TaggedValue ns) {
    XMLElementNode* element = node()->asElement();
    if (element == nullptr)
        return this;
    Namespace* removed = namespaceFromValue(core(), ns);
    removeNamespaceBelow(this, element, removed, XMLTree::hasNotificationListener(element));
    return this;
}

ScriptInstance* XMLObject::AS3_inScopeNamespaces() {
    TXgc::RCList<Namespace> list(core()->gc(), 4);
    XMLTree::collectInScopeNamespaces(node(), list);
    if (list.length() == 0)
        list.add(core()->currentPublicNamespace());
    return newNamespaceArray(toplevel(), list);
}

TaggedValue XMLObject::_namespace(TaggedValue prefix, int32_t count) {
    TXgc::RCList<Namespace> list(core()->gc(), 4);
    XMLTree::collectInScopeNamespaces(node(), list);
    if (count > 0) {
        const TaggedValue wanted = stringValue(core()->internValueString(prefix));
        for (uint32_t i = 0; i < list.length(); i++) {
            if (list.get(i)->prefix() == wanted)
                return list.get(i)->toValue();
        }
        return kUndefinedValue;
    }
    if (node()->isKindIn(kUnnamedKinds | uint32_t(XMLNodeKind::ProcessingInstruction)))
        return kNullObjectValue;
    Multiname name;
    const Namespace* nameNs =
        XMLTree::getQName(node(), name, publicNamespace()) ? name.firstNamespace() : nullptr;
    XMLWriter writer(toplevel(), publicNamespace(), XMLClass::ofToplevel(toplevel())->printSettings());
    return writer.namespaceForName(nameNs, &list)->toValue();
}

ScriptInstance* XMLObject::AS3_namespaceDeclarations() {
    TXgc::RCList<Namespace> declarations(core()->gc(), 2);
    const XMLElementNode* element = node()->asElement();
    if (element != nullptr) {
        TXgc::RCList<Namespace> inParent(core()->gc(), 4);
        if (node()->parent() != nullptr)
            XMLTree::collectInScopeNamespaces(node()->parent(), inParent);
        const ParentScope scope(inParent);
        for (uint32_t i = 0; i < element->namespaceCount(); i++) {
            Namespace* ns = element->namespaceAt(i);
            const bool prefixed = isStringValue(ns->prefix()) && stringOf(ns->prefix())->length() > 0;
            const bool covered =
                prefixed ? scope.holdsPair(ns) : ns->uri()->length() == 0 || scope.holdsUri(ns->uri());
            if (!covered)
                declarations.add(ns);
        }
    }
    return newNamespaceArray(toplevel(), declarations);
}

void XMLObject::AS3_setLocalName(TaggedValue name) {
    if (node()->isKindIn(kUnnamedKinds))
        return;
    String* local = nullptr;
    if (QNameObject::isQName(core(), name)) {
        local = static_cast<QNameObject*>(scriptObjectOf(name))->name().name();
        if (local == nullptr)
            local = core()->constant(kStrAsterisk);
    } else {
        local = core()->internValueString(name);
    }
    requireXmlName(toplevel(), local);
    if (!node()->hasName() || XMLTree::localName(node()) == nullptr)
        return;
    String* old = XMLTree::localName(node());
    XMLTree::setQName(node(), core(), local, XMLTree::nameNamespace(node()));
    notify(core()->constant(kStrNameSet), stringValue(local), nameValue(old));
}

void XMLObject::AS3_setName(TaggedValue name) {
    if (node()->isKindIn(kUnnamedKinds))
        return;
    TaggedValue source = name;
    if (QNameObject::isQName(core(), name)) {
        auto* qname = static_cast<QNameObject*>(scriptObjectOf(name));
        if (qname->get_uri() == kNullObjectValue)
            source = stringValue(qname->get_localName());
    }
    const Multiname q = qnameClassOf(toplevel())->fromName(source, false)->name();
    String* local = q.name() != nullptr ? q.name() : core()->constant(kStrAsterisk);
    requireXmlName(toplevel(), local);
    if (!node()->hasName() || XMLTree::localName(node()) == nullptr)
        return;
    String* old = XMLTree::localName(node());
    if (node()->kind() == XMLNodeKind::ProcessingInstruction) {
        XMLTree::setQName(node(), core(), local, core()->currentPublicNamespace());
    } else {
        Namespace* ns = q.isNsset() ? q.firstNamespace() : q.ns();
        XMLTree::setQName(node(), core(), local, ns);
        if (ns != nullptr && ns->uri()->length() != 0) {
            XMLTreeNode* holder = node()->kind() == XMLNodeKind::Attribute ? node()->parent() : node();
            if (holder != nullptr && holder->isElement())
                XMLTree::addInScopeNamespace(holder->asElement(), core(), ns, publicNamespace());
        }
    }
    notify(core()->constant(kStrNameSet), name, nameValue(old));
}

void XMLObject::AS3_setNamespace(TaggedValue ns) {
    if (!node()->isKindIn(uint32_t(XMLNodeKind::Element) | uint32_t(XMLNodeKind::Attribute)))
        return;
    Namespace* given = core()->newNamespaceFromValue(ns, Namespace::kPublic);
    if (node()->hasName() && XMLTree::localName(node()) != nullptr)
        XMLTree::setQName(node(), core(), XMLTree::localName(node()), given);
    XMLTreeNode* holder = node()->kind() == XMLNodeKind::Attribute ? node()->parent() : node();
    if (holder != nullptr && holder->isElement())
        XMLTree::addInScopeNamespace(holder->asElement(), core(), given, publicNamespace());
    notify(core()->constant(kStrNamespaceSet), given->toValue(), kUndefinedValue);
}

ScriptInstance* XMLObject::AS3_notification() {
    return XMLTree::notification(node());
}

TaggedValue XMLObject::AS3_setNotification(ScriptInstance* f) {
    Traits* functionType = core()->builtinTraits().functionType;
    if (f != nullptr && (functionType == nullptr || !f->traits()->subtypeof(functionType)))
        toplevel()->throwArgumentError(kErrorInvalidArgumentValue, core()->newStringFromCString("f"));
    if (XMLElementNode* element = node()->asElement())
        XMLTree::setNotification(element, f, publicNamespace());
    return kUndefinedValue;
}

}  // namespace Nerith
