#include "platform/ioskit/Application.h"

#include <cstdio>
#include <string>

namespace ioskit {

bool openURL(std::string_view url) {
    std::fprintf(stderr, "openURL %.*s (logged, not opened)\n", int(url.size()), url.data());
    return true;
}

void systemLog(std::string_view text) {
    std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
}

void showAlert(std::string_view title, std::string_view message,
               std::initializer_list<std::string_view> buttons) {
    std::string line = "alert \"" + std::string(title) + "\": " + std::string(message) + " [";
    const char* separator = "";
    for (std::string_view button : buttons) {
        line.append(separator).append(button);
        separator = " | ";
    }
    line += "]\n";
    std::fputs(line.c_str(), stderr);
}

}  // namespace ioskit
