// libFuzzer target for the legacy XML parser, which reads the runtime's own
// resource files. The input is the document as UTF-8; it must parse to a
// status, and the tree (whole or up to the error) must walk without
// trouble: every element's attributes and first text child are read, as the
// reader of the runtime's interface texts reads them. Anything else (a
// crash, a sanitizer report, an abort, a hang) is a finding. One headless
// player serves every input (SharedScriptPlayer.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "SharedScriptPlayer.h"
#include "legacy/xml/LegacyXMLParser.h"
#include "legacy/xml/XMLDocumentImpl.h"
#include "memory/SystemMalloc.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/CorePlayer.h"
#include "player/util/Utf8Conversion.h"

namespace {

size_t walk(const LegacyXMLNode& node) {
    size_t seen = node.text.size() + node.attributes.size();
    if (node.attribute("name") != nullptr)
        seen++;
    if (const LegacyXMLNode* text = node.firstTextChild())
        seen += text->text.size();
    for (const auto& child : node.children)
        seen += walk(*child);
    return seen;
}

void exerciseLegacyXml(CorePlayer& player, const uint8_t* data, int32_t size) {
    const std::string utf8(reinterpret_cast<const char*>(data), size_t(size));
    char16_t* units = utf8ToUtf16(utf8.c_str());
    if (units == nullptr)
        return;
    int32_t length = 0;
    while (units[length] != 0)
        length++;
    LegacyXMLNode document;
    const int32_t status = LegacyXMLParser::parse(&player, units, length, document);
    if (status > 0 || status < XMLDocumentImpl::kElementNeverBegun)
        std::abort();
    volatile size_t seen = walk(document);
    (void)seen;
    TXgc::systemFree(units);
}

}  // namespace

static scriptfuzz::SharedScriptPlayer* g_legacyXmlShared = nullptr;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_legacyXmlShared = &scriptfuzz::openSharedScriptPlayer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > size_t(INT32_MAX))
        return 0;
    scriptfuzz::runOnSharedScriptPlayer(*g_legacyXmlShared, [&](scriptfuzz::SharedScriptPlayer& shared) {
        exerciseLegacyXml(*shared.player, data, int32_t(size));
    });
    return 0;
}
