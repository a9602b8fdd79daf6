#include "legacy/xml/LegacyXMLParser.h"

#include "vm/core/AvmCore.h"
#include "vm/library/e4x/xml/XMLScanner.h"
#include "vm/strings/StringText.h"

namespace {

std::string utf8Of(Nerith::String* string) {
    const Nerith::UTF8Text text(string);
    return std::string(text.c_str(), size_t(text.length()));
}

LegacyXMLNode* appendChild(LegacyXMLNode* parent, LegacyXMLNode::Kind kind, std::string text) {
    auto child = std::make_unique<LegacyXMLNode>();
    child->kind = kind;
    child->text = std::move(text);
    parent->children.push_back(std::move(child));
    return parent->children.back().get();
}

}  // namespace

const std::string* LegacyXMLNode::attribute(const char* name) const {
    for (const auto& [key, value] : attributes) {
        if (key == name)
            return &value;
    }
    return nullptr;
}

const LegacyXMLNode* LegacyXMLNode::firstTextChild() const {
    for (const std::unique_ptr<LegacyXMLNode>& child : children) {
        if (child->kind == kText)
            return child.get();
    }
    return nullptr;
}

int32_t LegacyXMLParser::parse(Nerith::AvmCore* core, const char16_t* text, int32_t length,
                               LegacyXMLNode& document) {
    document = LegacyXMLNode();
    Nerith::XMLScanner scanner(core, core->newStringUTF16(text, length));
    scanner.reset(false);
    Nerith::XMLScanToken token(core->gc());
    // The open elements, innermost last.
    std::vector<LegacyXMLNode*> open{&document};
    for (;;) {
        const int32_t status = scanner.next(token);
        if (status == Nerith::kXMLScanEnd)
            break;
        if (status != Nerith::kXMLScanToken)
            return status;
        switch (token.kind) {
            case Nerith::kXMLTokenTag: {
                std::string name = utf8Of(token.text);
                if (!name.empty() && name[0] == '/') {
                    if (open.size() == 1 || name.compare(1, std::string::npos, open.back()->text) != 0)
                        return kEndWithoutStart;
                    open.pop_back();
                    break;
                }
                LegacyXMLNode* element = appendChild(open.back(), LegacyXMLNode::kElement, std::move(name));
                uint32_t cursor = 0;
                Nerith::String* attributeName = nullptr;
                Nerith::String* attributeValue = nullptr;
                while (token.nextAttribute(cursor, attributeName, attributeValue))
                    element->attributes.emplace_back(utf8Of(attributeName), utf8Of(attributeValue));
                if (!token.empty)
                    open.push_back(element);
                break;
            }
            case Nerith::kXMLTokenText:
            case Nerith::kXMLTokenCData:
                appendChild(open.back(), LegacyXMLNode::kText, utf8Of(token.text));
                break;
            default:
                // Comments, processing instructions, declarations and the
                // document type are not part of the tree.
                break;
        }
    }
    return open.size() == 1 ? int32_t(kOk) : int32_t(kUnterminatedElement);
}
