#include "storage/PosixFileManager.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <string>

#include "storage/PosixFile.h"

namespace {

PlatformFile* openFile(const ZarvoFileString& path, int flags) {
    const char* name = path.getUTF8();
    if (name == nullptr || name[0] == 0)
        return nullptr;
    const int descriptor = ::open(name, flags | O_CLOEXEC, 0644);
    return descriptor >= 0 ? new PosixFile(descriptor) : nullptr;
}

bool isDirectory(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

PosixFileManager::PosixFileManager(const char* documentsDirectory)
    : m_documentsDirectory(documentsDirectory) {}

PlatformFile* PosixFileManager::openForWrite(const ZarvoFileString& path, bool append) {
    return openFile(path, O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC));
}

PlatformFile* PosixFileManager::openForRead(const ZarvoFileString& path) {
    return openFile(path, O_RDONLY);
}

int PosixFileManager::createDirectory(const ZarvoFileString& path) {
    const char* name = path.getUTF8();
    if (name == nullptr || name[0] == 0)
        return 0;
    const std::string full(name);
    // Each missing folder from the top down.
    for (size_t slash = full.find('/', 1); slash != std::string::npos; slash = full.find('/', slash + 1)) {
        const std::string parent = full.substr(0, slash);
        if (mkdir(parent.c_str(), 0755) != 0 && errno != EEXIST)
            return 0;
    }
    if (mkdir(full.c_str(), 0755) != 0 && errno != EEXIST)
        return 0;
    return isDirectory(full) ? 1 : 0;
}

int PosixFileManager::getDocumentsDirectory(ZarvoFileString& path) {
    path = m_documentsDirectory;
    return m_documentsDirectory.isEmpty() ? 0 : 1;
}

int PosixFileManager::getSpace(const ZarvoFileString& path, double* freeBytes, double* totalBytes) {
    const char* name = path.getUTF8();
    struct statvfs volume;
    if (name == nullptr || statvfs(name, &volume) != 0)
        return 0;
    *freeBytes = double(volume.f_bavail) * double(volume.f_frsize);
    *totalBytes = double(volume.f_blocks) * double(volume.f_frsize);
    return 1;
}

int PosixFileManager::readLink(ZarvoFileString& path) {
    const char* name = path.getUTF8();
    struct stat status;
    if (name == nullptr || lstat(name, &status) != 0)
        return 0;
    if (!S_ISLNK(status.st_mode))
        return 1;
    std::string target(size_t(status.st_size > 0 ? status.st_size : 255) + 1, '\0');
    const ssize_t length = ::readlink(name, target.data(), target.size());
    if (length < 0 || size_t(length) >= target.size())
        return 0;
    target.resize(size_t(length));
    // A relative target is relative to the link's own folder.
    if (!target.empty() && target[0] != '/') {
        const std::string link(name);
        const size_t slash = link.rfind('/');
        if (slash != std::string::npos)
            target = link.substr(0, slash + 1) + target;
    }
    path.setUTF8(target.c_str());
    return 1;
}
