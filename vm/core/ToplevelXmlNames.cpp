// E4X names: a value made into an XML name, an unqualified XML name
// qualified with the default XML namespace, and that default.
#include "vm/core/AvmCore.h"
#include "vm/core/CoreLibraryHooks.h"
#include "vm/errors/ErrorIds.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/names/NamespaceSet.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/core/Toplevel.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

bool sameXmlNamespace(const Namespace* a, const Namespace* b) {
    return a->prefix() == b->prefix() && a->uri() == b->uri() && a->kind() == b->kind();
}

}  // namespace

TaggedValue Toplevel::toAttributeName(TaggedValue value) {
    if (isNullOrUndefined(value) || isBooleanValue(value) || isNumberValue(value))
        throwTypeError(kErrorUndefinedTermHasNoProperties);
    TaggedValue name = value;
    if (AvmCore::isObjectOfBuiltinType(value, kBuiltinQName)) {
        if (m_core->coreLibraryHooks().qnameName(value).isAttr())
            return value;
    } else if (isNamespaceValue(value)) {
        name = stringValue(namespaceOf(value)->uri());
    } else if (!isStringValue(value)) {
        name = stringValue(m_core->valueToString(value));
    }
    return m_core->coreLibraryHooks().attributeName(this, name);
}

void Toplevel::toXmlName(TaggedValue value, Multiname& out) {
    if (isNullOrUndefined(value))
        throwTypeError(kErrorUndefinedTermHasNoProperties);
    if (AvmCore::isObjectOfBuiltinType(value, kBuiltinQName)) {
        const Multiname& name = m_core->coreLibraryHooks().qnameName(value);
        // The name's namespace is rebuilt from its URI alone: a name copied
        // from a property access may hold a set, which an XML name cannot.
        const TaggedValue uri = m_core->coreLibraryHooks().qnameUri(value);
        Namespace* ns = nullptr;
        if (!isNull(uri))
            ns = m_core->internNamespace(m_core->newNamespaceFromValue(uri, Namespace::kPublic));
        out = Multiname(ns, name.name());
        out.setAttr(name.isAttr());
        return;
    }
    String* text = isNamespaceValue(value) ? static_cast<Namespace*>(pointerOf(value))->uri()
                                           : m_core->valueToString(value);
    bool attribute = false;
    if (text->length() > 0 && text->charAt(0) == u'@') {
        attribute = true;
        text = text->substring(m_core->sharedStrings(), 1, text->length());
    }
    out = Multiname(m_core->currentPublicNamespace(),
                    text->equalsLatin1("*") ? nullptr : m_core->internString(text));
    out.setAttr(attribute);
}

void Toplevel::qualifyXmlName(const Multiname& in, Multiname& out) {
    out = Multiname();
    if (in.isQName() && !in.isNsset()) {
        out.setNamespace(in.ns());
    } else if (in.isNsset() || in.ns() != nullptr || in.isRtns()) {
        Namespace* defaultNs = getDefaultNamespace();
        const uint32_t count = in.namespaceCount();
        bool present = false;
        for (uint32_t i = 0; i < count && !present; i++)
            present = sameXmlNamespace(in.firstNamespace(i), defaultNs);
        if (present) {
            if (in.isNsset())
                out.setNamespaceSet(in.namespaceSet());
            else
                out.setNamespace(in.ns());
        } else {
            NamespaceSet* set = NamespaceSet::create(gc(), count + 1);
            for (uint32_t i = 0; i < count; i++)
                set->initNamespaceAt(i, in.firstNamespace(i));
            set->initNamespaceAt(count, defaultNs);
            out.setNamespaceSet(set);
        }
    }
    out.setAttr(in.isAttr());
    String* name = in.name();
    if (name != nullptr && name->equalsLatin1("*")) {
        name = nullptr;
    } else if (name != nullptr && !in.isAttr() && name->length() > 0 && name->charAt(0) == u'@') {
        out.setAttr(true);
        String* rest = name->substring(m_core->sharedStrings(), 1, name->length());
        name = rest->equalsLatin1("*") ? nullptr : m_core->internString(rest);
    }
    out.setName(name);
}

Namespace* Toplevel::getDefaultNamespace() {
    Namespace* ns = m_core->findDefaultXmlNamespace();
    if (ns == nullptr)
        throwTypeError(kErrorNoDefaultNamespace);
    return ns;
}

}  // namespace Nerith
