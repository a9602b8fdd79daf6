// libFuzzer target for the legacy XML document (XMLDocumentImpl) and both
// forms of the player's tokenizer. The first byte chooses the form and the
// settings: the 8-bit tokenizer pulls every token of the text; the document
// parses the text (UTF-8, or the bytes taken as UTF-16 units), every node's
// texts and names are read (decoding entities on first read), and the tree
// is printed, cloned and printed again, and its printed text parsed once
// more. Any status outside the table, a crash, a sanitizer report or a hang
// is a finding. One headless player serves every input
// (SharedScriptPlayer.h): a player per input ran about one input a second.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "SharedScriptPlayer.h"
#include "legacy/xml/XMLDocumentImpl.h"
#include "legacy/xml/XMLTokenizer.h"
#include "memory/SystemMalloc.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/CorePlayer.h"
#include "player/util/StringRep16.h"
#include "player/util/Utf8Conversion.h"

namespace {

constexpr uint8_t kEightBitForm = 1;
constexpr uint8_t kUnitsForm = 2;
constexpr uint8_t kIgnoreWhite = 4;
constexpr uint8_t kCondenseOrCodepage = 8;

void pullEightBitTokens(CorePlayer& player, const std::string& text, uint8_t mode) {
    XMLTokenizer tokenizer;
    tokenizer.setInput(const_cast<char*>(text.c_str()), player.getContentVersion(),
                       (mode & kCondenseOrCodepage) != 0, true, (mode & kIgnoreWhite) != 0);
    tokenizer.setCondenseWhite((mode & kCondenseOrCodepage) != 0);
    XMLToken token;
    int status = XMLTokenizer::kNoError;
    while ((status = tokenizer.nextToken(token, XMLTokenizer::kPlayerEntities)) == XMLTokenizer::kNoError) {
        int32_t number = 0;
        token.getAttributeInt("size", &number);
    }
    if (status > 0 || status < XMLTokenizer::kUnterminatedAttributeValue)
        std::abort();
}

// Every node's texts, in document order, without recursion.
void readEveryNode(CorePlayer& player, XMLNodeImpl* root) {
    XMLNodeImpl* node = root;
    for (;;) {
        node->nodeValue(&player);
        node->namespaceURI(&player);
        node->localName(&player);
        if (node->firstInList() != nullptr) {
            node = node->firstInList();
            continue;
        }
        while (node != root && node->nextInList() == nullptr)
            node = node->parentNode();
        if (node == root)
            return;
        node = node->nextInList();
    }
}

void parseAndPrint(CorePlayer& player, const std::u16string& units, bool ignoreWhite) {
    StringRep16* text = StringRep16::fromUTF16N(player.stringRecords(), units.c_str(), int32_t(units.size()),
                                                player.getContentVersion());
    XMLDocumentImpl* document = XMLDocumentImpl::create(&player, nullptr, player.newScriptObject(0));
    document->setIgnoreWhiteMode(ignoreWhite ? XMLDocumentImpl::kIgnoreWhiteOn : XMLDocumentImpl::kIgnoreWhiteOff);
    const int32_t status = document->parseXML(&player, text);
    if (status > 0 || status < XMLDocumentImpl::kElementNeverBegun)
        std::abort();
    readEveryNode(player, document);
    StringRep16* printed = document->toString(&player);
    document->cloneNode(&player, true)->toString(&player);
    XMLDocumentImpl::create(&player, printed, nullptr)->toString(&player);
}

void exerciseLegacyXmlDocument(CorePlayer& player, const uint8_t* data, int32_t size) {
    if (size < 1)
        return;
    const uint8_t mode = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size_t(size - 1));
    if ((mode & kEightBitForm) != 0) {
        pullEightBitTokens(player, bytes, mode);
        return;
    }
    std::u16string units;
    if ((mode & kUnitsForm) != 0) {
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            units += char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
    } else if (char16_t* converted = utf8ToUtf16(bytes.c_str())) {
        units = converted;
        TXgc::systemFree(converted);
    }
    // The document reads up to the first NUL.
    units.resize(std::char_traits<char16_t>::length(units.c_str()));
    player.setUseCodePage((mode & kCondenseOrCodepage) != 0);
    parseAndPrint(player, units, (mode & kIgnoreWhite) != 0);
}

}  // namespace

static scriptfuzz::SharedScriptPlayer* g_xmlDocumentShared = nullptr;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_xmlDocumentShared = &scriptfuzz::openSharedScriptPlayer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > size_t(INT32_MAX))
        return 0;
    scriptfuzz::runOnSharedScriptPlayer(*g_xmlDocumentShared, [&](scriptfuzz::SharedScriptPlayer& shared) {
        exerciseLegacyXmlDocument(*shared.player, data, int32_t(size));
    });
    return 0;
}
