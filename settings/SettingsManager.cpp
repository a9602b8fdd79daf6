#include "settings/SettingsManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "settings/PlayerLog.h"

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

// One line per setting: its name, "=", and its value with "\\", newline and
// carriage return escaped.
std::string escape(const std::string& value) {
    std::string out;
    for (char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

bool unescape(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return false;
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                return false;
        }
    }
    return true;
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

}  // namespace

bool SettingsManager::parseFile(const std::string& text, std::map<std::string, std::string>& values) {
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != kFileHeader || text.back() != '\n')
        return false;
    while (std::getline(lines, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            return false;
        const std::string name = line.substr(0, equals);
        std::string value;
        if (name.empty() || !unescape(line.substr(equals + 1), value))
            return false;
        values[name] = value;
    }
    return true;
}

std::string SettingsManager::formatFile(const std::map<std::string, std::string>& values) {
    std::string text = std::string(kFileHeader) + "\n";
    for (const auto& [name, value] : values)
        text += name + "=" + escape(value) + "\n";
    return text;
}

void SettingsManager::ensureLoaded() const {
    if (m_loaded)
        return;
    m_loaded = true;
    if (m_filePath.empty())
        return;
    std::ifstream file(m_filePath, std::ios::binary);
    if (!file)
        return;  // never written: the defaults
    std::stringstream text;
    text << file.rdbuf();
    std::map<std::string, std::string> values;
    if (!parseFile(text.str(), values)) {
        playerLog(kLifeEventsLog, "Settings file damaged, defaults used [%s]\n", m_filePath.c_str());
        return;
    }
    m_written = std::move(values);
}

bool SettingsManager::save() const {
    if (m_filePath.empty())
        return true;
    const std::string text = formatFile(m_written);
    const std::filesystem::path path(m_filePath);
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    const std::string temporary = m_filePath + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool saved = fd >= 0 && writeAll(fd, text) && ::fsync(fd) == 0;
    if (fd >= 0)
        saved = ::close(fd) == 0 && saved;
    saved = saved && std::rename(temporary.c_str(), m_filePath.c_str()) == 0;
    if (!saved) {
        std::remove(temporary.c_str());
        playerLog(kLifeEventsLog, "Settings file not saved [%s]: %s\n", m_filePath.c_str(), std::strerror(errno));
        return false;
    }
    // The rename itself lasts once the folder is on disk.
    const int folder = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

const std::string& SettingsManager::read(const std::string& name) const {
    ensureLoaded();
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

void SettingsManager::write(const std::string& name, std::string value) {
    ensureLoaded();
    m_written[name] = std::move(value);
    save();
}

void SettingsManager::releaseSettings() {
    if (m_filePath.empty())
        return;
    m_written.clear();
    m_loaded = false;
}

int SettingsManager::getInt(const std::string& name) const { return std::atoi(read(name).c_str()); }

bool SettingsManager::getBool(const std::string& name) const { return read(name) == "true"; }

std::string SettingsManager::getString(const std::string& name) const { return read(name); }

void SettingsManager::setInt(const std::string& name, int value) { write(name, std::to_string(value)); }

void SettingsManager::setBool(const std::string& name, bool value) { write(name, value ? "true" : "false"); }

void SettingsManager::setString(const std::string& name, const std::string& value) { write(name, value); }
