#include "legacy/xml/XMLDocumentImpl.h"

#include <string>
#include <vector>

#include "legacy/AuxiliaryData.h"
#include "legacy/LegacyHost.h"
#include "legacy/ScriptObject.h"
#include "legacy/xml/XMLTokenizer16.h"
#include "player/util/StringRep16.h"

namespace {

StringRep16* documentRecordOf(LegacyHost* host, const char16_t* units, int32_t count) {
    if (count == 0)
        return host->stringRecords().emptyRecord();
    return StringRep16::fromUTF16N(host->stringRecords(), units, count, host->contentVersion());
}

// Whether one of the tag's attributes can be named "id" under either case
// rule (a name with an entity reference may decode to it).
bool mayNameAnId(const char16_t* units, const std::vector<XMLAttributeName16>& names) {
    for (const XMLAttributeName16& name : names) {
        const char16_t* first = units + name.offset;
        if (name.hasEntities || (name.length == 2 && (first[0] == 'i' || first[0] == 'I') &&
                                 (first[1] == 'd' || first[1] == 'D')))
            return true;
    }
    return false;
}

// The member of the object's prototype, or undefined.
ScriptAtom inheritedMember(ScriptObject* object, const char* name) {
    if (object == nullptr)
        return ScriptAtom::undefined();
    ScriptMember* proto = object->getProto();
    ScriptObject* prototype = proto != nullptr ? proto->value.atom().objectValue() : nullptr;
    ScriptMember* member = prototype != nullptr ? prototype->findMemberByName(name) : nullptr;
    return member != nullptr ? member->value.atom() : ScriptAtom::undefined();
}

}  // namespace

XMLDocumentImpl* XMLDocumentImpl::create(LegacyHost* host, StringRep16* text, ScriptObject* scriptObject) {
    auto* document = new (host->collector(), kAllocFlags) XMLDocumentImpl();
    if (scriptObject != nullptr)
        document->adoptScriptObject(scriptObject);
    if (text != nullptr)
        document->parseXML(host, text);
    return document;
}

bool XMLDocumentImpl::traceExact(TXgc::GCBase* gc, size_t cursor) {
    XMLNodeImpl::traceExact(gc, cursor);
    gc->markReachable(m_contentType.get());
    gc->markReachable(m_xmlDecl.get());
    gc->markReachable(m_docTypeDecl.get());
    return false;
}

int32_t XMLDocumentImpl::parseXML(LegacyHost* host, StringRep16* text) {
    resetForParse(host);
    m_xmlDecl = nullptr;
    m_docTypeDecl = nullptr;
    m_value = text;
    m_offset = 0;
    m_length = 0;
    const int version = host->contentVersion();
    const char16_t* units = text->getUTF16();
    const bool useCodepage = host->usesSystemCodePage();
    XMLTokenizer16 tokenizer;
    tokenizer.setInput(units, version, useCodepage, getIgnoreWhite(host));
    // The nodes keep their attributes in the source until they are read.
    tokenizer.setAttributeMode(XMLTokenizer16::AttributeMode::kCheck);
    XMLToken16 token;
    XMLNodeImpl* current = this;
    for (;;) {
        m_status = tokenizer.nextToken(token);
        if (m_status != XMLTokenizer16::kNoError)
            break;
        const char16_t* span = units + token.offset();
        switch (token.kind()) {
            case XMLToken16::kElement: {
                if (token.isEndTag()) {
                    if (current->isNamed(span + 1, token.length() - 1)) {
                        current = current->parentNode();
                        break;
                    }
                    XMLNodeImpl* parent = current->parentNode();
                    m_status = parent != nullptr && parent->isNamed(span + 1, token.length() - 1)
                                   ? kUnterminatedElement
                                   : kElementNeverBegun;
                    break;
                }
                XMLNodeImpl* element = XMLNodeImpl::create(host, kElementNode, nullptr, kStateNone);
                element->setSlice(text, token.offset(), token.length(), kStateName);
                if (token.hasAttributes())
                    element->keepAttributesInSource(version, useCodepage);
                current->addChildAtEnd(host, element);
                if (!token.isEmpty())
                    current = element;
                if (token.hasAttributes() && mayNameAnId(units, tokenizer.checkedAttributeNames()))
                    registerId(host, element);
                break;
            }
            case XMLToken16::kDoctype:
            case XMLToken16::kXmlDeclaration: {
                const bool doctype = token.kind() == XMLToken16::kDoctype;
                StringRep16* declaration = documentRecordOf(host, span, token.length());
                if (doctype) {
                    m_docTypeDecl = declaration;
                } else {
                    std::u16string joined;
                    if (StringRep16* previous = m_xmlDecl)
                        joined.append(previous->getUTF16(), size_t(previous->length()));
                    joined.append(span, size_t(token.length()));
                    m_xmlDecl = documentRecordOf(host, joined.data(), int32_t(joined.size()));
                }
                if (version == 5) {
                    current->addChildAtEnd(
                        host, XMLNodeImpl::create(host, doctype ? kDoctypeNode : kXmlDeclarationNode,
                                                  host->stringRecords().emptyRecord(), kStateValue));
                }
                break;
            }
            case XMLToken16::kText:
            case XMLToken16::kCdata: {
                XMLNodeImpl* node = XMLNodeImpl::create(host, kTextNode, nullptr, kStateNone);
                const bool encoded = token.kind() == XMLToken16::kText && token.hasEntities();
                node->setSlice(text, token.offset(), token.length(),
                               encoded ? kStateEncodedValue : kStateValue);
                current->addChildAtEnd(host, node);
                break;
            }
            default:
                break;
        }
        if (m_status != XMLTokenizer16::kNoError)
            break;
    }
    token.clear();
    if (m_status == XMLTokenizer16::kEndOfDocument)
        m_status = XMLTokenizer16::kNoError;
    if (current != this && m_status == XMLTokenizer16::kNoError)
        m_status = kUnterminatedElement;
    return m_status;
}

void XMLDocumentImpl::registerId(LegacyHost* host, XMLNodeImpl* element) {
    ScriptObject* attributes = element->attributesIfAny(host);
    ScriptMember* id = attributes != nullptr ? attributes->findMemberByName("id") : nullptr;
    if (id == nullptr)
        return;
    StringRep16* value = host->stringRecordOf(id->value.atom());
    if (value == nullptr || value->isEmpty())
        return;
    ScriptObject* target = getScriptObject(host);
    if (host->contentVersion() >= 8) {
        ScriptMember* idMap = target->findMemberByName("idMap");
        ScriptObject* map = idMap != nullptr ? idMap->value.atom().objectValue() : nullptr;
        if (map == nullptr) {
            map = host->newPlainObject(ScriptObject::kMinimumCapacity);
            target->setMemberByName("idMap", ScriptAtom::ofObject(map), 0);
        }
        target = map;
    }
    const ScriptAtom name = ScriptAtom::ofName(host->stringRecords().internName(value));
    target->setMember(name, ScriptAtom::ofObject(element->getScriptObject(host)), 0);
}

void XMLDocumentImpl::writeDeclarations(LegacyHost*, std::u16string& out) {
    for (StringRep16* declaration : {m_xmlDecl.get(), m_docTypeDecl.get()}) {
        if (declaration != nullptr)
            out.append(declaration->getUTF16(), size_t(declaration->length()));
    }
}

bool XMLDocumentImpl::getIgnoreWhite(LegacyHost* host) {
    if (m_ignoreWhiteMode == kIgnoreWhiteOn || m_ignoreWhiteMode == kIgnoreWhiteOff)
        return m_ignoreWhiteMode == kIgnoreWhiteOn;
    const ScriptAtom inherited = inheritedMember(faceIfAny(), "ignoreWhite");
    return !inherited.isUndefined() && host->booleanOf(inherited);
}

StringRep16* XMLDocumentImpl::getContentType(LegacyHost* host) {
    if (!m_contentTypeInherited)
        return m_contentType;
    if (host->contentVersion() >= 6) {
        const ScriptAtom inherited = inheritedMember(faceIfAny(), "contentType");
        if (!inherited.isUndefined())
            return host->stringRecordOf(inherited);
    }
    return StringRep16::fromCString(host->stringRecords(), "application/x-www-form-urlencoded",
                                    host->contentVersion());
}

void XMLDocumentImpl::setContentType(StringRep16* text) {
    m_contentType = text;
    m_contentTypeInherited = false;
}

XMLDocumentImpl* xmlDocumentImplOf(ScriptAtom value) {
    ScriptObject* object = value.objectValue();
    if (object == nullptr || object->kind() != kObjectKindXMLDocument)
        return nullptr;
    return static_cast<XMLDocumentImpl*>(object->auxiliaryData()->nativeData());
}
