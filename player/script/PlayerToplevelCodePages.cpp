// Text in code pages, as ByteArray and the other data streams read and
// write it: character-set names through the player's table, conversions
// through the platform's code pages, and 8-bit text of the system code
// page while System.useCodePage is set.
#include <cstring>
#include <memory>
#include <string>

#include "memory/SystemMalloc.h"
#include "platform/ios/system/PlatformCodePage.h"
#include "platform/ios/system/SystemTextEncoding.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/util/CharsetTable.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/data/DataInput.h"
#include "vm/library/data/DataOutput.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

// The conversion kind of text in the system code page.
constexpr int kSystemCodePageKind = 6;

bool isUtf16CodePage(int32_t codePage) {
    return codePage == PlatformCodePage::kUtf16LittleEndian || codePage == PlatformCodePage::kUtf16BigEndian;
}

struct SystemFree {
    void operator()(void* block) const { TXgc::systemFree(block); }
};

}  // namespace

int32_t PlayerToplevel::charsetId(Nerith::String* name) {
    const Nerith::UTF8Text text(name);
    const int32_t codePage = playerCore()->player()->charsetTable()->codePageForName(text.c_str());
    return codePage < 0 ? 0 : codePage;
}

Nerith::String* PlayerToplevel::decodeBytes(Nerith::DataInput* source, uint32_t length, int32_t codePage) {
    std::string bytes(length, '\0');
    source->read(bytes.data(), length);
    // The text ends at its first NUL: a byte, or for UTF-16 a whole unit.
    size_t end = 0;
    if (isUtf16CodePage(codePage)) {
        while (end + 1 < bytes.size() && (bytes[end] != 0 || bytes[end + 1] != 0))
            end += 2;
    } else {
        end = std::strlen(bytes.c_str());
    }
    std::u16string units;
    PlatformCodePage::toUtf16(codePage, bytes.data(), end, units);
    return core()->newStringUTF16(units.data(), int32_t(units.size()));
}

void PlayerToplevel::encodeString(Nerith::String* text, int32_t codePage, Nerith::DataOutput* sink) {
    const Nerith::UTF16Text units(text);
    const size_t count = size_t(text->length());
    std::string bytes;
    if (PlatformCodePage::fromUtf16(codePage, units.units(), count, bytes) && !bytes.empty()) {
        sink->write(bytes.data(), uint32_t(bytes.size()));
        return;
    }
    // Nothing converted: the text goes out as it is, two bytes a unit.
    sink->write(units.units(), uint32_t(count * sizeof(char16_t)));
}

Nerith::String* PlayerToplevel::fromPlatformCodePage(const char* text) {
    if (!playerCore()->player()->useCodePage())
        return nullptr;
    int32_t length = 0;
    std::unique_ptr<uint16_t, SystemFree> units(systemToUtf16(text, &length, kSystemCodePageKind, false));
    return core()->newStringUTF16(reinterpret_cast<const char16_t*>(units.get()), length);
}

}  // namespace PlayerScript
