#include "platform/ioskit/SystemProxySettings.h"

#include <mutex>

namespace ioskit {

namespace {

std::mutex g_lock;
SystemProxySettings g_settings;

}  // namespace

SystemProxySettings copySystemProxySettings() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_settings;
}

void setSystemProxySettings(const SystemProxySettings& settings) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_settings = settings;
}

}  // namespace ioskit
