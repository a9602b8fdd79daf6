// libFuzzer target: text from the desktop's clipboard as the general
// pasteboard reads it. Whatever the bytes, the repaired text is well-formed
// UTF-8, repairs nothing a second time, and leaves well-formed text as it is;
// a pasteboard gives back what it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ioskit/Pasteboard.h"
#include "platform/ioskit/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string valid = ioskit::toValidUtf8(bytes);
    if (!ioskit::isValidUtf8(valid) || ioskit::toValidUtf8(valid) != valid)
        std::abort();
    if (ioskit::isValidUtf8(bytes) && valid != bytes)
        std::abort();
    static const auto pasteboard = ioskit::Pasteboard::pasteboardWithUniqueName();
    pasteboard->setString(valid);
    if (pasteboard->string().value_or("") != valid)
        std::abort();
    return 0;
}
