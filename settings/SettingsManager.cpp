#include "settings/SettingsManager.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The defaults of the settings store, as text.
const std::map<std::string, std::string>& defaults() {
    static const std::map<std::string, std::string> values = {
        {"gain", "50"},          {"echosuppression", "false"}, {"defaultmicrophone", ""},
        {"defaultcamera", ""},   {"defaultklimit", "100"},     {"defaultalways", "false"},
        // Kilobytes; 0: the signed-library cache's own default.
        {"secureCrossDomainCacheSize", "0"},
        // Where the debugger connection goes: this machine's debugger port.
        {"debuggerLocalhost", "true"}, {"debuggerMachine", ""}, {"debuggerDontShow", "false"},
        {"debuggerListenForConnection", "false"}, {"debuggerPort", "7935"},
    };
    return values;
}

}  // namespace

const std::string& SettingsManager::read(const std::string& name) const {
    auto written = m_written.find(name);
    if (written != m_written.end())
        return written->second;
    auto value = defaults().find(name);
    if (value == defaults().end()) {
        std::fprintf(stderr, "SettingsManager: no setting \"%s\"\n", name.c_str());
        std::abort();
    }
    return value->second;
}

int SettingsManager::getInt(const std::string& name) const { return std::atoi(read(name).c_str()); }

bool SettingsManager::getBool(const std::string& name) const { return read(name) == "true"; }

std::string SettingsManager::getString(const std::string& name) const { return read(name); }

void SettingsManager::setInt(const std::string& name, int value) { m_written[name] = std::to_string(value); }

void SettingsManager::setBool(const std::string& name, bool value) { m_written[name] = value ? "true" : "false"; }

void SettingsManager::setString(const std::string& name, const std::string& value) { m_written[name] = value; }
