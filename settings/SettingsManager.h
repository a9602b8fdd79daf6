// SettingsManager: the player's settings (microphone gain, default
// microphone and camera, storage limits and the administrator's
// overrides). The player makes one and deletes it at its stop. Reads answer
// the value written in this run or the setting's default; the store that
// keeps them across runs (the settings shared object) comes with the
// settings subsystem, so writes last only as long as the player.
#pragma once

#include <map>
#include <string>

class SettingsManager {
public:
    // A name without a default and never written is a caller's mistake:
    // the reads stop the process with its name rather than invent a value.
    int getInt(const std::string& name) const;
    bool getBool(const std::string& name) const;
    std::string getString(const std::string& name) const;
    void setInt(const std::string& name, int value);
    void setBool(const std::string& name, bool value);
    void setString(const std::string& name, const std::string& value);

private:
    const std::string& read(const std::string& name) const;

    std::map<std::string, std::string> m_written;
};
