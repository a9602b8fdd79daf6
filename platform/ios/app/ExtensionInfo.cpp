#include "platform/ios/app/ExtensionInfo.h"

const char* getCurrentPlatformName() {
    return "iPhone-ARM";
}

bool isExtensionIdSafe(std::string_view id) {
    return !id.empty() && id != "." && id != ".." && id.find('/') == std::string_view::npos &&
           id.find('\0') == std::string_view::npos;
}

std::optional<ExtensionInfo> chooseExtensionPlatform(std::string_view id,
                                                     const std::vector<ExtensionPlatformEntry>& entries) {
    if (!isExtensionIdSafe(id))
        return std::nullopt;
    const ExtensionPlatformEntry* chosen = nullptr;
    for (const ExtensionPlatformEntry& entry : entries) {
        if (entry.platformName == getCurrentPlatformName()) {
            chosen = &entry;
            break;
        }
        if (entry.platformName == "default")
            chosen = &entry;
    }
    if (chosen == nullptr)
        return std::nullopt;
    return ExtensionInfo{std::string(id),       chosen->nativeLibrary, chosen->initializerName,
                         chosen->finalizerName, chosen->platformName,  chosen->extIsAppDeployed};
}
