#include "platform/ios/app/PlatformCapabilities.h"

#include <atomic>
#include <cstdlib>

#include "platform/ios/app/CTUtilities.h"
#include "platform/ios/app/LanguageCode.h"
#include "platform/ios/app/PercentEscape.h"
#include "platform/ios/app/PreferredLanguages.h"
#include "platform/ioskit/DeviceProfile.h"

namespace {

std::atomic<const char*> g_languageCode{nullptr};

bool isPad(const ioskit::DeviceProfile& device) {
    return device.userInterfaceIdiom == ioskit::kUserInterfaceIdiomPad;
}

bool keptUnescaped(unsigned char c) {
    return c == '-' || c == '.' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

const char* yesNo(bool value) {
    return value ? "true" : "false";
}

}  // namespace

int32_t getScreenDPI() {
    const ioskit::DeviceProfile& device = ioskit::currentDevice();
    const bool retina = std::strtof(device.systemVersion.c_str(), nullptr) >= 4 && device.screenScale == 2 &&
                        CTUtilities::scale() == 2;
    if (retina)
        return isPad(device) ? 264 : 326;
    return isPad(device) ? 132 : 163;
}

CapabilityValues getCapabilityValues(int32_t contentVersion) {
    const ioskit::DeviceProfile& device = ioskit::currentDevice();
    const float scale = CTUtilities::scale();
    CapabilityValues values;
    values.manufacturer = contentVersion > 8 ? "Korva iOS" : "Tessalindo iOS";
    values.screenResolutionX = int32_t(device.screenWidth * scale);
    values.screenResolutionY = int32_t(device.screenHeight * scale);
    values.screenColor = "color";
    values.pixelAspectRatio = 1;
    values.os = getOSString(false);
    values.cpuArchitecture = "ARM";
    values.language = getLanguageCode();
    values.hasIME = false;
    values.supports32BitProcesses = true;
    values.supports64BitProcesses = false;
    values.screenDPI = getScreenDPI();
    return values;
}

const char* getLanguageCode() {
    const char* code = g_languageCode.load();
    if (code == nullptr) {
        code = languageCodeForPreferredLanguages(getPreferredLanguages());
        g_languageCode.store(code);
    }
    return code;
}

void resetLanguageCodeForTesting() {
    g_languageCode.store(nullptr);
}

std::string getOSString(bool escaped) {
    const ioskit::DeviceProfile& device = ioskit::currentDevice();
    std::string text;
    for (const std::string* part : {&device.systemName, &device.systemVersion, &device.machine}) {
        if (part->empty())
            continue;
        if (!text.empty())
            text += ' ';
        text += *part;
    }
    return escaped ? percentEscape(text, keptUnescaped) : text;
}

void appendServerString(std::string& out, int32_t contentVersion) {
    const CapabilityValues values = getCapabilityValues(contentVersion);
    out += "&M=" + values.manufacturer;
    out += "&R=" + std::to_string(values.screenResolutionX) + "x" + std::to_string(values.screenResolutionY);
    out += "&COL=" + values.screenColor;
    out += "&AR=" + std::to_string(values.pixelAspectRatio);
    out += "&OS=" + values.os;
    out += "&ARCH=" + values.cpuArchitecture;
    out += "&L=" + values.language;
    out += std::string("&IME=") + yesNo(values.hasIME);
    out += std::string("&PR32=") + yesNo(values.supports32BitProcesses);
    out += std::string("&PR64=") + yesNo(values.supports64BitProcesses);
    out += "&LS=" + getPreferredLanguages();
}

void appendRuntimeQuery(std::string& out) {
    out += "&runtimeType=c&os=i&osVer=" + getOSString(true);
    out += "&arch=ARM&lang=";
    out += getLanguageCode();
}
