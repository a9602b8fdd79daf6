// libFuzzer target: the legacy model's readers of numbers in text (URL
// variables, stored values and text fields bring such text from outside).
// The first byte picks the radix; the rest is the text, read as 8-bit text
// and as UTF-16 units. A strict parse that succeeds must give the loose
// parse's result, the two forms must agree, and the text of any number read
// must be written within its buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "legacy/NumberParsing.h"
#include "player/util/NumberText.h"
#include "memory/SystemMalloc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 1u << 16)
        return 0;
    const int radix = data[0] % 40;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::u16string units(text.begin(), text.end());

    int32_t strict = 0;
    int32_t loose = 0;
    int32_t wide = 0;
    const int strictRead = parseIntRadix(text.c_str(), &strict, radix, true);
    const int looseRead = parseIntRadix(text.c_str(), &loose, radix, false);
    if (strictRead && (!looseRead || strict != loose))
        std::abort();
    if (parseIntRadixUtf16(units.c_str(), &wide, radix, false) != looseRead || (looseRead && wide != loose))
        std::abort();

    double strictNumber = 0;
    double looseNumber = 0;
    const int strictDecimal = parseDecimalNumber(text.c_str(), &strictNumber, true);
    const int looseDecimal = parseDecimalNumber(text.c_str(), &looseNumber, false);
    if (strictDecimal && (!looseDecimal || std::memcmp(&strictNumber, &looseNumber, sizeof(double)) != 0))
        std::abort();
    if (looseDecimal) {
        char16_t buffer[kNumberTextCapacity];
        numberToUtf16(looseNumber, buffer);
        char* printed = numberToCString(looseNumber);
        const std::u16string printedUnits(printed, printed + std::strlen(printed));
        if (printedUnits != buffer)
            std::abort();
        TXgc::systemFree(printed);
    }
    return 0;
}
