#include "extensions/webview/WebViewLoader.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

#include "net/url/WebPageFetch.h"
#include "net/url/WebViewUrlText.h"
#include "platform/ioskit/SocketStreamPair.h"

namespace webviewloader {

namespace {

constexpr long kTimeoutSeconds = 30;

std::mutex& rootsLock() {
    static std::mutex lock;
    return lock;
}

std::vector<std::string>& roots() {
    static std::vector<std::string> folders;
    return folders;
}

ioskit::WebLoadResult failure(const std::string& url, int32_t code) {
    return {url, "", "", ioskit::urlError(code)};
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    return c == '+' ? 62 : c == '/' ? 63 : -1;
}

// data:[<type>][;base64],<data>: percent escapes decoded, or base64 (its
// padding and white space skipped); a bad escape or character is a bad URL.
ioskit::WebLoadResult loadData(const std::string& url) {
    const size_t comma = url.find(',');
    if (comma == std::string::npos)
        return failure(url, ioskit::kURLErrorBadURL);
    std::string header = url.substr(5, comma - 5);
    const std::string data = url.substr(comma + 1);
    bool base64 = false;
    const size_t marker = header.rfind(";base64");
    if (marker != std::string::npos && marker + 7 == header.size()) {
        base64 = true;
        header.resize(marker);
    }
    const size_t parameters = header.find(';');
    std::string type = header.substr(0, parameters);
    if (type.empty())
        type = "text/plain";
    std::string bytes;
    for (size_t i = 0; i < data.size(); i++) {
        if (data[i] != '%') {
            bytes += data[i];
            continue;
        }
        if (i + 2 >= data.size() || hexValue(data[i + 1]) < 0 || hexValue(data[i + 2]) < 0)
            return failure(url, ioskit::kURLErrorBadURL);
        bytes += char(hexValue(data[i + 1]) << 4 | hexValue(data[i + 2]));
        i += 2;
    }
    if (base64) {
        std::string decoded;
        uint32_t bits = 0;
        int count = 0;
        for (const char c : bytes) {
            if (c == '=' || c == ' ' || c == '\n' || c == '\r' || c == '\t')
                continue;
            const int value = base64Value(c);
            if (value < 0)
                return failure(url, ioskit::kURLErrorBadURL);
            bits = bits << 6 | uint32_t(value);
            if (++count == 4) {
                decoded += char(bits >> 16);
                decoded += char(bits >> 8);
                decoded += char(bits);
                bits = 0;
                count = 0;
            }
        }
        if (count == 1)
            return failure(url, ioskit::kURLErrorBadURL);
        if (count == 2)
            decoded += char(bits >> 4);
        if (count == 3) {
            decoded += char(bits >> 10);
            decoded += char(bits >> 2);
        }
        bytes = std::move(decoded);
    }
    return {url, type, bytes, std::nullopt};
}

bool underRoot(const std::string& path) {
    std::lock_guard<std::mutex> hold(rootsLock());
    for (const std::string& root : roots())
        if (!root.empty() && path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
            (root.back() == '/' || path[root.size()] == '/'))
            return true;
    return false;
}

ioskit::WebLoadResult loadFile(const std::string& url) {
    const std::optional<std::string> path = webviewurl::filePathOfURL(url);
    if (!path.has_value() || !underRoot(*path))
        return failure(url, ioskit::kURLErrorFileDoesNotExist);
    std::ifstream file(*path, std::ios::binary);
    if (!file)
        return failure(url, ioskit::kURLErrorFileDoesNotExist);
    std::string body((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const bool html = path->size() >= 4 && (path->compare(path->size() - 4, 4, ".htm") == 0 ||
                                             (path->size() >= 5 && path->compare(path->size() - 5, 5, ".html") == 0));
    return {"file://" + *path, html ? "text/html" : "text/plain", std::move(body), std::nullopt};
}

}  // namespace

ioskit::WebLoadResult load(const ioskit::WebLoadRequest& request) {
    const std::string& url = request.url;
    switch (webviewurl::schemeIndex(url)) {
    case webviewurl::kHttp:
    case webviewurl::kHttps: {
        const webpagefetch::Trust trust{ioskit::trustedCertificates(), request.serverKeys};
        webpagefetch::Page page = webpagefetch::fetch(url, kTimeoutSeconds, trust, request.stopped);
        if (page.error != 0)
            return failure(url, page.error);
        return {page.url, page.mimeType, std::move(page.body), std::nullopt};
    }
    case webviewurl::kData:
        return loadData(url);
    case webviewurl::kFile:
        return loadFile(url);
    case webviewurl::kAbout:
        return {url, "text/html", "", std::nullopt};
    default:
        return failure(url, ioskit::kURLErrorBadURL);
    }
}

void install(std::vector<std::string> fileRoots) {
    {
        std::lock_guard<std::mutex> hold(rootsLock());
        roots() = std::move(fileRoots);
    }
    static std::once_flag installed;
    std::call_once(installed, [] { ioskit::setWebLoader(load); });
}

}  // namespace webviewloader
