// The legacy XML document's parse of 1 MiB of XML into its node records
// beside expat's parse of the same bytes (expat with empty element and
// text handlers: it tokenizes, splits attributes and reports; ours also
// builds the tree). The document is records of a catalogue: nested
// elements with attributes, short texts, a text with entity references and
// a CDATA section each, all ASCII, so the UTF-16 text ours reads and the
// bytes expat reads hold the same characters.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdint>
#include <string>

#include "ApplicationPlayerBenchSupport.h"
#include "legacy/xml/XMLDocumentImpl.h"
#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/HeapEntryFrame.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/util/StringRep16.h"

namespace {

constexpr size_t kDocumentBytes = 1 << 20;

std::string catalogueText() {
    std::string text = "<?xml version=\"1.0\"?>\n<catalogue kind=\"tiles\">\n";
    for (int record = 0; text.size() < kDocumentBytes - 32; record++) {
        const std::string n = std::to_string(record);
        text += "  <tile key=\"t" + n + "\" value=\"" + std::to_string(2 << (record % 11)) + "\" row=\"" +
                std::to_string(record % 4) + "\">\n";
        text += "    <name>Tile number " + n + "</name>\n";
        text += "    <note>merges &amp; moves &lt;fast&gt;</note>\n";
        text += "    <raw><![CDATA[score < 2048 && moves > 0]]></raw>\n";
        text += "    <empty flag='yes'/>\n";
        text += "  </tile>\n";
    }
    text += "</catalogue>\n";
    return text;
}

const std::string& catalogue() {
    static const std::string* text = new std::string(catalogueText());
    return *text;
}

using ParseScene = benchsupport::ApplicationPlayerScene;

ParseScene& scene() {
    static ParseScene* shared = new ParseScene();
    return *shared;
}

void BM_LegacyXMLDocumentParse(benchmark::State& state) {
    ParseScene& parse = scene();
    TXgc::runInHeapEntryFrame([&] {
        TXgc::GCEntryGuard guard(parse.gc, false);
        CTPlayer* player = parse.player;
        const int version = player->contentVersion();
        // Held in this frame, where the collector's stack scan keeps it.
        StringRep16* volatile text =
            StringRep16::fromCString(player->stringRecords(), catalogue().c_str(), version);
        XMLDocumentImpl* volatile document = XMLDocumentImpl::create(player, nullptr, nullptr);
        for (auto _ : state) {
            if (document->parseXML(player, text) != 0)
                state.SkipWithError("the catalogue did not parse");
        }
    });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(catalogue().size()));
}
BENCHMARK(BM_LegacyXMLDocumentParse)->Unit(benchmark::kMillisecond);

void XMLCALL ignoreStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL ignoreEnd(void*, const XML_Char*) {}
void XMLCALL ignoreText(void*, const XML_Char*, int) {}

void BM_ExpatParse(benchmark::State& state) {
    const std::string& text = catalogue();
    for (auto _ : state) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetElementHandler(parser, ignoreStart, ignoreEnd);
        XML_SetCharacterDataHandler(parser, ignoreText);
        if (XML_Parse(parser, text.data(), int(text.size()), 1) != XML_STATUS_OK)
            state.SkipWithError("expat refused the catalogue");
        XML_ParserFree(parser);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ExpatParse)->Unit(benchmark::kMillisecond);

}  // namespace
