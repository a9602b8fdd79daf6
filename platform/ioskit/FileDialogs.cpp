#include "platform/ioskit/FileDialogs.h"

#include <mutex>

namespace ioskit {

namespace {

std::mutex& dialogLock() {
    static std::mutex lock;
    return lock;
}

std::string& target() {
    static std::string path;
    return path;
}

std::vector<std::string>& openPaths() {
    static std::vector<std::string> paths;
    return paths;
}

}  // namespace

void setOpenDialogPaths(std::vector<std::string> paths) {
    std::lock_guard<std::mutex> hold(dialogLock());
    openPaths() = std::move(paths);
}

std::vector<std::string> openDialogPaths() {
    std::lock_guard<std::mutex> hold(dialogLock());
    return openPaths();
}

void setSaveDialogTarget(std::string path) {
    std::lock_guard<std::mutex> hold(dialogLock());
    target() = std::move(path);
}

std::string saveDialogTarget() {
    std::lock_guard<std::mutex> hold(dialogLock());
    return target();
}

}  // namespace ioskit
