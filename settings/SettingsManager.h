// SettingsManager: the player's settings (microphone gain, default
// microphone and camera, storage limits, the debugger's connection). The
// player makes one and deletes it at its stop. Reads answer the stored
// value or the setting's default.
//
// A store made with a file keeps its values there between runs: it reads the
// file on first use (again after releaseSettings) and rewrites it whole on
// every write, through a temporary file renamed over it, so a crash leaves
// the old or the new file and never half of one. A file that does not read
// as a settings file gives the defaults and a line in the life-events log.
// A store made without a file keeps its values only as long as it lives.
#pragma once

#include <map>
#include <string>

class SettingsManager {
public:
    SettingsManager() = default;
    explicit SettingsManager(std::string filePath) : m_filePath(std::move(filePath)) {}

    // A name without a default and never written is a caller's mistake:
    // the reads stop the process with its name rather than invent a value.
    int getInt(const std::string& name) const;
    bool getBool(const std::string& name) const;
    std::string getString(const std::string& name) const;
    void setInt(const std::string& name, int value);
    void setBool(const std::string& name, bool value);
    void setString(const std::string& name, const std::string& value);
    // Drops the loaded values of a store with a file; the next access reads
    // the file again. A store without a file keeps them (there is nothing to
    // read them back from).
    void releaseSettings();

    const std::string& filePath() const { return m_filePath; }
    // The first line of a settings file.
    static constexpr const char* kFileHeader = "tilerunner settings 1";
    // A settings file's text: the header, then a line "name=value" for each
    // setting, "\\", newline and carriage return escaped in the value.
    static std::string formatFile(const std::map<std::string, std::string>& values);
    // The values of a file's text; false when it is not a whole settings
    // file (a wrong header, a line without a name and "=", a missing last
    // newline, a bad escape).
    static bool parseFile(const std::string& text, std::map<std::string, std::string>& values);

private:
    const std::string& read(const std::string& name) const;
    void write(const std::string& name, std::string value);
    void ensureLoaded() const;
    // False (and a log line) when the file could not be replaced; the
    // values stay in memory.
    bool save() const;

    std::string m_filePath;
    mutable bool m_loaded = false;
    mutable std::map<std::string, std::string> m_written;
};
