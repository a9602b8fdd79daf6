// LegacyXMLParser: the legacy XML object's parse of a document into a node
// tree of elements and text, for the player's own documents (the runtime's
// interface texts). The tree is plain memory (UTF-8 copies of names, values
// and texts), so it may live anywhere; the text is cut into tokens by the
// core library's XMLScanner.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Nerith {
class AvmCore;
}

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
    // In source order.
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::unique_ptr<LegacyXMLNode>> children;
};

class LegacyXMLParser {
public:
    // The legacy XML object's status codes: 0, or what went wrong.
    enum Status : int32_t {
        kOk = 0,
        kUnterminatedCData = -2,
        kUnterminatedDeclaration = -3,
        kUnterminatedDocType = -4,
        kUnterminatedComment = -5,
        kMalformedElement = -6,
        kUnterminatedAttribute = -8,
        kUnterminatedElement = -9,
        kEndWithoutStart = -10,
        kUnterminatedProcessingInstruction = -11,
    };

    // Parses the UTF-16 text into `document` (emptied first) with the
    // core's strings; answers the status. The document keeps what was read
    // before an error.
    static int32_t parse(Nerith::AvmCore* core, const char16_t* text, int32_t length,
                         LegacyXMLNode& document);
};
