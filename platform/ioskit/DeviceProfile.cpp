#include "platform/ioskit/DeviceProfile.h"

#include <atomic>
#include <cstdlib>

namespace ioskit {

namespace {

std::atomic<const DeviceProfile*> g_installedProfile{nullptr};

const DeviceProfile& defaultProfile() {
    static const DeviceProfile profile = [] {
        DeviceProfile made;
        made.preferredLanguages = preferredLanguagesFromLang(std::getenv("LANG"));
        return made;
    }();
    return profile;
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string lowerCase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    }
    return text;
}

}  // namespace

const DeviceProfile& currentDevice() {
    const DeviceProfile* profile = g_installedProfile.load(std::memory_order_acquire);
    return profile != nullptr ? *profile : defaultProfile();
}

const DeviceProfile* installDeviceProfile(const DeviceProfile* profile) {
    const DeviceProfile* previous = g_installedProfile.exchange(profile, std::memory_order_acq_rel);
    return previous != nullptr ? previous : &defaultProfile();
}

std::vector<std::string> preferredLanguagesFromLang(const char* lang) {
    // language[_territory][.codeset][@modifier]
    const std::string value = lang != nullptr ? lang : "";
    const std::string locale = value.substr(0, value.find_first_of(".@"));
    const size_t underscore = locale.find('_');
    const std::string language = lowerCase(locale.substr(0, underscore));
    const std::string territory = underscore == std::string::npos ? "" : locale.substr(underscore + 1);
    if (language.size() < 2 || language.size() > 3 || !isAsciiLetter(language[0]) ||
        !isAsciiLetter(language[1]) || (language.size() == 3 && !isAsciiLetter(language[2])))
        return {"en"};
    if (language == "zh") {
        const bool traditional = territory == "TW" || territory == "HK" || territory == "MO";
        return {traditional ? "zh-Hant" : "zh-Hans"};
    }
    return {language};
}

}  // namespace ioskit
