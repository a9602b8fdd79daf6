#include "legacy/xml/XMLNodeImpl.h"


#include "legacy/AuxiliaryData.h"
#include "legacy/LegacyHost.h"
#include "legacy/ScriptObject.h"
#include "legacy/xml/XMLTokenizer16.h"
#include "player/util/StringRep16.h"

namespace {

// The bits of XMLNodeImpl::m_attributesInSource.
constexpr uint8_t kAttributesInSource = 0x80;
constexpr uint8_t kSourceCodepage = 0x40;
constexpr uint8_t kSourceVersionMask = 0x3F;

// Version 5 content keeps its declarations as nodes that the visible links
// and the script never reach.
bool isHiddenDeclaration(LegacyHost* host, const XMLNodeImpl* node) {
    const uint8_t type = node->nodeType();
    return (type == XMLNodeImpl::kXmlDeclarationNode || type == XMLNodeImpl::kDoctypeNode) &&
           host->contentVersion() == 5;
}

bool isDeclarationType(uint8_t type) {
    return type == XMLNodeImpl::kXmlDeclarationNode || type == XMLNodeImpl::kDoctypeNode;
}

StringRep16* recordOfUnits(LegacyHost* host, const char16_t* units, int32_t count) {
    if (count == 0)
        return host->stringRecords().emptyRecord();
    return StringRep16::fromUTF16N(host->stringRecords(), units, count, host->contentVersion());
}

bool startsWithXmlns(StringRep16* name) {
    static const char16_t kXmlns[] = u"xmlns";
    if (name->length() < 5)
        return false;
    const char16_t* units = name->getUTF16();
    for (int i = 0; i < 5; i++) {
        if (units[i] != kXmlns[i])
            return false;
    }
    return true;
}

// A declaration's prefix: what follows "xmlns:", or the empty text for a
// default declaration (a name of exactly "xmlns", or without ":" as its
// sixth character).
void declaredPrefix(StringRep16* name, const char16_t** units, int32_t* count) {
    const char16_t* all = name->getUTF16();
    if (name->length() > 5 && all[5] == ':') {
        *units = all + 6;
        *count = name->length() - 6;
    } else {
        *units = all;
        *count = 0;
    }
}

bool unitsEqual(const char16_t* a, int32_t aCount, StringRep16* b) {
    if (b->length() != aCount)
        return false;
    const char16_t* units = b->getUTF16();
    for (int32_t i = 0; i < aCount; i++) {
        if (a[i] != units[i])
            return false;
    }
    return true;
}

const char16_t* entityOf(char16_t unit) {
    switch (unit) {
        case '"':
            return u"&quot;";
        case '&':
            return u"&amp;";
        case '\'':
            return u"&apos;";
        case '<':
            return u"&lt;";
        case '>':
            return u"&gt;";
        default:
            return nullptr;
    }
}

void appendRecord(StringRep16* record, std::u16string& out) {
    if (record != nullptr)
        out.append(record->getUTF16(), size_t(record->length()));
}

}  // namespace

XMLNodeImpl* XMLNodeImpl::create(LegacyHost* host, uint8_t nodeType, StringRep16* text, State state) {
    auto* node = new (host->collector(), kAllocFlags) XMLNodeImpl();
    node->m_nodeType = nodeType;
    node->m_value = text;
    node->m_state = text != nullptr ? state : kStateNone;
    return node;
}

bool XMLNodeImpl::traceExact(TXgc::GCBase* gc, size_t) {
    for (const void* field :
         {static_cast<const void*>(m_parentNode.get()), static_cast<const void*>(m_listFirst.get()),
          static_cast<const void*>(m_listNext.get()), static_cast<const void*>(m_listPrevious.get()),
          static_cast<const void*>(m_extras.get()), static_cast<const void*>(m_value.get())})
        gc->markReachable(field);
    return false;
}

bool XMLNodeExtras::traceExact(TXgc::GCBase* gc, size_t) {
    for (const void* field :
         {static_cast<const void*>(scriptObject.value()), static_cast<const void*>(childNodes.value()),
          static_cast<const void*>(attributes.value()), static_cast<const void*>(prefix.get()),
          static_cast<const void*>(localName.get()), static_cast<const void*>(namespaceURI.get())})
        gc->markReachable(field);
    return false;
}

XMLNodeExtras& XMLNodeImpl::extras() {
    if (m_extras == nullptr)
        m_extras = new (TXgc::GCBase::gcOf(this), XMLNodeExtras::kAllocFlags) XMLNodeExtras();
    return *m_extras.get();
}

ScriptObject* XMLNodeImpl::faceIfAny() const {
    const XMLNodeExtras* extras = m_extras.get();
    return extras != nullptr ? extras->scriptObject.value() : nullptr;
}

// ---- Texts ----

bool XMLNodeImpl::textUnits(const char16_t** units, int32_t* count) {
    StringRep16* value = m_value;
    if (value == nullptr)
        return false;
    const char16_t* all = value->getUTF16();
    if (m_length != 0) {
        *units = all + m_offset;
        *count = m_length;
    } else {
        *units = all;
        *count = m_offset != 0 ? 0 : value->length();
    }
    return true;
}

bool XMLNodeImpl::isNamed(const char16_t* name, int32_t count) {
    const char16_t* units = nullptr;
    int32_t length = 0;
    if (m_nodeType != kElementNode || m_state != kStateName || !textUnits(&units, &length) || length != count)
        return false;
    for (int32_t i = 0; i < count; i++) {
        if (units[i] != name[i])
            return false;
    }
    return true;
}

StringRep16* XMLNodeImpl::textRecord(LegacyHost* host) {
    if (m_length == 0 && m_offset == 0)
        return m_value;
    const char16_t* units = nullptr;
    int32_t count = 0;
    textUnits(&units, &count);
    return recordOfUnits(host, units, count);
}

void XMLNodeImpl::setSlice(StringRep16* source, int32_t offset, int32_t length, State state) {
    m_value.set(TXgc::GCBase::of(this), this, source);
    m_offset = offset;
    m_length = length;
    // An empty slice reads as the empty text, whatever its offset.
    if (length == 0)
        m_offset = 1;
    m_state = state;
}

StringRep16* XMLNodeImpl::nodeName(LegacyHost* host) {
    return m_state == kStateName ? textRecord(host) : nullptr;
}

StringRep16* XMLNodeImpl::nodeValue(LegacyHost* host) {
    if (m_state == kStateEncodedValue) {
        const char16_t* units = nullptr;
        int32_t count = 0;
        textUnits(&units, &count);
        std::u16string decoded(units, size_t(count));
        XMLTokenizer16 rules;
        rules.setInput(nullptr, host->contentVersion(), host->usesSystemCodePage(), false);
        decoded.resize(size_t(rules.decodeEntities(decoded.data(), count)));
        m_value = recordOfUnits(host, decoded.data(), int32_t(decoded.size()));
        m_offset = 0;
        m_length = 0;
        m_state = kStateValue;
    }
    return m_state == kStateValue ? textRecord(host) : nullptr;
}

void XMLNodeImpl::setNodeName(StringRep16* text) {
    if (m_attributesInSource != 0)
        attributesIfAny(hostOf(this));
    m_value = text;
    m_offset = 0;
    m_length = 0;
    m_state = kStateName;
    clearNameCaches();
}

void XMLNodeImpl::setNodeValue(StringRep16* text) {
    if (m_attributesInSource != 0)
        attributesIfAny(hostOf(this));
    m_value = text;
    m_offset = 0;
    m_length = 0;
    m_state = kStateValue;
}

void XMLNodeImpl::clearNameCaches() {
    if (XMLNodeExtras* extras = m_extras.get()) {
        extras->prefix = nullptr;
        extras->localName = nullptr;
        extras->namespaceURI = nullptr;
    }
}

StringRep16* XMLNodeImpl::prefix(LegacyHost* host) {
    StringRep16* name = nodeName(host);
    if (name == nullptr)
        return nullptr;
    XMLNodeExtras& cache = extras();
    if (cache.prefix == nullptr) {
        const char16_t* units = name->getUTF16();
        const int32_t length = name->length();
        int32_t colon = 0;
        while (colon < length && units[colon] != ':')
            colon++;
        // A ":" that ends the name does not split it.
        if (colon + 1 < length) {
            cache.prefix = recordOfUnits(host, units, colon);
            cache.localName = recordOfUnits(host, units + colon + 1, length - colon - 1);
        } else {
            cache.prefix = host->stringRecords().emptyRecord();
            cache.localName = name;
        }
    }
    return cache.prefix;
}

StringRep16* XMLNodeImpl::localName(LegacyHost* host) {
    return prefix(host) != nullptr ? m_extras->localName.get() : nullptr;
}

StringRep16* XMLNodeImpl::namespaceURI(LegacyHost* host) {
    StringRep16* ownPrefix = prefix(host);
    if (ownPrefix == nullptr)
        return nullptr;
    XMLNodeExtras& cache = extras();
    if (cache.namespaceURI == nullptr) {
        StringRep16* uri = getNamespaceForPrefix(host, ownPrefix);
        cache.namespaceURI = uri != nullptr ? uri : host->stringRecords().emptyRecord();
    }
    return cache.namespaceURI;
}

// ---- Attributes and namespaces ----

ScriptObject* XMLNodeImpl::attributes(LegacyHost* host) {
    if (ScriptObject* object = attributesIfAny(host))
        return object;
    ScriptObject* object = host->newPlainObject(ScriptObject::kMinimumCapacity);
    extras().attributes = object;
    return object;
}

void XMLNodeImpl::keepAttributesInSource(int version, bool useCodepage) {
    // The tokenizer asks only whether the version is below 6 or 7.
    const int kept = version < 0 ? 0 : version < kSourceVersionMask ? version : kSourceVersionMask;
    m_attributesInSource = uint8_t(kAttributesInSource | kept | (useCodepage ? kSourceCodepage : 0));
}

ScriptObject* XMLNodeImpl::attributesIfAny(LegacyHost* host) {
    const uint8_t rules = m_attributesInSource;
    if (rules == 0)
        return m_extras != nullptr ? m_extras->attributes.value() : nullptr;
    // The tag is read again from its "<" (just before the name's slice), as
    // the parse read it: it was checked then, and the source never changes.
    XMLTokenizer16 tag;
    tag.setInput(m_value->getUTF16() + m_offset - 1, rules & kSourceVersionMask,
                 (rules & kSourceCodepage) != 0, false);
    XMLToken16 token;
    tag.nextToken(token);
    // Newest first, as the tokenizer lists them: of two of one name, the
    // first in the tag wins, and the members enumerate in the tag's order.
    ScriptObject* object = host->newPlainObject(ScriptObject::kMinimumCapacity);
    extras().attributes = object;
    StringRep16Host& records = host->stringRecords();
    const int version = host->contentVersion();
    for (const XMLTokenAttribute16* a = token.attributes(); a != nullptr; a = a->next) {
        StringRep16* name = records.internName(StringRep16::fromUTF16(records, a->name, version));
        StringRep16* value = StringRep16::fromUTF16(records, a->value, version);
        object->setMember(ScriptAtom::ofName(name), ScriptAtom::ofString(value), 0);
    }
    // Cleared only once all are set: an abort on the way leaves them for
    // the next reader.
    m_attributesInSource = 0;
    return object;
}

void XMLNodeImpl::copyAttributesFrom(LegacyHost* host, ScriptObject* source) {
    ScriptObject* copy = host->newPlainObject(ScriptObject::kMinimumCapacity);
    ScriptMemberIterator members(source, false);
    while (ScriptMember* member = members.next())
        copy->setMember(member->getName(), member->value.atom(), 0);
    m_attributesInSource = 0;
    extras().attributes = copy;
}

StringRep16* XMLNodeImpl::getNamespaceForPrefix(LegacyHost* host, StringRep16* prefix) {
    for (XMLNodeImpl* node = this; node != nullptr; node = node->m_parentNode) {
        ScriptObject* attributes = node->attributesIfAny(host);
        if (attributes == nullptr)
            continue;
        ScriptMemberIterator members(attributes, true);
        while (ScriptMember* member = members.next()) {
            StringRep16* name = member->nameRecord();
            if (!startsWithXmlns(name))
                continue;
            const char16_t* declared = nullptr;
            int32_t count = 0;
            declaredPrefix(name, &declared, &count);
            if (unitsEqual(declared, count, prefix))
                return host->stringRecordOf(member->value.atom());
        }
    }
    return nullptr;
}

StringRep16* XMLNodeImpl::getPrefixForNamespace(LegacyHost* host, StringRep16* uri) {
    for (XMLNodeImpl* node = this; node != nullptr; node = node->m_parentNode) {
        ScriptObject* attributes = node->attributesIfAny(host);
        if (attributes == nullptr)
            continue;
        ScriptMemberIterator members(attributes, true);
        while (ScriptMember* member = members.next()) {
            StringRep16* name = member->nameRecord();
            if (!startsWithXmlns(name) || StringRep16::compare(host->stringRecordOf(member->value.atom()), uri) != 0)
                continue;
            const char16_t* declared = nullptr;
            int32_t count = 0;
            declaredPrefix(name, &declared, &count);
            return recordOfUnits(host, declared, count);
        }
    }
    return nullptr;
}

// ---- Tree edits ----

bool XMLNodeImpl::isSelfOrAncestorOf(const XMLNodeImpl* node) const {
    for (; node != nullptr; node = node->m_parentNode) {
        if (node == this)
            return true;
    }
    return false;
}

void XMLNodeImpl::linkIn(LegacyHost* host, XMLNodeImpl* child, XMLNodeImpl* before) {
    // Every record of the tree is in this collector: the stores name their
    // container, so the barrier need not look it up.
    TXgc::GCBase* gc = TXgc::GCBase::of(this);
    XMLNodeImpl* last = lastInList();
    XMLNodeImpl* after = before != nullptr ? before->previousInList() : last;
    child->m_listNext.set(gc, child, before);
    if (after != nullptr) {
        after->m_listNext.set(gc, after, child);
        child->m_listPrevious.set(gc, child, after);
    } else {
        // The new first child takes over the link to the last (itself in
        // an empty list).
        m_listFirst.set(gc, this, child);
        child->m_listPrevious.set(gc, child, last != nullptr ? last : child);
    }
    if (before != nullptr)
        before->m_listPrevious.set(gc, before, child);
    else
        m_listFirst->m_listPrevious.set(gc, m_listFirst.get(), child);
    child->m_parentNode.set(gc, child, this);
    child->m_hidden = isHiddenDeclaration(host, child);
    m_childCount++;
}

void XMLNodeImpl::unlink(XMLNodeImpl* child) {
    XMLNodeImpl* first = m_listFirst;
    XMLNodeImpl* next = child->m_listNext;
    // For the first child: the last.
    XMLNodeImpl* previous = child->m_listPrevious;
    if (child == first) {
        m_listFirst = next;
        if (next != nullptr)
            next->m_listPrevious = previous;
    } else {
        previous->m_listNext = next;
        if (next != nullptr)
            next->m_listPrevious = previous;
        else
            first->m_listPrevious = previous;
    }
    child->m_listPrevious = nullptr;
    child->m_listNext = nullptr;
    child->m_hidden = false;
    child->m_parentNode = nullptr;
    m_childCount--;
}

void XMLNodeImpl::addChildAtEnd(LegacyHost* host, XMLNodeImpl* child) {
    linkIn(host, child, nullptr);
}

void XMLNodeImpl::appendChild(LegacyHost* host, XMLNodeImpl* child) {
    if (child->isSelfOrAncestorOf(this) || child->m_parentNode == this)
        return;
    if (XMLNodeImpl* oldParent = child->m_parentNode)
        oldParent->removeChild(host, child);
    linkIn(host, child, nullptr);
    updateChildNodesArray(host);
}

void XMLNodeImpl::insertBefore(LegacyHost* host, XMLNodeImpl* child, XMLNodeImpl* ref) {
    if (ref == nullptr) {
        appendChild(host, child);
        return;
    }
    if (ref->m_parentNode != this || child->m_parentNode == this || child->isSelfOrAncestorOf(this))
        return;
    if (XMLNodeImpl* oldParent = child->m_parentNode)
        oldParent->removeChild(host, child);
    linkIn(host, child, ref);
    updateChildNodesArray(host);
}

void XMLNodeImpl::removeChild(LegacyHost* host, XMLNodeImpl* child) {
    if (child->m_parentNode != this)
        return;
    unlink(child);
    updateChildNodesArray(host);
}

void XMLNodeImpl::resetForParse(LegacyHost* host) {
    // A document inside another tree leaves it whole, so the parent's list
    // stays sound.
    if (XMLNodeImpl* parent = m_parentNode)
        parent->removeChild(host, this);
    m_nodeType = kElementNode;
    m_state = kStateNone;
    m_attributesInSource = 0;
    if (XMLNodeExtras* extras = m_extras.get())
        extras->attributes = nullptr;
    while (m_listFirst != nullptr)
        unlink(m_listFirst);
    m_value = nullptr;
    m_offset = 0;
    m_length = 0;
    clearNameCaches();
    updateChildNodesArray(host);
}

XMLNodeImpl* XMLNodeImpl::cloneNode(LegacyHost* host, bool deep) {
    auto copyOf = [host](XMLNodeImpl* source) {
        auto* copy = new (host->collector(), kAllocFlags) XMLNodeImpl();
        copy->m_nodeType = source->m_nodeType;
        copy->m_state = source->m_state;
        copy->m_value = source->m_value;
        copy->m_offset = source->m_offset;
        copy->m_length = source->m_length;
        if (ScriptObject* attributes = source->attributesIfAny(host))
            copy->copyAttributesFrom(host, attributes);
        return copy;
    };
    XMLNodeImpl* clone = copyOf(this);
    if (!deep)
        return clone;
    // A walk in document order; `parent` is the copy of the source's
    // parent.
    XMLNodeImpl* source = m_listFirst;
    XMLNodeImpl* parent = clone;
    while (source != nullptr) {
        XMLNodeImpl* copy = copyOf(source);
        parent->linkIn(host, copy, nullptr);
        if (source->m_listFirst != nullptr) {
            source = source->m_listFirst;
            parent = copy;
            continue;
        }
        while (source != this && source->m_listNext == nullptr) {
            source = source->m_parentNode;
            parent = parent->m_parentNode;
        }
        source = source == this ? nullptr : source->m_listNext.get();
    }
    return clone;
}

// ---- Faces ----

ScriptObject* XMLNodeImpl::getScriptObject(LegacyHost* host) {
    if (ScriptObject* face = faceIfAny())
        return face;
    if (isDeclarationType(m_nodeType) && host->contentVersion() != 5)
        return nullptr;
    XMLNodeExtras& faces = extras();
    ScriptObject* face = host->newPlainObject(ScriptObject::kMinimumCapacity);
    attachXMLNodeImpl(face, this);
    faces.scriptObject = face;
    host->bindXMLFace(face, isDocument());
    return face;
}

void XMLNodeImpl::adoptScriptObject(ScriptObject* object) {
    XMLNodeExtras& faces = extras();
    attachXMLNodeImpl(object, this);
    faces.scriptObject = object;
}

ScriptObject* XMLNodeImpl::childNodesArray(LegacyHost* host) {
    XMLNodeExtras& faces = extras();
    if (faces.childNodes.value() == nullptr) {
        faces.childNodes = host->newArrayObject(0);
        updateChildNodesArray(host);
    }
    return faces.childNodes.value();
}

void XMLNodeImpl::updateChildNodesArray(LegacyHost* host) {
    ScriptObject* array = m_extras != nullptr ? m_extras->childNodes.value() : nullptr;
    if (array == nullptr)
        return;
    array->setArrayLength(0, true);
    for (XMLNodeImpl* child = m_listFirst; child != nullptr; child = child->m_listNext) {
        ScriptAtom entry;
        if (!isDeclarationType(child->m_nodeType))
            entry = ScriptAtom::ofObject(child->getScriptObject(host));
        array->pushElement(entry, 0);
    }
}

XMLNodeImpl* xmlNodeImplOf(ScriptAtom value) {
    ScriptObject* object = value.objectValue();
    if (object == nullptr ||
        (object->kind() != kObjectKindXMLNode && object->kind() != kObjectKindXMLDocument))
        return nullptr;
    return static_cast<XMLNodeImpl*>(object->auxiliaryData()->nativeData());
}

void attachXMLNodeImpl(ScriptObject* object, XMLNodeImpl* node) {
    object->setNativeDataObject(node);
    object->setKind(node->isDocument() ? kObjectKindXMLDocument : kObjectKindXMLNode);
}

// ---- Text form ----

void appendEscapedXMLText(const char16_t* units, int32_t count, std::u16string& out) {
    for (int32_t i = 0; i < count; i++) {
        if (const char16_t* entity = entityOf(units[i]))
            out += entity;
        else
            out += units[i];
    }
}

StringRep16* escapeXMLText(LegacyHost* host, StringRep16* text) {
    const char16_t* units = text->getUTF16();
    const int32_t count = text->length();
    int32_t first = 0;
    while (first < count && entityOf(units[first]) == nullptr)
        first++;
    if (first == count)
        return text;
    std::u16string out(units, size_t(first));
    appendEscapedXMLText(units + first, count - first, out);
    return recordOfUnits(host, out.data(), int32_t(out.size()));
}

void XMLNodeImpl::writeStart(LegacyHost* host, std::u16string& out) {
    if (m_nodeType != kElementNode) {
        if (StringRep16* value = nodeValue(host))
            appendEscapedXMLText(value->getUTF16(), value->length(), out);
        return;
    }
    const char16_t* name = nullptr;
    int32_t nameLength = 0;
    const bool named = m_state == kStateName && textUnits(&name, &nameLength);
    if (named) {
        out += u'<';
        out.append(name, size_t(nameLength));
    }
    // The most recently added attribute first: for a parsed element that is
    // the order of the tag.
    if (ScriptObject* attributes = attributesIfAny(host)) {
        ScriptMemberIterator members(attributes, true);
        while (ScriptMember* member = members.next()) {
            out += u' ';
            appendRecord(member->nameRecord(), out);
            out += u"=\"";
            StringRep16* value = host->stringRecordOf(member->value.atom());
            appendEscapedXMLText(value->getUTF16(), value->length(), out);
            out += u'"';
        }
    }
    if (named)
        out += m_listFirst != nullptr ? u">" : u" />";
}

void XMLNodeImpl::writeEnd(LegacyHost*, std::u16string& out) {
    const char16_t* name = nullptr;
    int32_t nameLength = 0;
    if (m_state == kStateName && textUnits(&name, &nameLength)) {
        out += u"</";
        out.append(name, size_t(nameLength));
        out += u'>';
    }
}

StringRep16* XMLNodeImpl::toString(LegacyHost* host) {
    std::u16string out;
    out.reserve(128);
    writeDeclarations(host, out);
    // Depth-first in document order; only elements write their children.
    XMLNodeImpl* node = this;
    for (;;) {
        node->writeStart(host, out);
        if (node->m_nodeType == kElementNode && node->m_listFirst != nullptr) {
            node = node->m_listFirst;
            continue;
        }
        while (node != this && node->m_listNext == nullptr) {
            node = node->m_parentNode;
            node->writeEnd(host, out);
        }
        if (node == this)
            break;
        node = node->m_listNext;
    }
    return recordOfUnits(host, out.data(), int32_t(out.size()));
}
