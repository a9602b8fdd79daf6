// libFuzzer target: the runtime's strings tables as they are read from their
// files: the first byte chooses between the bytes as UTF-16 (decoded first,
// as the resource bundle reads them) and the bytes as text, then the strings
// table reader. A table it accepts has each key once, in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ioskit/PropertyList.h"
#include "platform/ioskit/StringsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20))
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string text;
    if (data[0] & 1) {
        if (!ioskit::utf16BytesToUtf8(bytes, text))
            return 0;
    } else {
        text.assign(bytes);
    }
    ioskit::PropertyListValue table;
    std::string error;
    if (!ioskit::readStringsTable(text, table, error))
        return 0;
    const std::string* previous = nullptr;
    for (const ioskit::PropertyListEntry& entry : table.entries()) {
        if ((previous != nullptr && !(*previous < entry.key)) || !entry.value.isString())
            std::abort();
        previous = &entry.key;
    }
    return 0;
}
