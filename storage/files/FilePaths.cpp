#include "storage/files/FilePaths.h"

#include <strings.h>

#include <cstring>

#include "storage/files/FileRoots.h"

namespace filepaths {

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("-_.!~*'()", c) != nullptr;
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

void walk(std::vector<std::string>& kept, const std::vector<std::string>& pieces, size_t floor) {
    for (const std::string& piece : pieces) {
        if (piece.empty() || piece == ".")
            continue;
        if (piece == "..") {
            if (kept.size() > floor)
                kept.pop_back();
        } else {
            kept.push_back(piece);
        }
    }
}

// Whether `folder` is `path` or a folder above it.
bool isInside(const std::string& path, const std::string& folder) {
    if (folder.empty() || path.compare(0, folder.size(), folder) != 0)
        return false;
    return path.size() == folder.size() || folder == "/" || path[folder.size()] == '/';
}

// The URL's scheme up to its ":" when it is one of `scheme`'s letters in
// any case.
bool hasScheme(const std::string& url, const char* scheme) {
    const size_t length = std::strlen(scheme);
    return url.size() > length && url[length] == ':' && strncasecmp(url.c_str(), scheme, length) == 0;
}

}  // namespace

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return pieces;
        start = end + 1;
    }
}

std::string normalizePath(const std::string& path, const std::vector<std::string>& components, bool clamp) {
    std::vector<std::string> kept;
    walk(kept, split(path, '/'), 0);
    walk(kept, components, clamp ? kept.size() : 0);
    std::string result;
    for (const std::string& piece : kept)
        result += "/" + piece;
    return result.empty() ? "/" : result;
}

std::string encodeUriComponent(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string result;
    for (unsigned char c : text) {
        if (isUnreserved(c)) {
            result += char(c);
        } else {
            result += '%';
            result += kHex[c >> 4];
            result += kHex[c & 15];
        }
    }
    return result;
}

std::string decodeUriComponent(const std::string& text) {
    std::string result;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            result += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            result += text[i];
        }
    }
    return result;
}

bool isFileUrl(const std::string& text) {
    return hasScheme(text, "file") || hasScheme(text, "app") || hasScheme(text, "app-storage");
}

bool pathFromUrl(const std::string& url, std::string& path, UrlRoot& root) {
    const struct {
        const char* scheme;
        UrlRoot root;
        const std::string& folder;
    } kRoots[] = {{"app-storage", UrlRoot::kApplicationStorage, FileRoots::applicationStorageDirectory()},
                  {"app", UrlRoot::kApplication, FileRoots::applicationDirectory()}};
    for (const auto& candidate : kRoots) {
        if (!hasScheme(url, candidate.scheme))
            continue;
        if (candidate.folder.empty())
            return false;
        const std::string rest = url.substr(std::strlen(candidate.scheme) + 1);
        path = normalizePath(candidate.folder, split(decodeUriComponent(rest), '/'), true);
        root = candidate.root;
        return true;
    }
    if (!hasScheme(url, "file"))
        return false;
    std::string rest = url.substr(5);
    // "file://host/path": the authority (localhost or none) is not part of
    // the path.
    if (rest.compare(0, 2, "//") == 0) {
        const size_t slash = rest.find('/', 2);
        rest = slash == std::string::npos ? "/" : rest.substr(slash);
    }
    path = normalizePath(decodeUriComponent(rest));
    root = UrlRoot::kFile;
    return true;
}

std::string urlFromPath(const std::string& path, UrlRoot root) {
    const std::string& folder = root == UrlRoot::kApplication ? FileRoots::applicationDirectory()
                                : root == UrlRoot::kApplicationStorage
                                    ? FileRoots::applicationStorageDirectory()
                                    : path;
    if (root != UrlRoot::kFile && isInside(path, folder)) {
        std::string url = root == UrlRoot::kApplication ? "app:" : "app-storage:";
        const std::string relative = path.substr(folder.size());
        if (relative.empty())
            return url + "/";
        for (const std::string& piece : split(relative.substr(1), '/'))
            url += "/" + encodeUriComponent(piece);
        return url;
    }
    std::string url = "file://";
    for (const std::string& piece : split(path.substr(1), '/'))
        url += "/" + encodeUriComponent(piece);
    return url;
}

}  // namespace filepaths
