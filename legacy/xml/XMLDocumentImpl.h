// XMLDocumentImpl: the record of a legacy "XML" object: a node without name
// or value whose children are the parsed tree, with the declarations, the
// status of the last parse and the document's settings.
//
// The parse reads the text with XMLTokenizer16 and keeps every name and
// text as a slice of the one source record. Errors are only a status: the
// nodes read before the error stay in the tree.
#pragma once

#include <cstdint>

#include "legacy/xml/XMLNodeImpl.h"

class XMLDocumentImpl final : public XMLNodeImpl {
public:
    // The parser's statuses beyond the tokenizer's.
    enum Status : int32_t {
        kUnterminatedElement = -9,
        kElementNeverBegun = -10,
    };
    // The ignoreWhite modes.
    enum IgnoreWhiteMode : int32_t {
        kIgnoreWhiteOn = 0,
        kIgnoreWhiteOff = 1,
        // The "ignoreWhite" member of the script object's prototype decides.
        kIgnoreWhiteInherited = 2,
    };

    // A new document; parses `text` when it is not null.
    static XMLDocumentImpl* create(LegacyHost* host, StringRep16* text, ScriptObject* scriptObject);

    bool isDocument() const override { return true; }
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // Replaces the whole content by the parse of the text; answers the
    // status.
    int32_t parseXML(LegacyHost* host, StringRep16* text);
    int32_t getStatus() const { return m_status; }
    void setStatus(int32_t status) { m_status = status; }

    // The declarations the last parse read (all XML declarations joined,
    // the last document type declaration), or null.
    StringRep16* xmlDecl() const { return m_xmlDecl; }
    StringRep16* docTypeDecl() const { return m_docTypeDecl; }
    void setXmlDecl(StringRep16* text) { m_xmlDecl = text; }
    void setDocTypeDecl(StringRep16* text) { m_docTypeDecl = text; }

    // The mode when 0 or 1; in mode 2 the boolean of the prototype's
    // "ignoreWhite" member (false without one).
    bool getIgnoreWhite(LegacyHost* host);
    void setIgnoreWhiteMode(int32_t mode) { m_ignoreWhiteMode = mode; }
    // The own value once set; else from version 6 the prototype's
    // "contentType" when defined; else "application/x-www-form-urlencoded".
    StringRep16* getContentType(LegacyHost* host);
    void setContentType(StringRep16* text);
    // Absent (-1) until first set.
    int32_t loaded() const { return m_loaded; }
    void setLoaded(bool loaded) { m_loaded = loaded ? 1 : 0; }

private:
    XMLDocumentImpl() = default;
    void writeDeclarations(LegacyHost* host, std::u16string& out) override;
    // The element's "id" attribute, when not empty, names it in the
    // document's object (before version 8) or its "idMap" object.
    void registerId(LegacyHost* host, XMLNodeImpl* element);

    int32_t m_ignoreWhiteMode = kIgnoreWhiteInherited;
    int32_t m_status = 0;
    int32_t m_loaded = -1;
    bool m_contentTypeInherited = true;
    TXgc::GCMember<StringRep16> m_contentType;
    TXgc::GCMember<StringRep16> m_xmlDecl;
    TXgc::GCMember<StringRep16> m_docTypeDecl;
};

// The record of an XML object (kind 10), else null.
XMLDocumentImpl* xmlDocumentImplOf(ScriptAtom value);
