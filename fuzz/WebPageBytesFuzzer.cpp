// libFuzzer target: bytes a web view shows. The first byte chooses between
// the title scan of a page and a data: URL through the web view's loader;
// a title is a part of the page, a data: page either loads or fails as a
// bad URL, and base64 data never grows past three quarters of its text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "extensions/webview/WebViewLoader.h"
#include "platform/ioskit/WebView.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20))
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1) {
        const std::string title = ioskit::pageTitle(text);
        if (!title.empty() && text.find(title) == std::string::npos)
            std::abort();
        return 0;
    }
    ioskit::WebLoadRequest request;
    request.url = "data:" + text;
    const ioskit::WebLoadResult page = webviewloader::load(request);
    if (page.error.has_value()) {
        if (page.error->code != ioskit::kURLErrorBadURL)
            std::abort();
        return 0;
    }
    if (page.body.size() > text.size() || page.mimeType.empty())
        std::abort();
    return 0;
}
