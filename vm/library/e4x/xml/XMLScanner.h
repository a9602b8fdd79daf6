// XMLScanner: cuts XML source text into tokens and decodes character and
// entity references. It knows no namespaces and builds no nodes: the E4X
// tree builder (XMLTreeBuilder.h) and the legacy XML parser class both
// drive it, so its token kinds and status codes are an interface and keep
// their values.
//
// The grammar is small: no validation, no external entities, no DTD
// processing (a DOCTYPE is skipped whole), no normalisation of attribute
// values, and only the six named entities amp, quot, apos, lt, gt, nbsp.
// Whitespace is exactly space, tab, line feed and carriage return.
#pragma once

#include <cstdint>

#include "memory/RCList.h"
#include "vm/strings/VmString.h"

namespace Nerith {

class AvmCore;

enum XMLTokenKind : int32_t {
    kXMLTokenNone = 0,
    kXMLTokenTag = 1,                    // start or end tag ("/" + name)
    kXMLTokenText = 3,                   // decoded text
    kXMLTokenCData = 4,                  // between "<![CDATA[" and "]]>", raw
    kXMLTokenProcessingInstruction = 7,  // between "<?" and "?>"
    kXMLTokenComment = 8,                // between "<!--" and "-->"
    kXMLTokenDocType = 10,               // the whole declaration, "<" to ">"
    kXMLTokenDeclaration = 13,           // between "<?" and "?>" of "<?xml "
};

enum XMLScanStatus : int32_t {
    kXMLScanToken = 0,
    kXMLScanEnd = -1,
    kXMLScanUnterminatedCData = -2,
    kXMLScanUnterminatedDeclaration = -3,
    kXMLScanUnterminatedDocType = -4,
    kXMLScanUnterminatedComment = -5,
    kXMLScanMalformedTag = -6,
    kXMLScanUnterminatedAttribute = -8,
    kXMLScanUnterminatedProcessingInstruction = -11,
};

// One token; lives on the stack (its string and list block are seen by
// the conservative scan).
class XMLScanToken {
public:
    explicit XMLScanToken(TXgc::GC* gc) : attributes(gc, 4) {}

    void clear();
    // The name and value at `cursor`, which advances by 2; false at the end.
    bool nextAttribute(uint32_t& cursor, String*& name, String*& value) const;
    uint32_t attributePairs() const { return attributes.length() / 2; }

    String* text = nullptr;
    int32_t kind = kXMLTokenNone;
    bool empty = false;  // a tag closed by "/>"
    // Alternately name (interned) and value, in source order.
    TXgc::RCList<String> attributes;
};

class XMLScanner {
public:
    // Cuts the source before its first NUL unless the running code's
    // compatibility flags keep NULs.
    XMLScanner(AvmCore* core, String* source);

    // Back to the start. Text tokens keep their whitespace (the tree
    // builder trims the text it gathers itself).
    void reset(bool ignoreWhitespace);

    // The next token into `token` (cleared first): kXMLScanToken, the end,
    // or an error status.
    int32_t next(XMLScanToken& token);

    // The units [start, end) of the source with references decoded.
    String* decodeText(int32_t start, int32_t end, bool intern);

    String* source() const { return m_source; }
    int32_t position() const { return m_position; }

private:
    char16_t unit(int32_t i) const { return m_source->charAt(i); }
    bool startsWith(const char* text, bool ignoreCase) const;
    // Index of `text` at or after `from`, or -1.
    int32_t find(const char* text, int32_t from) const;
    // Advances over whitespace: true when something else follows.
    bool skipWhitespace();
    int32_t scanTag(XMLScanToken& token);
    // A construct that runs from the current position to the first `close`
    // found `searchFrom` units on: a token of `kind` whose text starts
    // `textFrom` units in and ends before the close; `unterminated` when no
    // close follows.
    int32_t scanDelimited(XMLScanToken& token, const char* close, int32_t searchFrom, int32_t textFrom,
                          int32_t kind, int32_t unterminated);

    AvmCore* const m_core;
    String* m_source;
    int32_t m_position = 0;
    int32_t m_length = 0;
    bool m_ignoreWhitespace = false;
};

// The four whitespace characters of XML.
inline bool isXmlWhitespace(char16_t unit) {
    return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r';
}

// The text without leading and trailing whitespace (the text itself when it
// has none).
String* trimXmlWhitespace(AvmCore* core, String* text);

}  // namespace Nerith
