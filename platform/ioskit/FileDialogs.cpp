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

std::vector<std::string>& shownFilters() {
    static std::vector<std::string> filters;
    return filters;
}

std::string& folder() {
    static std::string path;
    return path;
}

bool& browsing() {
    static bool supported = false;
    return supported;
}

bool& async() {
    static bool onThread = false;
    return onThread;
}

}  // namespace

void setDialogsRunAsync(bool onThread) {
    std::lock_guard<std::mutex> hold(dialogLock());
    async() = onThread;
}

bool dialogsRunAsync() {
    std::lock_guard<std::mutex> hold(dialogLock());
    return async();
}

void showOpenDialog(std::vector<std::string> filters) {
    std::lock_guard<std::mutex> hold(dialogLock());
    shownFilters() = std::move(filters);
}

std::vector<std::string> lastOpenDialogFilters() {
    std::lock_guard<std::mutex> hold(dialogLock());
    return shownFilters();
}

void setFolderDialogChoice(std::string path) {
    std::lock_guard<std::mutex> hold(dialogLock());
    folder() = std::move(path);
}

std::string folderDialogChoice() {
    std::lock_guard<std::mutex> hold(dialogLock());
    return folder();
}

void setFileBrowsingSupported(bool supported) {
    std::lock_guard<std::mutex> hold(dialogLock());
    browsing() = supported;
}

bool fileBrowsingSupported() {
    std::lock_guard<std::mutex> hold(dialogLock());
    return browsing();
}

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
