// Paths as file URLs and back.
#include <cstring>
#include <string>

#include "player/util/HexDigits.h"
#include "player/util/Utf8Conversion.h"
#include "storage/files/ios/PosixFileManager.h"

namespace {

bool isUnreserved(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           strchr("-_.!~*'()", int(c)) != nullptr;
}

// Percent-escapes every byte but the unreserved ones and those of `keep`.
std::string percentEscape(const std::string& text, const char* keep) {
    std::string out;
    for (const char c : text) {
        const uint8_t byte = uint8_t(c);
        if (byte != 0 && (isUnreserved(byte) || strchr(keep, c) != nullptr)) {
            out += c;
        } else {
            out += '%';
            out += hexDigitUpper(byte >> 4);
            out += hexDigitUpper(byte & 15);
        }
    }
    return out;
}

// Decodes every "%XX" escape; false when the result is no UTF-8 text.
bool percentDecode(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); i++) {
        uint8_t byte = 0;
        if (text[i] == '%' && i + 2 < text.size() &&
            parseHexByte(uint8_t(text[i + 1]), uint8_t(text[i + 2]), &byte) == 2) {
            out += char(byte);
            i += 2;
        } else {
            out += text[i];
        }
    }
    for (size_t i = 0; i < out.size();) {
        const uint8_t lead = uint8_t(out[i]);
        const int length = utf8SequenceLength(lead);
        // A continuation byte cannot lead; sequences stop at four bytes.
        if ((lead >= 0x80 && lead < 0xC0) || length > 4 || i + size_t(length) > out.size())
            return false;
        for (int k = 1; k < length; k++) {
            if ((uint8_t(out[i + size_t(k)]) & 0xC0) != 0x80)
                return false;
        }
        i += size_t(length);
    }
    return out.find('\0') == std::string::npos;
}

// The path part of a URL text: after "scheme://" and its authority; a text
// without "://" is a path already.
std::string urlPath(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos)
        return url;
    const size_t slash = url.find('/', scheme + 3);
    return slash == std::string::npos ? "/" : url.substr(slash);
}

// The path of a URL with its escapes decoded, cut at a "#" when asked;
// false for no text or escapes that are no UTF-8 text.
bool decodedUrlPath(const char* url, bool cutFragment, ZarvoFileString& path) {
    if (url == nullptr || *url == 0)
        return false;
    std::string text = url;
    if (text.find('%') != std::string::npos) {
        std::string decoded;
        if (!percentDecode(text, decoded))
            return false;
        text = decoded;
    }
    std::string result = urlPath(text);
    if (cutFragment) {
        const size_t fragment = result.find('#');
        if (fragment != std::string::npos)
            result.resize(fragment);
    }
    if (result.empty())
        return false;
    path.setUTF8(result.c_str());
    return true;
}

// The path with a leading "~" made the home folder's.
std::string expandedPath(PosixFileManager& files, const char* name) {
    std::string full = name;
    if (!full.empty() && full[0] == '~') {
        ZarvoFileString home;
        files.getHomeDirectory(home);
        full = std::string(home.getUTF8()) + full.substr(1);
    }
    return full;
}

}  // namespace

int PosixFileManager::pathToEscapedUrl(const ZarvoFileString& path, ZarvoFileString& url) {
    const char* name = path.getUTF8();
    if (name == nullptr)
        return 0;
    url.setUTF8(("file://" + percentEscape(expandedPath(*this, name), "/")).c_str());
    return 1;
}

int PosixFileManager::pathToFileUrl(const ZarvoFileString& path, ZarvoFileString& url) {
    const char* name = path.getUTF8();
    if (name == nullptr)
        return 0;
    std::string text = "file://" + percentEscape(expandedPath(*this, name), "/;:@&=+$,");
    // A folder's URL has no trailing separator (the root's keeps its own).
    if (text.size() > 8 && text.back() == '/' && text != "file://localhost/")
        text.pop_back();
    url.setUTF8(text.c_str());
    return 1;
}

int PosixFileManager::escapedUrlToPath(const char* url, ZarvoFileString& path) {
    // Every reserved character of the path is taken as a character of it.
    return decodedUrlPath(url, false, path) ? 1 : 0;
}

int PosixFileManager::fileUrlToPath(const char* url, ZarvoFileString& path) {
    // "?" stays part of the path; "#" starts a fragment that is no part of
    // it.
    return decodedUrlPath(url, true, path) ? 1 : 0;
}
