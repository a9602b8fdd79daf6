// LegacyXMLParser: the player's own documents (the runtime's interface
// texts) read with the legacy XML document's parse (XMLDocumentImpl), then
// copied into a node tree of elements and text. The tree is plain memory
// (UTF-8 copies of names, attribute values and decoded texts), so it may
// live anywhere; declarations, document types and comments are not part
// of it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class LegacyHost;

struct LegacyXMLNode {
    enum Kind : int32_t {
        kDocument = 0,
        kElement = 1,
        kText = 3,
    };

    // The value of the attribute, or null.
    const std::string* attribute(const char* name) const;
    // The first child that is a text node, or null.
    const LegacyXMLNode* firstTextChild() const;

    Kind kind = kDocument;
    // The element's name, or the text of a text node (CDATA included).
    std::string text;
    // In the order the document prints them (source order when the names
    // differ); of two attributes of one name, the first one's value.
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::unique_ptr<LegacyXMLNode>> children;
};

class LegacyXMLParser {
public:
    // Parses the UTF-16 text into `document` (emptied first) with the
    // host's content version, blanks kept; answers the legacy XML
    // document's status (0, or XMLTokenizer16's and XMLDocumentImpl's
    // error codes). The document keeps what was read before an error.
    static int32_t parse(LegacyHost* host, const char16_t* text, int32_t length, LegacyXMLNode& document);
};
