#include "platform/ios/app/RootContent.h"

#include <algorithm>
#include <atomic>

#include "platform/ioskit/Application.h"

namespace {

std::atomic<bool> g_uncompiledAlertShown{false};

bool climbs(std::string_view path) {
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        if (path.substr(start, end - start) == "..")
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::optional<std::string> rootContentURL(std::string_view initialWindowContent) {
    if (initialWindowContent.empty() || initialWindowContent.starts_with("http") ||
        initialWindowContent.front() == '/' || climbs(initialWindowContent) ||
        initialWindowContent.find('\0') != std::string_view::npos)
        return std::nullopt;
    return "app:/" + std::string(initialWindowContent);
}

int32_t checkRootSwfVersion(int32_t swfVersion, int32_t maxSWFMajorVersion, bool allowNewerSwf) {
    return swfVersion > maxSWFMajorVersion && !allowNewerSwf ? kRootSwfTooNewError : 0;
}

int showUncompiledScriptAlert() {
    if (!g_uncompiledAlertShown.exchange(true)) {
        ioskit::showAlert(
            "Uncompiled ActionScript",
            "Your application is attempting to run uncompiled ActionScript, probably due to the use "
            "of an embedded SWF. This is unsupported on iOS. See the Korva Developer Connection "
            "website for more info.",
            {"Continue"});
    }
    return 1;
}
