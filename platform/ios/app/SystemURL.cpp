#include "platform/ios/app/SystemURL.h"

#include <cctype>

#include "platform/ios/app/PercentEscape.h"
#include "platform/ioskit/Application.h"
#include "platform/ioskit/Utf8.h"

namespace {

// The characters a URL may hold as they are.
bool isUrlCharacter(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    static constexpr std::string_view kMarks = "-._~:/?#[]@!$&'()*+,;=";
    return kMarks.find(char(c)) != std::string_view::npos;
}

bool isWellFormed(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
                return false;
            i += 2;
        } else if (!isUrlCharacter(c)) {
            return false;
        }
    }
    return !text.empty();
}

}  // namespace

std::optional<std::string> systemURLText(std::string_view url, std::string_view query,
                                         int32_t apiVersionCode) {
    const size_t start = url.find_first_not_of("\t\n\r ");
    std::string text(start == std::string_view::npos ? std::string_view() : url.substr(start));
    if (!query.empty() && !text.ends_with(query)) {
        text += '?';
        text += query;
    }
    if (!ioskit::isValidUtf8(text))
        return std::nullopt;
    if (apiVersionCode > 14 && isWellFormed(text))
        return text;
    std::string escaped = percentEscape(text, isUrlCharacter);
    if (escaped.empty())
        return std::nullopt;
    return escaped;
}

bool openSystemURL(std::string_view url, std::string_view query, int32_t apiVersionCode) {
    const std::optional<std::string> text = systemURLText(url, query, apiVersionCode);
    return text.has_value() && ioskit::openURL(*text);
}
