#include "player/util/CTFileManager.h"

#include <cerrno>
#include <cstring>

#include "memory/SystemMalloc.h"
#include "player/util/PlayerCString.h"
#include "player/util/TextEncoding.h"
#include "player/util/Utf8Conversion.h"
#include "player/util/ZarvoFileString.h"
#include "storage/PlatformFile.h"

using TXgc::systemFree;

namespace {

constexpr int kMaxLinkPasses = 30;

}  // namespace

int CTFileManager::writeFile(const ZarvoFileString& path, const void* bytes, int32_t count, bool append) {
    PlatformFile* file = openForWrite(path, append);
    if (file == nullptr)
        return 0;
    const int32_t written = file->write(bytes, count);
    file->close();
    return written;
}

int CTFileManager::readFileExact(const ZarvoFileString& path, void* buffer, int32_t count) {
    PlatformFile* file = openForRead(path);
    if (file == nullptr)
        return 0;
    int32_t readCount = 0;
    const bool exact = file->read(buffer, count, &readCount) != 0 && readCount == count;
    file->close();
    return exact ? 1 : 0;
}

uint8_t* readStreamWhole(CTFileManager& files, const ZarvoFileString& path, int32_t* length) {
    PlatformFile* file = files.openForRead(path);
    if (file == nullptr)
        return nullptr;
    int64_t size = 0;
    uint8_t* buffer = nullptr;
    // The size must leave room for the two zero bytes in a 32-bit count.
    if (file->size(&size) != 0 && size >= 0 && size <= INT32_MAX - 2) {
        buffer = static_cast<uint8_t*>(TXgc::systemMalloc(size_t(size) + 2));
        int32_t readCount = 0;
        if (file->read(buffer, int32_t(size), &readCount) != 0 && readCount == size) {
            buffer[size] = 0;
            buffer[size + 1] = 0;
            *length = int32_t(size);
        } else {
            systemFree(buffer);
            buffer = nullptr;
        }
    }
    file->close();
    return buffer;
}

char* CTFileManager::readTextFile(const ZarvoFileString& path, int32_t* length) {
    int32_t rawLength = 0;
    uint8_t* raw = readStreamWhole(*this, path, &rawLength);
    if (raw == nullptr)
        return nullptr;
    const char* text = reinterpret_cast<const char*>(raw);
    const int kind = detectByteOrderMark(text);
    // The units after a two-byte mark start on an even address and end at
    // the buffer's two zero bytes. A last byte that makes no whole unit is
    // dropped: the zero unit must start right after the last whole one, or
    // the text would run past the buffer.
    if ((kind == kEncodingUTF16BigEndian || kind == kEncodingUTF16LittleEndian) && rawLength % 2 != 0)
        raw[rawLength - 1] = 0;
    char* result = nullptr;
    switch (kind) {
        case kEncodingUTF8:
            result = playerStrDup(text + 3);
            break;
        case kEncodingUTF16BigEndian:
            result = utf16ToUtf8(reinterpret_cast<const char16_t*>(raw + 2), true);
            break;
        case kEncodingUTF16LittleEndian:
            result = utf16ToUtf8(reinterpret_cast<const char16_t*>(raw + 2), false);
            break;
        default:
            result = convertStringEncoding(text, kEncodingSystemCodePage, false);
            break;
    }
    systemFree(raw);
    *length = int32_t(strlen(result));
    return result;
}

int CTFileManager::createParentDirectory(const ZarvoFileString& path) {
    ZarvoFileString parent(path);
    if (ZarvoFileString::splitLastComponent(parent, nullptr) == 0)
        return 0;
    return createDirectory(parent);
}

int CTFileManager::getLogsDirectory(ZarvoFileString& path) {
    path.setEmpty();
    if (getDocumentsDirectory(path) == 0)
        return 0;
    path.appendPathComponent("Logs");
    return createDirectory(path);
}

int CTFileManager::writeLogFile(const char* fileName, const char* text, bool append) {
    ZarvoFileString path;
    if (getLogsDirectory(path) == 0)
        return 0;
    path.appendPathComponent(fileName);
    const size_t length = strlen(text);
    if (length == 0 && !append)
        return 0;
    if (length > size_t(INT32_MAX))
        return 0;
    return writeFile(path, text, int32_t(length), append) > 0 ? 1 : 0;
}

int CTFileManager::resolvePathIdentity(const ZarvoFileString& path, ZarvoFileString& resolved) {
    resolved = path;
    return 1;
}

int CTFileManager::writeIfSpace(const ZarvoFileString& path, const void* bytes, int32_t count, bool append) {
    double freeBytes = 0;
    double totalBytes = 0;
    // A volume whose space is unknown is not written to.
    if (getSpace(path, &freeBytes, &totalBytes) == 0 || !(freeBytes > totalBytes / 100))
        return 0;
    return writeFile(path, bytes, count, append);
}

int CTFileManager::resolveLinks(ZarvoFileString& path) {
    ZarvoFileString current(path);
    for (int pass = 0; pass < kMaxLinkPasses; pass++) {
        ZarvoFileString target(current);
        if (readLink(target) == 0)
            return 0;
        if (target.equals(current)) {
            path = target;
            return 1;
        }
        current = target;
    }
    return 0;
}

int32_t fileErrorFromErrno(int error) {
    switch (error) {
        case EPERM:
            return kFileErrorNotAFile;
        case ENOENT:
            return kFileErrorMissing;
        case EACCES:
            return kFileErrorAccessDenied;
        case EBUSY:
            return kFileErrorInUse;
        case EEXIST:
            return kFileErrorExists;
        case ENOTDIR:
            return kFileErrorNotADirectory;
        case EINVAL:
        case ELOOP:
        case ENAMETOOLONG:
            return kFileErrorIllegalPath;
        case ENOSPC:
        case EDQUOT:
            return kFileErrorNoSpace;
        case EROFS:
            return kFileErrorReadOnly;
        case ENOTEMPTY:
            return kFileErrorNotEmpty;
        default:
            return kFileErrorIO;
    }
}

bool isValidOpenMode(uint32_t mode) {
    constexpr uint32_t kRead = 1;
    constexpr uint32_t kWrite = 2;
    constexpr uint32_t kWriteOptions = 0xF0;
    if ((mode & (kRead | kWrite)) == 0 || (mode & ~0xF3u) != 0)
        return false;
    return (mode & kWriteOptions) == 0 || (mode & kWrite) != 0;
}
