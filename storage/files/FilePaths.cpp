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

bool hasPathPrefix(const std::string& path, const std::string& prefix) {
    if (path.size() < prefix.size())
        return false;
    if (path.size() == prefix.size())
        return path == prefix;
    if (path.compare(0, prefix.size(), prefix) != 0)
        return false;
    return prefix.empty() || prefix.back() == '/' || path[prefix.size()] == '/';
}

FileInfo resolveComponents(const FileInfo& base, const std::vector<std::string>& components, bool clamp) {
    const std::string result = normalizePath(base.path, components, clamp);
    const std::string prefix = prefixOfCharacters(base.path, base.redline);
    if (base.redline == 0 || hasPathPrefix(result, prefix))
        return {result, base.flags, base.redline};
    constexpr uint8_t kFolderFlags = 16 | 64;
    if ((base.flags & kFolderFlags) == 0)
        return {result, 8, 0};
    return {prefix, base.flags, base.redline};
}

namespace {

// A path that splits into one empty piece has none.
std::vector<std::string> piecesOf(const std::string& path) {
    std::vector<std::string> pieces = split(path, '/');
    if (pieces.size() == 1 && pieces[0].empty())
        pieces.clear();
    return pieces;
}

}  // namespace

bool relativePath(const std::string& from, const std::string& to, bool useDotDot, std::string& relative) {
    const std::vector<std::string> d = piecesOf(from);
    const std::vector<std::string> h = piecesOf(to);
    if (!useDotDot && h.size() < d.size())
        return false;
    size_t i = 0;
    while (i < d.size() && i < h.size() && d[i] == h[i])
        i++;
    if (useDotDot) {
        if (i == 0 || (i < 3 && d[0].empty() && d.size() > 1 && (d[1] == "mnt" || d[1] == "Volumes")))
            return false;
    } else if (i != d.size()) {
        return false;
    }
    relative.clear();
    for (size_t k = i; k < d.size(); k++)
        relative += relative.empty() ? ".." : "/..";
    for (size_t k = i; k < h.size(); k++)
        relative += (relative.empty() ? "" : "/") + h[k];
    return true;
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
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    std::string rest = url.substr(colon + 1);
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.compare(0, 2, "//") == 0) {
        const size_t slash = rest.find('/', 2);
        const std::string authority = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
        if (!authority.empty() && strcasecmp(authority.c_str(), "localhost") != 0)
            return false;
        rest = slash == std::string::npos ? std::string() : rest.substr(slash);
    }
    if (rest.empty() || rest[0] != '/')
        return false;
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
        path = normalizePath(candidate.folder, split(decodeUriComponent(rest), '/'), true);
        root = candidate.root;
        return true;
    }
    if (!hasScheme(url, "file"))
        return false;
    path = normalizePath(decodeUriComponent(rest));
    root = UrlRoot::kFile;
    return true;
}

namespace {

// The UTF-16 characters of the UTF-8 sequence its lead byte begins.
uint32_t charactersOfSequence(unsigned char lead) {
    return lead >= 0xF0 ? 2 : 1;
}

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

uint32_t characterCount(const std::string& text) {
    uint32_t count = 0;
    for (unsigned char c : text) {
        if (!isContinuation(c))
            count += charactersOfSequence(c);
    }
    return count;
}

std::string prefixOfCharacters(const std::string& text, uint32_t count) {
    uint32_t counted = 0;
    size_t i = 0;
    for (; i < text.size(); i++) {
        const unsigned char c = text[i];
        if (isContinuation(c))
            continue;
        if (counted + charactersOfSequence(c) > count)
            break;
        counted += charactersOfSequence(c);
    }
    return text.substr(0, i);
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
