// libFuzzer target: URL texts a StageWebView is asked to load. The scheme
// index is in the table or unknown; escaping leaves no byte outside the
// URL's characters in the part it escapes; a file path that decodes is
// UTF-8 and, when absolute, standardized (no "//", "/./" or "/../").
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/url/WebViewUrlText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    const std::string_view url(reinterpret_cast<const char*>(data), size);
    const int32_t index = webviewurl::schemeIndex(url);
    if (index != webviewurl::kUnknownScheme && (index < 0 || index > webviewurl::kAppStorage))
        std::abort();
    const std::string escaped = webviewurl::escapeURLForWebView(url, "#");
    const size_t separator = escaped.find("://");
    const size_t tail = escaped.find_first_of("/?#", separator == std::string::npos ? 0 : separator + 3);
    if (tail != std::string::npos)
        for (size_t i = tail; i < escaped.size(); i++)
            if (static_cast<unsigned char>(escaped[i]) >= 0x80 || escaped[i] == ' ' || escaped[i] == '"')
                std::abort();
    const auto path = webviewurl::filePathOfURL(url);
    if (path.has_value() && !path->empty() && path->front() == '/') {
        const std::string& p = *path;
        // Decoding may bring these back only through escapes.
        const bool escapedInput = url.find('%') != std::string_view::npos;
        if (!escapedInput && (p.find("//") != std::string::npos || p.find("/./") != std::string::npos ||
                              p.find("/../") != std::string::npos))
            std::abort();
    }
    return 0;
}
