#include "legacy/xml/LegacyXMLParser.h"

#include "legacy/LegacyHost.h"
#include "legacy/ScriptMember.h"
#include "legacy/ScriptObject.h"
#include "legacy/xml/XMLDocumentImpl.h"
#include "memory/SystemMalloc.h"
#include "player/util/StringRep16.h"
#include "player/util/Utf8Conversion.h"

namespace {

std::string utf8Of(StringRep16* record) {
    if (record == nullptr || record->isEmpty())
        return std::string();
    char* text = utf16ToUtf8(record->getUTF16(), false);
    if (text == nullptr)
        return std::string();
    std::string copy(text);
    TXgc::systemFree(text);
    return copy;
}

// The plain node of a record: an element with its name and attributes, or
// a text; null for the declaration nodes version 5 content keeps.
std::unique_ptr<LegacyXMLNode> plainNodeOf(LegacyHost* host, XMLNodeImpl* record) {
    auto node = std::make_unique<LegacyXMLNode>();
    if (record->nodeType() == XMLNodeImpl::kTextNode) {
        node->kind = LegacyXMLNode::kText;
        node->text = utf8Of(record->nodeValue(host));
        return node;
    }
    if (record->nodeType() != XMLNodeImpl::kElementNode)
        return nullptr;
    node->kind = LegacyXMLNode::kElement;
    node->text = utf8Of(record->nodeName(host));
    // Newest member first: the order of the tag.
    ScriptMemberIterator members(record->attributes(host), true);
    while (ScriptMember* member = members.next())
        node->attributes.emplace_back(utf8Of(member->nameRecord()),
                                      utf8Of(host->stringRecordOf(member->value.atom())));
    return node;
}

// Copies the records below `root` into `document`, without recursion.
void copyTree(LegacyHost* host, XMLNodeImpl* root, LegacyXMLNode& document) {
    struct Open {
        XMLNodeImpl* next;
        LegacyXMLNode* node;
    };
    std::vector<Open> open{{root->firstInList(), &document}};
    while (!open.empty()) {
        Open& top = open.back();
        XMLNodeImpl* record = top.next;
        if (record == nullptr) {
            open.pop_back();
            continue;
        }
        top.next = record->nextInList();
        std::unique_ptr<LegacyXMLNode> node = plainNodeOf(host, record);
        if (node == nullptr)
            continue;
        LegacyXMLNode* parent = top.node;
        parent->children.push_back(std::move(node));
        if (record->firstInList() != nullptr)
            open.push_back({record->firstInList(), parent->children.back().get()});
    }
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

int32_t LegacyXMLParser::parse(LegacyHost* host, const char16_t* text, int32_t length,
                               LegacyXMLNode& document) {
    document = LegacyXMLNode();
    StringRep16* source =
        length > 0 ? StringRep16::fromUTF16N(host->stringRecords(), text, length, host->contentVersion())
                   : host->stringRecords().emptyRecord();
    // Held on this frame, where the collector's stack scan keeps the tree.
    XMLDocumentImpl* volatile parsed = XMLDocumentImpl::create(host, nullptr, nullptr);
    parsed->setIgnoreWhiteMode(XMLDocumentImpl::kIgnoreWhiteOff);
    const int32_t status = parsed->parseXML(host, source);
    copyTree(host, parsed, document);
    return status;
}
