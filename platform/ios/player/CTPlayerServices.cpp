// The player's platform services that need the system: URL opening and the
// FSCommand requests of content.
#include <strings.h>

#include <string_view>

#include "display/DisplayList.h"
#include "platform/ios/app/SystemURL.h"
#include "platform/ios/player/CTPlayer.h"

namespace {

bool equalsIgnoringCase(std::string_view text, const char* word) {
    const size_t length = std::char_traits<char>::length(word);
    return text.size() == length && strncasecmp(text.data(), word, length) == 0;
}

}  // namespace

bool CTPlayer::openURLRequest(const char* url, const char* query) {
    if (url == nullptr)
        return false;
    return openSystemURL(url, query != nullptr ? query : "", minApiVersion());
}

int32_t CTPlayer::handleFSCommand(const char* url, const char* argument) {
    static constexpr std::string_view kPrefix = "FSCommand:";
    const std::string_view text = url != nullptr ? url : "";
    if (text.size() < kPrefix.size() || strncasecmp(text.data(), kPrefix.data(), kPrefix.size()) != 0)
        return 0;
    const std::string_view command = text.substr(kPrefix.size());
    // The core quits itself; "exec" never runs anything on this platform.
    if (equalsIgnoringCase(command, "quit") || equalsIgnoringCase(command, "exec"))
        return 0;
    if (equalsIgnoringCase(command, "showmenu")) {
        if (displayList() != nullptr)
            displayList()->setShowMenu(parseBool(argument));
    } else if (equalsIgnoringCase(command, "allowscale")) {
        if (displayList() != nullptr)
            displayList()->setScaleMode(parseBool(argument) ? 0 : 3);
    }
    // "fullscreen", "trapallkeys" and unknown commands change nothing here.
    return 1;
}
