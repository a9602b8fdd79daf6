// libFuzzer target: the player's text decoders over bytes from outside
// (content text, URL variables, text files). Each input goes through
// - UTF-8 to UTF-16 and back, which must give well-formed UTF-16 (no
//   unpaired surrogate) that survives a second round trip unchanged;
// - the buffer decoder with a short output, whose count must agree;
// - UTF-16 to UTF-8 of the raw units, whose size bound must hold;
// - every kind of convertStringEncoding;
// - a text file read through its byte-order mark.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "memory/SystemMalloc.h"
#include "player/util/CTFileManager.h"
#include "player/util/TextEncoding.h"
#include "player/util/Utf8Conversion.h"
#include "player/util/ZarvoFileString.h"
#include "storage/PlatformFile.h"

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

bool isWellFormedUtf16(const char16_t* units) {
    for (size_t i = 0; units[i] != 0; i++) {
        if (units[i] >= 0xDC00 && units[i] <= 0xDFFF)
            return false;
        if (units[i] >= 0xD800 && units[i] <= 0xDBFF) {
            if (!(units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF))
                return false;
            i++;
        }
    }
    return true;
}

void roundTrips(const std::string& text) {
    char16_t* units = utf8ToUtf16(text.c_str());
    if (units == nullptr)
        return;
    check(isWellFormedUtf16(units));
    char* utf8 = utf16ToUtf8(units, false);
    char16_t* again = utf8ToUtf16(utf8);
    check(again != nullptr || units[0] == 0);
    if (again != nullptr)
        check(std::u16string(again) == std::u16string(units));
    TXgc::systemFree(again);
    TXgc::systemFree(utf8);
    TXgc::systemFree(units);
}

void decodesIntoBuffers(const uint8_t* data, size_t size) {
    const int32_t count = int32_t(size);
    const int32_t needed = utf8ToUtf16Buffer(data, count, nullptr, 0);
    // Exactly sized allocations, so a write past the end is caught.
    std::vector<char16_t> exact(size_t(needed) + 1);
    const int32_t written = utf8ToUtf16Buffer(data, count, exact.data(), int32_t(exact.size()));
    if (needed > 0)
        check(written == needed);
    std::vector<char16_t> small(size / 3 + 1);
    utf8ToUtf16Buffer(data, count, small.data(), int32_t(small.size()));
}

void encodesRawUnits(const uint8_t* data, size_t size) {
    std::vector<char16_t> units(size / 2);
    if (!units.empty())
        std::memcpy(units.data(), data, units.size() * 2);
    const int32_t count = int32_t(units.size());
    const int32_t bound = utf16ToUtf8Buffer(units.data(), count, nullptr, 0);
    std::vector<uint8_t> out(size_t(bound) + 1);
    const int32_t written = utf16ToUtf8Buffer(units.data(), count, out.data(), int32_t(out.size()));
    check(written <= bound);
    std::vector<uint8_t> tight(size_t(bound / 2) + 1);
    utf16ToUtf8Buffer(units.data(), count, tight.data(), int32_t(tight.size()));
}

// One file holding the input.
class OneFileManager : public CTFileManager {
public:
    OneFileManager(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    PlatformFile* openForWrite(const ZarvoFileString&, bool) override { return nullptr; }
    PlatformFile* openForRead(const ZarvoFileString&) override { return new InputFile(m_data, m_size); }
    int createDirectory(const ZarvoFileString&) override { return 0; }
    int getDocumentsDirectory(ZarvoFileString&) override { return 0; }
    int getSpace(const ZarvoFileString&, double*, double*) override { return 0; }
    int readLink(ZarvoFileString&) override { return 0; }

private:
    class InputFile : public PlatformFile {
    public:
        InputFile(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
        int32_t write(const void*, int32_t) override { return 0; }
        int read(void* buffer, int32_t count, int32_t* readCount) override {
            const size_t n = std::min(size_t(count), m_size);
            std::memcpy(buffer, m_data, n);
            *readCount = int32_t(n);
            return 1;
        }
        int size(int64_t* size) override {
            *size = int64_t(m_size);
            return 1;
        }
        void close() override { delete this; }

    private:
        const uint8_t* m_data;
        size_t m_size;
    };

    const uint8_t* m_data;
    size_t m_size;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 20)
        return 0;
    // NUL-terminated twice, as a UTF-16 text would be.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string terminated = text + std::string(2, '\0');

    roundTrips(text);
    decodesIntoBuffers(data, size);
    encodesRawUnits(data, size);
    for (int kind = 0; kind <= 7; kind++) {
        TXgc::systemFree(convertStringEncoding(terminated.c_str(), kind, false));
        TXgc::systemFree(convertStringEncoding(terminated.c_str(), kind, true));
    }
    OneFileManager files(data, size);
    int32_t length = 0;
    char* fileText = files.readTextFile(ZarvoFileString("input.txt"), &length);
    check(fileText != nullptr && int32_t(std::strlen(fileText)) == length);
    TXgc::systemFree(fileText);
    return 0;
}
