// SystemProxySettings: the stand-in for the system's proxy settings
// dictionary. This machine has no such settings: the dictionary is empty
// unless a test sets one. Only the entries of a plain HTTP proxy exist.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ioskit {

struct SystemProxySettings {
    std::optional<int32_t> httpEnable;     // 1: the HTTP proxy is on
    std::optional<std::string> httpProxy;  // its host
    std::optional<int32_t> httpPort;
};

// A copy of the current settings.
SystemProxySettings copySystemProxySettings();
void setSystemProxySettings(const SystemProxySettings& settings);

}  // namespace ioskit
