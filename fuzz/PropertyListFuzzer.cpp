// libFuzzer target: the bytes of an info property list (the bundle's
// Info.plist) through the XML property-list reader. What it accepts is
// walked whole: dictionaries must be sorted with each key once, strings and
// keys must be UTF-8, and every scalar answers its boolean and integer
// readings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ioskit/PropertyList.h"
#include "platform/ioskit/PropertyListReader.h"
#include "platform/ioskit/Utf8.h"

namespace {

void checkValue(const ioskit::PropertyListValue& value, int depth) {
    if (depth > ioskit::kMaxPropertyListDepth)
        std::abort();
    (void)value.boolValue();
    (void)value.intValue();
    switch (value.kind()) {
        case ioskit::PropertyListValue::Kind::String:
            if (!ioskit::isValidUtf8(value.text()))
                std::abort();
            break;
        case ioskit::PropertyListValue::Kind::Array:
            for (const ioskit::PropertyListValue& item : value.items())
                checkValue(item, depth + 1);
            break;
        case ioskit::PropertyListValue::Kind::Dictionary: {
            const std::string* previous = nullptr;
            for (const ioskit::PropertyListEntry& entry : value.entries()) {
                if ((previous != nullptr && !(*previous < entry.key)) || !ioskit::isValidUtf8(entry.key))
                    std::abort();
                if (value.find(entry.key) != &entry.value)
                    std::abort();
                checkValue(entry.value, depth + 1);
                previous = &entry.key;
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    const std::string_view document(reinterpret_cast<const char*>(data), size);
    ioskit::PropertyListValue value;
    std::string error;
    if (ioskit::readXmlPropertyList(document, value, error)) {
        checkValue(value, 0);
    } else if (error.rfind("line ", 0) != 0) {
        std::abort();
    }
    return 0;
}
