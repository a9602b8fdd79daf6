// The file layer's operations on whole items: dates, access, sizes, copies
// and moves of files and trees, canonical paths, temporary names and the
// home folders.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "player/util/PlayerCString.h"
#include "storage/files/ios/CTFile.h"
#include "storage/files/ios/PosixFileManager.h"

namespace {

const char* itemName(const ZarvoFileString& path) {
    const char* name = path.getUTF8();
    return name != nullptr && name[0] != 0 ? name : nullptr;
}

double millisecondsOf(const struct statx_timestamp& time) {
    return double(time.tv_sec) * 1000.0 + double(time.tv_nsec) / 1e6;
}

// Copies one file's bytes and permissions; false with errno set.
bool copyFileBytes(const char* from, const char* to, mode_t mode) {
    const int source = open(from, O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return false;
    const int target = open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777);
    if (target < 0) {
        const int error = errno;
        close(source);
        errno = error;
        return false;
    }
    char buffer[65536];
    bool ok = true;
    while (true) {
        const ssize_t got = read(source, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        for (ssize_t written = 0; written < got;) {
            const ssize_t done = write(target, buffer + written, size_t(got - written));
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0) {
                ok = false;
                break;
            }
            written += done;
        }
        if (!ok)
            break;
    }
    const int error = errno;
    close(source);
    if (close(target) != 0)
        ok = false;
    errno = error;
    return ok;
}

// The folder a tree copy made for its root: never walked as a source, so a
// folder copied into its own sub-folder copies what it held, once.
struct CopyRoot {
    dev_t device = 0;
    ino_t inode = 0;
    bool made = false;
};

// Copies a file, a link (as a link) or a tree; false with errno set.
bool copyTree(const std::string& from, const std::string& to, CopyRoot& root) {
    struct stat status;
    if (lstat(from.c_str(), &status) != 0)
        return false;
    if (S_ISLNK(status.st_mode)) {
        std::vector<char> target(size_t(status.st_size) + 1024);
        const ssize_t length = readlink(from.c_str(), target.data(), target.size() - 1);
        if (length < 0)
            return false;
        target[size_t(length)] = 0;
        return symlink(target.data(), to.c_str()) == 0;
    }
    if (!S_ISDIR(status.st_mode))
        return copyFileBytes(from.c_str(), to.c_str(), status.st_mode);
    if (mkdir(to.c_str(), status.st_mode & 07777) != 0)
        return false;
    if (!root.made) {
        struct stat made;
        if (lstat(to.c_str(), &made) != 0)
            return false;
        root = {made.st_dev, made.st_ino, true};
    }
    DIR* stream = opendir(from.c_str());
    if (stream == nullptr)
        return false;
    bool ok = true;
    while (dirent* item = readdir(stream)) {
        if (strcmp(item->d_name, ".") == 0 || strcmp(item->d_name, "..") == 0)
            continue;
        const std::string source = from + "/" + item->d_name;
        struct stat entry;
        if (lstat(source.c_str(), &entry) == 0 && entry.st_dev == root.device && entry.st_ino == root.inode)
            continue;
        if (!copyTree(source, to + "/" + item->d_name, root)) {
            ok = false;
            break;
        }
    }
    const int error = errno;
    closedir(stream);
    errno = error;
    return ok;
}

bool copyTree(const std::string& from, const std::string& to) {
    CopyRoot root;
    return copyTree(from, to, root);
}

// "." and ".." steps and repeated separators removed.
std::string standardizePath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result = path.empty() || path[0] == '/' ? "/" : "";
    for (size_t i = 0; i < parts.size(); i++) {
        if (i > 0)
            result += '/';
        result += parts[i];
    }
    return result;
}

}  // namespace

int PosixFileManager::getFileDates(const ZarvoFileString& path, double* created, double* modified) {
    const char* name = itemName(path);
    struct statx status;
    if (name == nullptr || statx(AT_FDCWD, name, 0, STATX_MTIME | STATX_BTIME, &status) != 0 ||
        (status.stx_mask & STATX_MTIME) == 0) {
        setLastError(kFileErrorMissing);
        return 0;
    }
    *modified = millisecondsOf(status.stx_mtime);
    *created = (status.stx_mask & STATX_BTIME) != 0 ? millisecondsOf(status.stx_btime) : *modified;
    return 1;
}

int PosixFileManager::getAccessLevel(const ZarvoFileString& path) {
    const char* name = itemName(path);
    if (name == nullptr || access(name, F_OK) != 0)
        return 0;
    if (access(name, R_OK) != 0)
        return 1;
    return access(name, W_OK) != 0 ? 2 : 3;
}

int PosixFileManager::getPathSize(const ZarvoFileString& path, uint64_t* size) {
    *size = 0;
    if (isDirectory(path) != 0)
        return 1;
    CTFile* file = openFile(path, kFileOpenRead);
    if (file == nullptr)
        return 0;
    file->getSize(size);
    file->close();
    return 1;
}

int PosixFileManager::isHidden(const ZarvoFileString& path) {
    const char* name = itemName(path);
    if (name == nullptr || exists(path) == 0) {
        setLastError(kFileErrorMissing);
        return 0;
    }
    const char* slash = strrchr(name, '/');
    return slash != nullptr && slash[1] == '.' ? 1 : 0;
}

bool PosixFileManager::clearDestination(const ZarvoFileString& to, bool overwrite) {
    struct stat status;
    const char* name = itemName(to);
    if (name == nullptr || lstat(name, &status) != 0)
        return true;
    if (overwrite) {
        if (S_ISDIR(status.st_mode))
            deleteTree(to);
        else
            deleteFile(to);
    }
    return lstat(name, &status) != 0;
}

bool PosixFileManager::prepareTransfer(const ZarvoFileString& from, const ZarvoFileString& to,
                                       bool overwrite) {
    const char* source = itemName(from);
    if (source == nullptr || itemName(to) == nullptr)
        return false;
    struct stat status;
    if (lstat(source, &status) != 0) {
        setLastError(kFileErrorMissing);
        return false;
    }
    if (!clearDestination(to, overwrite)) {
        setLastError(kFileErrorCannotDelete);
        return false;
    }
    createParentDirectory(to);
    return true;
}

int PosixFileManager::copyItem(const ZarvoFileString& from, const ZarvoFileString& to, bool overwrite) {
    if (!prepareTransfer(from, to, overwrite))
        return 0;
    if (!copyTree(itemName(from), itemName(to))) {
        setLastError(fileErrorFromErrno(errno));
        return 0;
    }
    return 1;
}

int PosixFileManager::moveItem(const ZarvoFileString& from, const ZarvoFileString& to, bool overwrite) {
    if (!prepareTransfer(from, to, overwrite))
        return 0;
    if (rename(itemName(from), itemName(to)) == 0)
        return 1;
    if (errno != EXDEV) {
        setLastError(fileErrorFromErrno(errno));
        return 0;
    }
    // Another volume: copied, then the source removed.
    if (!copyTree(itemName(from), itemName(to))) {
        setLastError(fileErrorFromErrno(errno));
        return 0;
    }
    return deleteTree(from);
}

int PosixFileManager::moveToTrash(const ZarvoFileString& path) {
    if (exists(path) == 0 && isSymbolicLink(path) == 0) {
        setLastError(kFileErrorMissing);
        return 0;
    }
    return clearDestination(path, true) ? 1 : 0;
}

int PosixFileManager::canonicalizeStep(ZarvoFileString& path) {
    const char* name = itemName(path);
    if (name == nullptr)
        return 0;
    if (isSymbolicLink(path) != 0) {
        ZarvoFileString target;
        if (readSymbolicLink(path, target) == 0)
            return 0;
        std::string resolved = target.getUTF8();
        if (resolved.empty() || resolved[0] != '/') {
            const std::string link(name);
            resolved = link.substr(0, link.rfind('/') + 1) + resolved;
        }
        path.setUTF8(resolved.c_str());
        return 1;
    }
    const std::string standard = standardizePath(name);
    size_t start = standard[0] == '/' ? 1 : 0;
    std::string result = standard[0] == '/' ? "/" : "";
    while (start < standard.size()) {
        size_t end = standard.find('/', start);
        if (end == std::string::npos)
            end = standard.size();
        std::string component = standard.substr(start, end - start);
        const std::string folder = result.empty() ? "." : result;
        const std::string candidate = (result.empty() || result == "/" ? result : result + "/") + component;
        struct stat status;
        if (lstat(candidate.c_str(), &status) != 0) {
            // The component under the case it has on disk.
            DIR* stream = opendir(folder.c_str());
            bool found = false;
            while (stream != nullptr) {
                dirent* item = readdir(stream);
                if (item == nullptr)
                    break;
                if (playerStrEqualNoCase(item->d_name, component.c_str())) {
                    component = item->d_name;
                    found = true;
                    break;
                }
            }
            if (stream != nullptr)
                closedir(stream);
            if (!found)
                return 0;
        }
        result = (result.empty() || result == "/" ? result : result + "/") + component;
        start = end + 1;
    }
    path.setUTF8(result.c_str());
    return 1;
}

int PosixFileManager::createUniqueTemp(const ZarvoFileString& folder, ZarvoFileString& path,
                                       bool isDirectory) {
    const char* name = itemName(folder);
    std::string pattern = std::string(name != nullptr ? name : "") + "/ZarvoTmp.XXXXXX";
    const int descriptor = name == nullptr ? -1
                           : isDirectory   ? (mkdtemp(pattern.data()) != nullptr ? 0 : -1)
                                           : mkstemp(pattern.data());
    if (descriptor < 0) {
        setLastError(kFileErrorIO);
        return 0;
    }
    if (!isDirectory)
        close(descriptor);
    chmod(pattern.c_str(), isDirectory ? 0755 : 0644);
    path.setUTF8(pattern.c_str());
    return 1;
}

int PosixFileManager::createTempIn(const ZarvoFileString* folder, ZarvoFileString& path, bool isDirectory) {
    ZarvoFileString temporary;
    if (folder == nullptr)
        getSystemTempDirectory(temporary);
    const ZarvoFileString& target = folder != nullptr ? *folder : temporary;
    // A folder given for a directory is not made first.
    if (folder == nullptr || !isDirectory)
        createDirectory(target);
    return createUniqueTemp(target, path, isDirectory);
}

int PosixFileManager::createTempFile(ZarvoFileString& path) {
    return createTempIn(nullptr, path, false);
}

int PosixFileManager::createTempDirectory(ZarvoFileString& path) {
    return createTempIn(nullptr, path, true);
}

int PosixFileManager::createTempFileIn(const ZarvoFileString& folder, ZarvoFileString& path) {
    return createTempIn(&folder, path, false);
}

int PosixFileManager::createTempDirectoryIn(const ZarvoFileString& folder, ZarvoFileString& path) {
    return createTempIn(&folder, path, true);
}

int PosixFileManager::getHomeDirectory(ZarvoFileString& path) {
    path = m_storageRoot;
    return m_storageRoot.isEmpty() ? 0 : 1;
}

int PosixFileManager::getUserDirectory(ZarvoFileString& path) {
    return getHomeDirectory(path);
}

int PosixFileManager::getDesktopDirectory(ZarvoFileString& path) {
    return folderUnderRoot("Desktop", path);
}

int PosixFileManager::getCurrentDirectory(ZarvoFileString& path) {
    std::vector<char> buffer(4096);
    if (getcwd(buffer.data(), buffer.size()) == nullptr)
        return 0;
    if (strcmp(buffer.data(), "/") == 0)
        return getHomeDirectory(path);
    path.setUTF8(buffer.data());
    return 1;
}
