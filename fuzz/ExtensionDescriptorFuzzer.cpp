// libFuzzer target: the bytes of an extension descriptor (extension.xml)
// through the descriptor reader, and the platform entry chosen from what it
// accepts. A chosen entry must be the current platform's or a "default"
// one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "extensions/CTExtensionDescriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<CTExtensionDescriptor> descriptor =
        CTExtensionDescriptor::initWithData(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!descriptor)
        return 0;
    const std::optional<ExtensionInfo> chosen =
        chooseExtensionPlatform(descriptor->extensionId(), descriptor->platformInfoArray());
    if (chosen && chosen->platformName != getCurrentPlatformName() && chosen->platformName != "default")
        std::abort();
    return 0;
}
