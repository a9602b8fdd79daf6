// XMLTokenizer16: the UTF-16 form of the player's lenient tokenizer, with the
// grammar, the version rules and the status codes of the 8-bit XMLTokenizer.
// The legacy XML document reads through it.
//
// It hands out spans (offset and length in code units from the start of the
// text) instead of copies, so that a document keeps its names and texts as
// slices of the one source string. Only attribute names and values are
// copied and decoded, and a reader that keeps the source can ask for them to
// be checked only (it reads them from the tag again when it needs them); the
// decoding of a text is left to its first reader, who is told whether the
// text holds an "&".
//
// The text is NUL-terminated, neither copied nor owned: spans stay valid as
// long as the caller keeps it.
#pragma once

#include <cstdint>
#include <vector>

#include "legacy/xml/LenientXMLScan.h"

// One attribute of an element token: one systemMalloc block holding the
// record and, behind it, its two NUL-terminated copies.
struct XMLTokenAttribute16 {
    XMLTokenAttribute16* next;
    char16_t* name;
    char16_t* value;
};

// Frees a list of attributes and their copies.
void freeXMLTokenAttributes(XMLTokenAttribute16* list);

// Where the name of a checked attribute lies (in code units from the start
// of the text), and whether it holds an "&".
struct XMLAttributeName16 {
    int32_t offset;
    int32_t length;
    bool hasEntities;
};

class XMLToken16 : public xmlscan::TokenKinds {
public:
    XMLToken16() = default;
    ~XMLToken16() { clear(); }
    XMLToken16(const XMLToken16&) = delete;
    XMLToken16& operator=(const XMLToken16&) = delete;

    // Frees the attributes; kind, flags and span become 0.
    void clear();

    Kind kind() const { return m_kind; }
    // The element tag ended with "/>".
    bool isEmpty() const { return m_empty != 0; }
    // Texts only: the text holds "&".
    bool hasEntities() const { return m_hasEntities != 0; }
    // Element tags only: the name begins with "/".
    bool isEndTag() const { return m_isEndTag != 0; }
    // Element tags only: the tag holds at least one attribute.
    bool hasAttributes() const { return m_hasAttributes != 0; }
    // Newest first: the reverse of the order in the tag (none when the
    // attributes were only checked).
    const XMLTokenAttribute16* attributes() const { return m_attributes; }
    int32_t offset() const { return m_offset; }
    int32_t length() const { return m_length; }

private:
    friend class XMLTokenizer16;
    template <class, class>
    friend class xmlscan::Scanner;

    Kind m_kind = kNone;
    uint16_t m_empty = 0;
    uint8_t m_hasEntities = 0;
    uint8_t m_isEndTag = 0;
    uint8_t m_hasAttributes = 0;
    XMLTokenAttribute16* m_attributes = nullptr;
    int32_t m_offset = 0;
    int32_t m_length = 0;
};

class XMLTokenizer16 : public xmlscan::Scanner<char16_t, XMLTokenizer16> {
public:
    // What an element token does with its attributes: decoded copies in the
    // token, or checked only, with their names' spans kept in the tokenizer.
    enum class AttributeMode : uint8_t { kCopy, kCheck };

    XMLTokenizer16() = default;
    XMLTokenizer16(const XMLTokenizer16&) = delete;
    XMLTokenizer16& operator=(const XMLTokenizer16&) = delete;

    // The code page flag is kept for version 6 and later only.
    void setInput(const char16_t* text, int version, bool useCodepage, bool ignoreWhite);
    // kCopy until set.
    void setAttributeMode(AttributeMode mode) { m_attributeMode = mode; }
    // In check mode, the names of the last element token's attributes in the
    // order of the tag; valid until the next token.
    const std::vector<XMLAttributeName16>& checkedAttributeNames() const { return m_checkedNames; }

    // Clears the token, then reads the next one (a Status).
    int nextToken(XMLToken16& token);

    // Decodes the entities of a NUL-terminated text in place (the text
    // never grows): the six names amp, apos, gt, lt, nbsp and quot, lower
    // case only, and decimal and hexadecimal character references; anything
    // else stays as written.
    void decodeEntities(char16_t* text) const;
    // The same over `length` units (a NUL among them is an ordinary unit);
    // returns the decoded length.
    int32_t decodeEntities(char16_t* text, int32_t length) const;

private:
    friend class xmlscan::Scanner<char16_t, XMLTokenizer16>;

    // What a token keeps: spans of the text; attributes as copies or checked.
    int readText(XMLToken16& token);
    int takeToken(XMLToken16& token, xmlscan::TokenKinds::Kind kind, const char16_t* begin,
                  const char16_t* end, const char16_t* next);
    int startElement(XMLToken16& token, const char16_t* name, const char16_t* end);
    int addAttribute(XMLToken16& token, const char16_t* name, const char16_t* nameEnd, const char16_t* value,
                     const char16_t* valueEnd);
    // The code units of a character reference's value, as the version and
    // code page rules write them; returns the count (at most 4).
    int encodeReference(int32_t value, char16_t out[4]) const;

    const char16_t* m_text = nullptr;
    AttributeMode m_attributeMode = AttributeMode::kCopy;
    // Reused from tag to tag: a parse makes no allocation for them.
    std::vector<XMLAttributeName16> m_checkedNames;
};
