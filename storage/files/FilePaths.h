// The two forms of a File's path: its native path (absolute, normalized:
// "/" separated, no ".", ".." or empty components, no trailing "/" but for
// the root) and its URL ("app:/", "app-storage:/" or "file:"). Plain text
// work over UTF-8, without the script VM.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace filepaths {

// Which folder a File's URL counts from.
enum class UrlRoot { kFile, kApplication, kApplicationStorage };

// "/" and the pieces of `path`, then of `components`, walked in order: empty
// pieces and "." are skipped, ".." drops the last piece kept. With `clamp`,
// the components' ".." never climbs above the pieces of `path`.
std::string normalizePath(const std::string& path, const std::vector<std::string>& components = {},
                          bool clamp = false);
// Whether `path` lies at or below `prefix`: /a/b/c has the prefix /a/b,
// /a/bc has not, and every path has the empty prefix.
bool hasPathPrefix(const std::string& path, const std::string& prefix);

// Where path arithmetic leads a File: its path, flags and red line.
struct FileInfo {
    std::string path;
    uint8_t flags = 0;
    uint32_t redline = 0;
};
// `components` walked from `base` (with `clamp`, never above it). A File
// with a red line that the result leaves stays at the root of its folder
// when it belongs to the storage or application folder (flags 16 or 64),
// else it becomes a plain file without a red line.
FileInfo resolveComponents(const FileInfo& base, const std::vector<std::string>& components, bool clamp);
// The path of `to` relative to `from` ("" for the same path); false where
// there is none: `to` not inside `from` without `useDotDot`; with it, paths
// that share no first piece or lie on different volumes (/mnt, /Volumes).
bool relativePath(const std::string& from, const std::string& to, bool useDotDot, std::string& relative);

// Every byte but letters, digits and -_.!~*'() as %XX.
std::string encodeUriComponent(const std::string& text);
// %XX back to bytes; a "%" without two hex digits stays as it is.
std::string decodeUriComponent(const std::string& text);
std::vector<std::string> split(const std::string& text, char separator);

// Whether the text begins with "file:", "app:" or "app-storage:" in any
// letter case.
bool isFileUrl(const std::string& text);
// The native path a URL names, and the folder it counts from; false for
// another scheme, an authority other than "localhost", a path that does
// not begin with "/", or an "app:" or "app-storage:" URL whose folder is
// not set. The query and fragment are not part of the path.
bool pathFromUrl(const std::string& url, std::string& path, UrlRoot& root);
// The count of UTF-16 characters of UTF-8 text (the unit of red lines).
uint32_t characterCount(const std::string& text);
// The first `count` UTF-16 characters of UTF-8 text.
std::string prefixOfCharacters(const std::string& text, uint32_t count);

// The URL of a path that counts from `root` (a path outside the folder
// gives its "file:" URL).
std::string urlFromPath(const std::string& path, UrlRoot root);

}  // namespace filepaths
