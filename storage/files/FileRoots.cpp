#include "storage/files/FileRoots.h"

namespace {

std::string& applicationRoot() {
    static std::string path;
    return path;
}

std::string& storageRoot() {
    static std::string path;
    return path;
}

std::string withoutTrailingSlash(const std::string& path) {
    std::string result = path;
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result;
}

}  // namespace

void FileRoots::setApplicationDirectory(const std::string& path) {
    applicationRoot() = withoutTrailingSlash(path);
}

void FileRoots::setApplicationStorageDirectory(const std::string& path) {
    storageRoot() = withoutTrailingSlash(path);
}

const std::string& FileRoots::applicationDirectory() {
    return applicationRoot();
}

const std::string& FileRoots::applicationStorageDirectory() {
    return storageRoot();
}
