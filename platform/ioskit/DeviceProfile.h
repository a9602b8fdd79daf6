// The device this process pretends to run on: one fixed phone identity
// (system, model, machine identifier, screen, languages, power sources,
// cameras) that tests replace with their own.
//
// The preferred languages come from LANG when the default profile is made:
// the language alone ("fr_FR.UTF-8" gives "fr"), Chinese with its script
// ("zh_CN" gives "zh-Hans", "zh_TW", "zh_HK" and "zh_MO" give "zh-Hant"); no
// LANG, "C" or "POSIX" give "en".
#pragma once

#include <string>
#include <vector>

#include "platform/ioskit/CaptureDeviceProfile.h"
#include "platform/ioskit/PropertyList.h"

namespace ioskit {

constexpr int kUserInterfaceIdiomPhone = 0;
constexpr int kUserInterfaceIdiomPad = 1;

struct DeviceProfile {
    std::string systemName = "iPhone OS";
    std::string systemVersion = "7.1";
    // The device's model name ("iPhone", "iPad").
    std::string model = "iPhone";
    // The hardware model identifier, the machine's hw.machine.
    std::string machine = "iPhone6,1";
    int userInterfaceIdiom = kUserInterfaceIdiomPhone;
    // The main screen's bounds in points, portrait, and its scale.
    double screenWidth = 320;
    double screenHeight = 568;
    float screenScale = 2;
    // The user's languages, most preferred first ("AppleLanguages").
    std::vector<std::string> preferredLanguages{"en"};
    // One description (a dictionary) per power source; a battery's holds
    // "Current Capacity" and "Max Capacity". None: readings are 0.
    std::vector<PropertyListValue> powerSources;
    // The video capture devices, in the order the platform lists them.
    std::vector<CaptureDeviceProfile> cameras{{"Back Camera", kCaptureDevicePositionBack, kAllCaptureSessionPresets}};
};

// The installed profile, else the default one (made on first use, with the
// languages of LANG).
const DeviceProfile& currentDevice();
// Installs a profile for the whole process (null: the default one) and
// answers the one that was installed. The profile must outlive its use.
const DeviceProfile* installDeviceProfile(const DeviceProfile* profile);

// The preferred languages that a LANG value stands for.
std::vector<std::string> preferredLanguagesFromLang(const char* lang);

}  // namespace ioskit
