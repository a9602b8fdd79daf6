// The native extensions the descriptor lists, each with the entry of its
// extension descriptor chosen for this platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One platform entry of an extension descriptor (extension.xml).
struct ExtensionPlatformEntry {
    std::string platformName;
    std::string nativeLibrary;
    std::string initializerName;
    std::optional<std::string> finalizerName;
    bool extIsAppDeployed = false;
};

struct ExtensionInfo {
    std::string extensionId;
    std::string nativeLibName;
    std::string initializerName;
    std::optional<std::string> finalizerName;
    std::string platformName;
    bool isAppDeployed = false;
};

// This platform's name in extension descriptors: "iPhone-ARM".
const char* getCurrentPlatformName();

// An id names one folder under the bundle's extensions folder: one path
// component, not "." or "..", no "/" or NUL.
bool isExtensionIdSafe(std::string_view id);

// The entry of the current platform wins wherever it stands; else the last
// "default" entry. None without either, or for an unsafe id.
std::optional<ExtensionInfo> chooseExtensionPlatform(std::string_view id,
                                                     const std::vector<ExtensionPlatformEntry>& entries);
