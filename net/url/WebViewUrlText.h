// The texts a StageWebView loads, as its platform web view reads them: the
// scheme table (which schemes the web view loads itself), the escaping that
// makes a URL the system's URL parser accepts (its host in ASCII form), and
// the path of a file URL. Pure functions over text; nothing is kept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace webviewurl {

// Indexes of the scheme table: 0 "http", 1 "https", 2 "file", 3 "data",
// 4 "javascript", 5 "about", 6 "tel", 7 "sms", 8 "app", 9 "app-storage".
enum SchemeIndex : int32_t {
    kHttp = 0,
    kHttps = 1,
    kFile = 2,
    kData = 3,
    kJavascript = 4,
    kAbout = 5,
    kTel = 6,
    kSms = 7,
    kApp = 8,
    kAppStorage = 9,
    kUnknownScheme = 1000,
};

// The scheme index of a URL text: kFile for an absolute path ("/" or "~"
// first); else the table index of the 1 to 31 characters before the first
// ":" (compared ignoring ASCII case); else kUnknownScheme.
int32_t schemeIndex(std::string_view url);
// http, https, file, data, javascript and about: the web view loads them.
inline bool isWebViewScheme(int32_t index) {
    return index >= kHttp && index <= kAbout;
}

// The URL with everything from the first "/", "?" or "#" after the scheme's
// "://" percent-escaped as UTF-8 (every byte that is not a letter, a digit
// or one of -_.!~*'();/?:@&=+$, unless it is in `leaveUnescaped`), and its
// host (between the user part's "@" and the port's ":") in ASCII form when
// the host-name conversion takes it; the other parts stay as they are.
// Text that is not UTF-8 keeps its host.
std::string escapeURLForWebView(std::string_view url, std::string_view leaveUnescaped);

// The file path a file URL text names: without a leading "file:" (ASCII
// case ignored), standardized ("//" and "/./" collapsed, ".." resolved in
// an absolute path, no trailing "/"), every percent escape decoded. None
// when an escape is malformed or the decoded bytes are not UTF-8.
std::optional<std::string> filePathOfURL(std::string_view url);

}  // namespace webviewurl
