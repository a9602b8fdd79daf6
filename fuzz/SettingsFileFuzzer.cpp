// libFuzzer target for the player's settings file: the input is a file's
// text. Anything that crashes or trips a sanitizer is a finding, as is a
// file that reads but does not read the same after being written back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "settings/SettingsManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> values;
    if (!SettingsManager::parseFile(text, values))
        return 0;
    std::map<std::string, std::string> again;
    if (!SettingsManager::parseFile(SettingsManager::formatFile(values), again) || again != values)
        abort();
    return 0;
}
