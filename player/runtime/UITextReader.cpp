#include "player/runtime/UITextReader.h"

#include <cstring>
#include <memory>

#include "legacy/xml/LegacyXMLParser.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "player/runtime/BundleUITextReader.h"
#include "player/util/TextEncoding.h"
#include "player/util/Utf8Conversion.h"
#include "player/util/ZarvoFileString.h"
#include "vm/strings/StringText.h"

namespace {

UITextReader* g_reader = nullptr;

struct SystemFree {
    void operator()(void* block) const { TXgc::systemFree(block); }
};
template <class T>
using SystemBuffer = std::unique_ptr<T, SystemFree>;

// The file's text as UTF-8: UTF-16 after its 2-byte mark is converted, a
// UTF-8 mark is skipped, text without a mark is taken as UTF-8. The buffer
// ends with two NUL bytes.
SystemBuffer<char> decodeByMark(const uint8_t* bytes) {
    const char* text = reinterpret_cast<const char*>(bytes);
    char16_t* units = reinterpret_cast<char16_t*>(const_cast<uint8_t*>(bytes) + 2);
    switch (detectByteOrderMark(text)) {
        case kEncodingUTF16BigEndian:
            return SystemBuffer<char>(utf16ToUtf8(units, true));
        case kEncodingUTF16LittleEndian:
            return SystemBuffer<char>(utf16ToUtf8(units, false));
        case kEncodingUTF8:
            text += 3;
            break;
        default:
            break;
    }
    const size_t length = std::strlen(text) + 1;
    SystemBuffer<char> copy(static_cast<char*>(TXgc::systemMalloc(length, 0)));
    std::memcpy(copy.get(), text, length);
    return copy;
}

}  // namespace

UITextReader* UITextReader::instance(CorePlayer* player) {
    if (g_reader == nullptr)
        g_reader = new BundleUITextReader(player);
    return g_reader;
}

UITextReader::~UITextReader() {
    if (g_reader == this)
        g_reader = nullptr;
}

const char* UITextReader::lookup(Nerith::String* key) {
    if (!m_loaded)
        load();
    const Nerith::UTF8Text utf8(key);
    const auto found = m_texts.find(ZarvoString(utf8.c_str()));
    return found != m_texts.end() ? found->second.c_str() : "";
}

int UITextReader::load() {
    ZarvoFileString path;
    int32_t size = 0;
    if (locate(path) != 1 || fileSize(path, &size) != 1)
        return 0;
    // Two NUL bytes after the end terminate the text in either width (and
    // the buffer's start keeps UTF-16 units aligned).
    SystemBuffer<uint8_t> bytes(static_cast<uint8_t*>(TXgc::systemMalloc(size_t(size) + 2, 0)));
    if (readFile(path, bytes.get(), size) != 1)
        return 0;
    bytes.get()[size] = 0;
    bytes.get()[size + 1] = 0;
    const SystemBuffer<char> utf8 = decodeByMark(bytes.get());
    const SystemBuffer<char16_t> utf16(utf8ToUtf16(utf8.get()));
    if (utf16 == nullptr)
        return 0;
    int32_t length = 0;
    while (utf16.get()[length] != 0)
        length++;
    LegacyXMLNode document;
    if (LegacyXMLParser::parse(m_player, utf16.get(), length, document) != 0)
        return 0;
    m_loaded = true;
    storeTexts(document);
    return 1;
}

void UITextReader::storeTexts(const LegacyXMLNode& document) {
    for (const auto& top : document.children) {
        if (top->kind != LegacyXMLNode::kElement || top->text != "asf")
            continue;
        for (const auto& str : top->children) {
            const std::string* name =
                str->kind == LegacyXMLNode::kElement && str->text == "str" ? str->attribute("name") : nullptr;
            if (name == nullptr)
                continue;
            for (const auto& val : str->children) {
                if (val->kind != LegacyXMLNode::kElement || val->text != "val")
                    continue;
                if (const LegacyXMLNode* text = val->firstTextChild())
                    m_texts[ZarvoString(name->c_str())] = ZarvoString(text->text.c_str());
            }
        }
    }
}
