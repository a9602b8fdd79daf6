// libFuzzer target for the texts a File takes: the input, split at its zero
// bytes, is a URL, a relative path and two native paths. The URL is read
// as a File's url (over an application and a storage folder), its path
// written back as a URL and read again; the relative path is resolved from
// a plain File and from the storage folder; the two paths give their
// relative path both ways. Anything that crashes or trips a sanitizer is a
// finding, as is a path that is not normalized, a URL that does not name
// its path again, a storage File that leaves its folder, or a relative path
// that does not lead back to its target.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "storage/files/FilePaths.h"
#include "storage/files/FileRoots.h"

namespace {

const char kStorageFolder[] = "/data/Local Store";

void require(bool condition) {
    if (!condition)
        abort();
}

bool isNormalized(const std::string& path) {
    if (path == "/")
        return true;
    if (path.empty() || path[0] != '/' || path.back() == '/')
        return false;
    for (const std::string& piece : filepaths::split(path.substr(1), '/')) {
        if (piece.empty() || piece == "." || piece == "..")
            return false;
    }
    return true;
}

void checkUrl(const std::string& url) {
    std::string path;
    filepaths::UrlRoot root = filepaths::UrlRoot::kFile;
    if (!filepaths::pathFromUrl(url, path, root))
        return;
    require(isNormalized(path));
    if (root == filepaths::UrlRoot::kApplicationStorage)
        require(filepaths::hasPathPrefix(path, kStorageFolder));
    const std::string back = filepaths::urlFromPath(path, root);
    std::string again;
    filepaths::UrlRoot againRoot = filepaths::UrlRoot::kFile;
    require(filepaths::pathFromUrl(back, again, againRoot));
    require(again == path);
}

void checkResolve(const std::string& relative) {
    const std::vector<std::string> components = filepaths::split(relative, '/');
    const filepaths::FileInfo plain{"/d/e", 8 | 0x0F, 0};
    const filepaths::FileInfo result = filepaths::resolveComponents(plain, components, false);
    require(isNormalized(result.path));
    require(result.redline == 0);
    const filepaths::FileInfo store{kStorageFolder, 16 | 0x0F, filepaths::characterCount(kStorageFolder)};
    const filepaths::FileInfo inside = filepaths::resolveComponents(store, components, false);
    require(isNormalized(inside.path));
    require(filepaths::hasPathPrefix(inside.path, kStorageFolder));
    require(inside.flags == store.flags && inside.redline == store.redline);
}

void checkRelative(const std::string& from, const std::string& to) {
    const std::string a = filepaths::normalizePath(from);
    const std::string b = filepaths::normalizePath(to);
    for (bool useDotDot : {false, true}) {
        std::string relative;
        if (!filepaths::relativePath(a, b, useDotDot, relative))
            continue;
        const std::string back = filepaths::normalizePath(a, filepaths::split(relative, '/'));
        require(back == b);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16)
        return 0;
    static const bool foldersSet = [] {
        FileRoots::setApplicationDirectory("/bundle");
        FileRoots::setApplicationStorageDirectory(kStorageFolder);
        return true;
    }();
    (void)foldersSet;
    std::vector<std::string> texts = filepaths::split(std::string(reinterpret_cast<const char*>(data), size), '\0');
    texts.resize(4);
    checkUrl(texts[0]);
    checkResolve(texts[1]);
    checkRelative(texts[2], texts[3]);
    return 0;
}
