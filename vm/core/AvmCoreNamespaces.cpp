// Making and interning namespaces, and their API versions. A public
// namespace whose URI has versions exists once per API version, so that a
// library block can define a name for some versions only; every other
// namespace has one form.
#include "vm/names/ApiVersions.h"
#include "vm/core/AvmCore.h"
#include "vm/names/NamespaceSet.h"
#include "vm/core/CoreLibraryHooks.h"
#include "vm/strings/XMLName.h"
#include "vm/values/ValueHashtableHolder.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

// The prefix of a namespace made without one: none for a URI, the empty
// string for the empty URI (which is its own prefix in XML).
TaggedValue implicitPrefix(String* uri) {
    return uri->length() == 0 ? stringValue(uri) : kUndefinedValue;
}

// The URI a QName stands for as a namespace: its own URI when it has one.
// A QName of any namespace (and every other value) gives its string form.
String* uriOfValue(AvmCore* core, TaggedValue value) {
    if (AvmCore::isObjectOfBuiltinType(value, kBuiltinQName)) {
        const TaggedValue uri = core->coreLibraryHooks().qnameUri(value);
        if (!isNull(uri))
            return core->internString(stringOf(uri));
    }
    return core->internValueString(value);
}

}  // namespace

void AvmCore::makePublicNamespaces() {
    String* const empty = emptyString();
    m_publicNamespace = internNamespace(makeNamespace(empty, Namespace::kPublic, 0));
    m_publicNamespace->incrementRef();
    m_versionedUris = PlainValueHashtableHolder::create(m_gc, 2);
    m_versionedUris->table().add(stringValue(empty), kTrueValue);
    m_publicNamespaces = NamespaceSet::create(m_gc, kApiVersionCount);
    for (int32_t version = 0; version < kApiVersionCount; version++) {
        Namespace* ns = internNamespace(makeNamespace(empty, Namespace::kPublic, version));
        m_publicNamespaces->initNamespaceAt(uint32_t(version), ns);
    }
}

Namespace* AvmCore::publicNamespaceFor(int32_t apiVersion) const {
    return m_publicNamespaces->namespaceAt(uint32_t(apiVersion));
}

Namespace* AvmCore::makeNamespace(String* uri, Namespace::Kind kind, int32_t versionIndex) {
    uri = internString(uri);
    return Namespace::create(m_gc, implicitPrefix(uri), uri, kind,
                             apiVersionValue(versionIndex, m_apiSeries));
}

Namespace* AvmCore::makeNamespaceUnversioned(String* uri, Namespace::Kind kind) {
    uri = internString(uri);
    const int32_t version = kind == Namespace::kPublic ? kApiVersionNewest : 0;
    return Namespace::create(m_gc, implicitPrefix(uri), uri, kind, version);
}

Namespace* AvmCore::internNamespace(Namespace* ns) {
    // Any null prefix: such a namespace equals only itself.
    if (isNull(ns->prefix()))
        return ns;
    return m_namespaces.intern(ns);
}

Namespace* AvmCore::namespaceForApi(Namespace* ns, int32_t apiVersion) {
    if (ns->kind() != Namespace::kPublic || !uriHasVersions(ns->uri()))
        return ns;
    if (Namespace* found = lookupNamespace(ns->uriAndKind(), apiVersion))
        return found;
    String* uri = ns->uri();
    return internNamespace(Namespace::create(m_gc, implicitPrefix(uri), uri, ns->kind(), apiVersion));
}

bool AvmCore::uriHasVersions(String* uri) const {
    return m_versionedUris->table().contains(stringValue(uri));
}

void AvmCore::registerVersionedUris(const char* const* uris) {
    for (; *uris != nullptr; uris++)
        registerVersionedUri(internCString(*uris));
}

void AvmCore::registerVersionedUri(String* uri) {
    m_versionedUris->table().add(stringValue(uri), kTrueValue);
}

bool AvmCore::stripApiMarker(String*& uri, int32_t& versionIndex) {
    const int32_t length = uri->length();
    if (length == 0 || !isApiMarker(uri->charAt(length - 1)))
        return false;
    versionIndex = int32_t(uri->charAt(length - 1) - kApiMarkerFirst);
    // A copy, not a slice: the stripped URI outlives the marked one, which
    // a slice would keep alive.
    if (length == 1)
        uri = emptyString();
    else if (uri->is8Bit())
        uri = makeStringLatin1(reinterpret_cast<const char*>(uri->latin1Units()), length - 1);
    else
        uri = newStringUTF16(uri->utf16Units(), length - 1);
    return true;
}

bool AvmCore::namespaceVisibleNow(const Namespace* ns) {
    return currentApiVersion() >= ns->apiVersion();
}

Namespace* AvmCore::newNamespaceFromValue(TaggedValue value, Namespace::Kind kind) {
    const int32_t version = currentApiVersion();
    if (isNamespaceValue(value)) {
        const Namespace* source = namespaceOf(value);
        return Namespace::create(m_gc, source->prefix(), source->uri(), kind, version);
    }
    // A QName's URI takes the same implicit prefix as a string: an empty URI
    // with no prefix could not be declared when printed.
    String* uri = uriOfValue(this, value);
    return Namespace::create(m_gc, implicitPrefix(uri), uri, kind, version);
}

Namespace* AvmCore::makeNamespaceFromPrefixAndUri(TaggedValue prefix, TaggedValue uriValue,
                                                  Namespace::Kind kind) {
    String* uri = uriOfValue(this, uriValue);
    TaggedValue prefixValue = kUndefinedValue;
    if (uri->length() == 0) {
        if (prefix != kUndefinedValue && valueToString(prefix)->length() != 0)
            return nullptr;
        prefixValue = stringValue(emptyString());
    } else if (prefix != kUndefinedValue) {
        // A prefix that is no XML name is dropped, not refused.
        String* prefixString = internValueString(prefix);
        if (prefixString->length() == 0 || isValidXmlName(prefixString))
            prefixValue = stringValue(prefixString);
    }
    return Namespace::create(m_gc, prefixValue, uri, kind, currentApiVersion());
}

}  // namespace Nerith
