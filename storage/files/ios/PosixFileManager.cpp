#include "storage/files/ios/PosixFileManager.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "storage/files/ios/CTFile.h"

// A listing's open folder stream, one level deep.
class DirectoryListing {
public:
    DirectoryListing(DIR* stream, const char* folder) : stream(stream), folder(folder) {}
    ~DirectoryListing() { closedir(stream); }
    DIR* stream;
    std::string folder;
};

namespace {

const char* nameOf(const ZarvoFileString& path) {
    const char* name = path.getUTF8();
    return name != nullptr && name[0] != 0 ? name : nullptr;
}

bool statIsDirectory(const char* path) {
    struct stat status;
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

// Gives a new folder the owner and permissions of its parent; failures are
// of no consequence.
void inheritOwnerAndMode(const std::string& folder, const std::string& parent) {
    struct stat status;
    if (stat(parent.empty() ? "/" : parent.c_str(), &status) != 0)
        return;
    if (chown(folder.c_str(), status.st_uid, status.st_gid) != 0) {
        // Another owner is not ours to give.
    }
    chmod(folder.c_str(), status.st_mode & 07777);
}

// Reads the next entry that is not "." or "..".
bool readEntry(DIR* stream, const char* folder, DirectoryEntry& entry) {
    while (dirent* item = readdir(stream)) {
        if (strcmp(item->d_name, ".") == 0 || strcmp(item->d_name, "..") == 0)
            continue;
        entry.name.setUTF8(item->d_name);
        bool directory = item->d_type == DT_DIR;
        if (item->d_type == DT_UNKNOWN) {
            std::string full = std::string(folder) + "/" + item->d_name;
            struct stat status;
            directory = lstat(full.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
        }
        entry.isDirectory = directory ? 1 : 0;
        return true;
    }
    return false;
}

// Removes the tree below an open folder (links are unlinked, never
// followed); false at the first failure, with errno set.
bool removeTreeAt(int folder) {
    DIR* stream = fdopendir(folder);
    if (stream == nullptr) {
        close(folder);
        return false;
    }
    bool ok = true;
    while (dirent* item = readdir(stream)) {
        if (strcmp(item->d_name, ".") == 0 || strcmp(item->d_name, "..") == 0)
            continue;
        struct stat status;
        if (fstatat(folder, item->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            break;
        }
        if (S_ISDIR(status.st_mode)) {
            const int child = openat(folder, item->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0 || !removeTreeAt(child) || unlinkat(folder, item->d_name, AT_REMOVEDIR) != 0) {
                ok = false;
                break;
            }
        } else if (unlinkat(folder, item->d_name, 0) != 0) {
            ok = false;
            break;
        }
    }
    const int error = errno;
    closedir(stream);
    errno = error;
    return ok;
}

}  // namespace

PosixFileManager::PosixFileManager(const char* storageRoot, const char* bundlePath)
    : m_storageRoot(storageRoot) {
    if (bundlePath != nullptr) {
        m_bundlePath.setUTF8(bundlePath);
    } else {
        m_bundlePath = m_storageRoot;
        m_bundlePath.appendPathComponent("Bundle");
    }
}

int PosixFileManager::folderUnderRoot(const char* relative, ZarvoFileString& path) const {
    if (m_storageRoot.isEmpty()) {
        path.setEmpty();
        return 0;
    }
    path = m_storageRoot;
    path.appendPathComponent(relative);
    return 1;
}

PlatformFile* PosixFileManager::openForWrite(const ZarvoFileString& path, bool append) {
    return openFile(path, kFileOpenWrite | kFileOpenCreate | (append ? kFileOpenAppend : kFileOpenTruncate));
}

PlatformFile* PosixFileManager::openForRead(const ZarvoFileString& path) {
    return openFile(path, kFileOpenRead);
}

CTFile* PosixFileManager::openFile(const ZarvoFileString& path, uint32_t flags) {
    if (!isValidOpenMode(flags))
        return nullptr;
    ZarvoFileString target(path);
    if ((flags & kFileOpenTemporary) != 0 && createTempIn(nullptr, target, false) == 0)
        return nullptr;
    const char* name = nameOf(target);
    if (name == nullptr) {
        setLastError(kFileErrorMissing);
        return nullptr;
    }
    if (statIsDirectory(name)) {
        setLastError(kFileErrorNotAFile);
        return nullptr;
    }
    const bool write = (flags & kFileOpenWrite) != 0;
    int mode = write ? ((flags & kFileOpenRead) != 0 ? O_RDWR : O_WRONLY) : O_RDONLY;
    if ((flags & kFileOpenCreate) != 0)
        mode |= O_CREAT;
    if ((flags & kFileOpenTruncate) != 0)
        mode |= O_TRUNC;
    const int descriptor = ::open(name, mode | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        setLastError(errno == ENOENT ? kFileErrorMissing : fileErrorFromErrno(errno));
        return nullptr;
    }
    CTFile* file = new CTFile(this, descriptor, target);
    if ((flags & kFileOpenAppend) != 0) {
        uint64_t end = 0;
        file->seek(0, 2, &end);
    }
    return file;
}

int PosixFileManager::createDirectory(const ZarvoFileString& path) {
    const char* name = nameOf(path);
    if (name == nullptr)
        return 0;
    const std::string full(name);
    struct stat status;
    if (stat(name, &status) == 0)
        return S_ISDIR(status.st_mode) ? 1 : 0;
    // Each missing folder from the top down, one at a time.
    std::string parent = full[0] == '/' ? "/" : "";
    size_t start = full[0] == '/' ? 1 : 0;
    while (start <= full.size()) {
        size_t end = full.find('/', start);
        if (end == std::string::npos)
            end = full.size();
        if (end > start) {
            const std::string partial = full.substr(0, end);
            if (stat(partial.c_str(), &status) == 0) {
                if (!S_ISDIR(status.st_mode))
                    return 0;
            } else if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
                setLastError(fileErrorFromErrno(errno));
                return 0;
            } else {
                inheritOwnerAndMode(partial, parent);
            }
            parent = partial;
        }
        start = end + 1;
    }
    return statIsDirectory(name) ? 1 : 0;
}

int PosixFileManager::getDocumentsDirectory(ZarvoFileString& path) {
    return folderUnderRoot("Documents", path);
}

int PosixFileManager::getStorageRootDirectory(ZarvoFileString& path) {
    return getDocumentsDirectory(path);
}

int PosixFileManager::getApplicationSupportDirectory(ZarvoFileString& path) {
    return folderUnderRoot("Library/Application Support", path);
}

int PosixFileManager::getCacheDirectory(ZarvoFileString& path) {
    return folderUnderRoot("Library/Caches", path);
}

int PosixFileManager::getSystemTempDirectory(ZarvoFileString& path) {
    return folderUnderRoot("tmp", path);
}

int PosixFileManager::getBundlePath(ZarvoFileString& path) {
    path = m_bundlePath;
    return m_bundlePath.isEmpty() ? 0 : 1;
}

int PosixFileManager::getSpace(const ZarvoFileString& path, double* freeBytes, double* totalBytes) {
    const char* name = nameOf(path);
    struct statvfs volume;
    if (name == nullptr || statvfs(name, &volume) != 0)
        return 0;
    *freeBytes = double(volume.f_bavail) * double(volume.f_frsize);
    *totalBytes = double(volume.f_blocks) * double(volume.f_frsize);
    return 1;
}

int PosixFileManager::readLink(ZarvoFileString& path) {
    const char* name = nameOf(path);
    struct stat status;
    if (name == nullptr || lstat(name, &status) != 0)
        return 0;
    if (!S_ISLNK(status.st_mode))
        return 1;
    ZarvoFileString target;
    if (readSymbolicLink(path, target) == 0)
        return 0;
    std::string resolved = target.getUTF8();
    // A relative target is relative to the link's own folder.
    if (!resolved.empty() && resolved[0] != '/') {
        const std::string link(name);
        const size_t slash = link.rfind('/');
        if (slash != std::string::npos)
            resolved = link.substr(0, slash + 1) + resolved;
    }
    path.setUTF8(resolved.c_str());
    return 1;
}

int PosixFileManager::exists(const ZarvoFileString& path) {
    const char* name = nameOf(path);
    struct stat status;
    return name != nullptr && stat(name, &status) == 0 ? 1 : 0;
}

int PosixFileManager::isDirectory(const ZarvoFileString& path) {
    const char* name = nameOf(path);
    return name != nullptr && statIsDirectory(name) ? 1 : 0;
}

int PosixFileManager::isSymbolicLink(const ZarvoFileString& path) {
    const char* name = nameOf(path);
    struct stat status;
    return name != nullptr && lstat(name, &status) == 0 && S_ISLNK(status.st_mode) ? 1 : 0;
}

int PosixFileManager::getFileSize(const ZarvoFileString& path, uint64_t* size) {
    const char* name = nameOf(path);
    struct stat status;
    *size = 0;
    if (name == nullptr || stat(name, &status) != 0)
        return 0;
    *size = uint64_t(status.st_size);
    return 1;
}

int PosixFileManager::deleteFile(const ZarvoFileString& path) {
    const char* name = nameOf(path);
    if (name == nullptr || unlink(name) != 0) {
        setLastError(name == nullptr ? kFileErrorMissing : fileErrorFromErrno(errno));
        return 0;
    }
    return 1;
}

int PosixFileManager::renameFile(const ZarvoFileString& newPath, const ZarvoFileString& oldPath) {
    const char* newName = nameOf(newPath);
    const char* oldName = nameOf(oldPath);
    if (newName == nullptr || oldName == nullptr)
        return 0;
    std::string target = newName;
    if (target.find('/') == std::string::npos) {
        const std::string old(oldName);
        const size_t slash = old.rfind('/');
        if (slash != std::string::npos)
            target = old.substr(0, slash + 1) + target;
    }
    // rename replaces an existing target in one step: a reader sees the old
    // file or the new one, never neither.
    if (rename(oldName, target.c_str()) != 0) {
        setLastError(fileErrorFromErrno(errno));
        return 0;
    }
    return 1;
}

int PosixFileManager::removeDirectoryOrLink(const ZarvoFileString& path) {
    const char* name = nameOf(path);
    struct stat status;
    if (name == nullptr || lstat(name, &status) != 0) {
        setLastError(kFileErrorMissing);
        return 0;
    }
    const int result = S_ISLNK(status.st_mode) ? unlink(name) : rmdir(name);
    if (result != 0) {
        setLastError(fileErrorFromErrno(errno));
        return 0;
    }
    return 1;
}

int PosixFileManager::deleteTree(const ZarvoFileString& path) {
    const char* name = nameOf(path);
    struct stat status;
    if (name == nullptr || lstat(name, &status) != 0) {
        setLastError(kFileErrorMissing);
        return 0;
    }
    bool ok = true;
    if (S_ISDIR(status.st_mode)) {
        const int folder = ::open(name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ok = folder >= 0 && removeTreeAt(folder) && rmdir(name) == 0;
    } else {
        ok = unlink(name) == 0;
    }
    if (!ok) {
        setLastError(fileErrorFromErrno(errno));
        return 0;
    }
    return 1;
}

int PosixFileManager::syncDirectory(const ZarvoFileString& path) {
    const char* name = nameOf(path);
    if (name == nullptr)
        return 0;
    const int folder = ::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        setLastError(fileErrorFromErrno(errno));
        return 0;
    }
    const int result = fsync(folder);
    const int error = errno;
    close(folder);
    if (result != 0) {
        setLastError(fileErrorFromErrno(error));
        return 0;
    }
    return 1;
}

int PosixFileManager::createSymbolicLink(const ZarvoFileString& target, const ZarvoFileString& linkPath) {
    const char* targetName = nameOf(target);
    const char* linkName = nameOf(linkPath);
    if (targetName == nullptr || linkName == nullptr || symlink(targetName, linkName) != 0) {
        setLastError(fileErrorFromErrno(targetName == nullptr || linkName == nullptr ? ENOENT : errno));
        return 0;
    }
    return 1;
}

int PosixFileManager::readSymbolicLink(const ZarvoFileString& linkPath, ZarvoFileString& target) {
    const char* name = nameOf(linkPath);
    char buffer[1025];
    const ssize_t length = name != nullptr ? ::readlink(name, buffer, sizeof buffer) : -1;
    if (length < 0 || size_t(length) > 1024) {
        setLastError(length < 0 ? fileErrorFromErrno(name == nullptr ? ENOENT : errno)
                                : kFileErrorIllegalPath);
        return 0;
    }
    buffer[length] = 0;
    target.setUTF8(buffer);
    return 1;
}

DirectoryListing* PosixFileManager::openDirectoryListing(const ZarvoFileString& path, DirectoryEntry& entry) {
    const char* name = nameOf(path);
    DIR* stream = name != nullptr ? opendir(name) : nullptr;
    if (stream == nullptr)
        return nullptr;
    auto* listing = new DirectoryListing(stream, name);
    if (!readEntry(stream, name, entry)) {
        delete listing;
        return nullptr;
    }
    return listing;
}

int PosixFileManager::nextDirectoryEntry(DirectoryListing* listing, DirectoryEntry& entry) {
    return readEntry(listing->stream, listing->folder.c_str(), entry) ? 1 : 0;
}

int PosixFileManager::closeDirectoryListing(DirectoryListing* listing) {
    delete listing;
    return 1;
}
