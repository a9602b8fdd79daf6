// XMLTokenizer: the player's own lenient tokenizer of XML-like 8-bit text,
// not a conforming XML parser. The HTML reader of text fields, the legacy
// XML class, policy files and the debugger's commands read through it.
//
// A pull tokenizer: the owner sets the input once, then asks for one token
// after another until a status other than kNoError comes back. Comments are
// skipped; elements (start and end tags alike), texts, XML and document type
// declarations and CDATA sections become tokens. Names, attribute values and
// texts are copies, already entity-decoded; nesting and the matching of end
// tags are the owner's business.
//
// "Blank" always means exactly tab, line feed, carriage return and space.
#pragma once

#include <cstdint>

#include "legacy/xml/LenientXMLScan.h"

// One attribute of an element token, from systemMalloc with its two copies.
struct XMLTokenAttribute {
    XMLTokenAttribute* next;
    char* name;
    char* value;
};

class XMLToken : public xmlscan::TokenKinds {
public:
    XMLToken() = default;
    ~XMLToken() { clear(); }
    XMLToken(const XMLToken&) = delete;
    XMLToken& operator=(const XMLToken&) = delete;

    // Frees the text copy and the attributes; kind and empty become 0.
    void clear();

    const char* text() const { return m_text; }
    Kind kind() const { return m_kind; }
    // The element tag ended with "/>".
    bool isEmpty() const { return m_empty != 0; }
    // Newest first: the reverse of the order in the tag.
    const XMLTokenAttribute* attributes() const { return m_attributes; }

    // The value of the first attribute whose name equals `name` ignoring
    // ASCII case (so the last of several in the tag), or null.
    const char* getAttribute(const char* name) const;
    // The value read by the lenient decimal integer reader (leading blanks,
    // a sign, digits up to the first non-digit); false when absent or no
    // digit was read.
    bool getAttributeInt(const char* name, int32_t* result) const;
    // The value read by the legacy text-to-number rule, NaN when it is no
    // number; false only when absent.
    bool getAttributeNumber(const char* name, double* result) const;

private:
    friend class XMLTokenizer;
    template <class, class>
    friend class xmlscan::Scanner;

    // Texts of up to 31 bytes live in the token itself. False when the copy
    // could not be allocated.
    bool setText(const char* begin, const char* end);
    char* textBuffer() { return m_text; }

    char m_inline[32] = {};
    char* m_text = nullptr;
    Kind m_kind = kNone;
    uint8_t m_empty = 0;
    XMLTokenAttribute* m_attributes = nullptr;
};

class XMLTokenizer : public xmlscan::Scanner<char, XMLTokenizer> {
public:
    // The entities the player decodes, in the table form nextToken takes:
    // entries of one character byte, the name and a NUL, ended by a 0 byte.
    // amp, quot, apos, lt, gt and nbsp (the byte A0).
    static const char kPlayerEntities[];

    XMLTokenizer() = default;
    ~XMLTokenizer();
    XMLTokenizer(const XMLTokenizer&) = delete;
    XMLTokenizer& operator=(const XMLTokenizer&) = delete;

    // Frees the text it owned. With copy it reads a private copy of the
    // text, else it takes ownership of it (a systemMalloc buffer). The code
    // page flag is kept for version 6 and later only; condenseWhite stays
    // as it was.
    void setInput(char* text, int version, bool useCodepage, bool copy, bool ignoreWhite);
    // Each text token then has every blank run replaced by one space.
    void setCondenseWhite(bool condense) { m_condenseWhite = condense; }

    // Clears the token, then reads the next one (a Status).
    int nextToken(XMLToken& token, const char* entities);

    // Decodes the entities of a NUL-terminated text in place (the text never
    // grows): names of the table, compared ignoring ASCII case, and decimal
    // and hexadecimal character references; anything else stays as written.
    void decodeEntities(char* text, const char* entities) const;

private:
    friend class xmlscan::Scanner<char, XMLTokenizer>;

    // What a token keeps: copies of its texts, entities decoded.
    int readText(XMLToken& token);
    int takeToken(XMLToken& token, xmlscan::TokenKinds::Kind kind, const char* begin, const char* end,
                  const char* next);
    int startElement(XMLToken& token, const char* name, const char* end);
    int addAttribute(XMLToken& token, const char* name, const char* nameEnd, const char* value,
                     const char* valueEnd);
    // The bytes of a numeric character reference's value, as the version
    // and code page rules write them; returns the count.
    int encodeReference(int32_t value, char out[8]) const;

    char* m_text = nullptr;
    // The entity table of the token being read.
    const char* m_entities = nullptr;
    bool m_condenseWhite = false;
};
