#include "storage/sharedobject/SharedObjectFile.h"

#include <cstring>

#include "memory/SystemMalloc.h"
#include "player/util/CTFileManager.h"
#include "player/util/PlayerCString.h"
#include "player/util/ZarvoFileString.h"
#include "storage/amf/Amf0Serializer.h"
#include "storage/files/ios/CTFile.h"
#include "storage/sharedobject/PlayerSharedObject.h"
#include "storage/sharedobject/SharedObjectList.h"

namespace {

constexpr uint16_t kSharedObjectRecord = 2;
constexpr uint16_t kFullPathRecord = 3;
constexpr uint32_t kSignature = 0x5443534F;  // "TCSO"
constexpr uint16_t kVersion = 4;
constexpr int32_t kShortestFile = 10;

// A whole file read into memory, freed at the end of the scope.
class WholeFile {
public:
    WholeFile(CTFileManager& files, const char* path)
        : m_bytes(readStreamWhole(files, ZarvoFileString(path), &m_length)) {}
    ~WholeFile() { TXgc::systemFree(m_bytes); }
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;
    const uint8_t* bytes() const { return m_bytes; }
    int32_t length() const { return m_length; }

private:
    int32_t m_length = 0;
    uint8_t* m_bytes;
};

// The path with its last two characters made "xx" (".sol" gives ".sxx").
ZarvoString temporaryPathOf(const ZarvoString& target) {
    ZarvoString temporary(target);
    temporary.truncate(target.length() - 2);
    temporary.append("xx");
    return temporary;
}

ZarvoString folderOf(const ZarvoString& path) {
    ZarvoString folder(path);
    const char* slash = strrchr(path.c_str(), '/');
    folder.truncate(slash != nullptr ? int32_t(slash - path.c_str()) : 0);
    return folder;
}

}  // namespace

int32_t writeSharedObjectFile(PlayerSharedObject& object, Amf0Serializer& serializer, bool* empty) {
    TagRecordWriter& buffer = serializer.buffer();
    buffer.beginRecord(kSharedObjectRecord, true);
    buffer.writeU32(kSignature);
    buffer.writeU16(kVersion);
    buffer.writeU32(object.reservedWord);
    buffer.writeString(object.name.c_str() != nullptr ? object.name.c_str() : "",
                       TagRecordWriter::kShortString);
    const bool wrote = object.writeData(serializer, false);
    buffer.endRecord();
    if (object.fullPath.length() > 0) {
        buffer.beginRecord(kFullPathRecord, true);
        buffer.writeString(object.fullPath.c_str(), TagRecordWriter::kShortString);
        buffer.endRecord();
    }
    *empty = !wrote;
    return buffer.position();
}

bool readSharedObjectImage(PlayerSharedObject& object, const uint8_t* bytes, int32_t length) {
    if (bytes == nullptr || length < kShortestFile)
        return false;
    Amf0Serializer serializer(bytes, length, object.player(), false);
    TagRecordWriter& buffer = serializer.buffer();
    uint32_t recordLength = 0;
    if (buffer.readRecordHeader(&recordLength) != kSharedObjectRecord)
        return false;
    const int64_t end = int64_t(buffer.position()) + recordLength;
    if (end > length || buffer.readU32() != kSignature)
        return false;
    const uint32_t version = buffer.readU16();
    if (version < 2 || version > 4)
        return false;
    if (version == 4) {
        const uint32_t reserved = buffer.readU32();
        if (!buffer.readError())
            object.reservedWord = reserved;
    }
    char* name = buffer.readString(TagRecordWriter::kShortString);
    const bool sameName = !buffer.readError() && object.name.c_str() != nullptr &&
                          playerStrEqualNoCase(name, object.name.c_str());
    TXgc::systemFree(name);
    if (!sameName)
        return false;
    object.readData(serializer, int32_t(end), false);
    object.afterRead();
    return true;
}

void readSharedObjectFile(PlayerSharedObject& object, const char* unescapedOldLocationFile) {
    const bool migrating = object.existingFile.length() == 0;
    const char* path = migrating ? unescapedOldLocationFile : object.existingFile.c_str();
    if (path == nullptr || *path == 0)
        return;
    CTFileManager& files = object.list().fileManagerFor(object.applicationContext);
    if (files.exists(ZarvoFileString(path)) == 0)
        return;
    {
        WholeFile file(files, path);
        if (file.bytes() == nullptr)
            return;
        readSharedObjectImage(object, file.bytes(), file.length());
    }
    if (migrating && !object.filePath.equalsCString(path)) {
        // The file moves to the new root, whatever its content turned out to
        // be: written there first, deleted only once written.
        object.modified = 1;
        if (object.flush(0, true))
            files.deleteFile(ZarvoFileString(path));
    }
}

bool storeSharedObjectFile(PlayerSharedObject& object, const uint8_t* bytes, int32_t length, bool empty) {
    CTFileManager& files = object.list().fileManagerFor(object.applicationContext);
    // The file is written where it is looked for: under the application's
    // root the old and new locations are one, except for a shortened path,
    // which is found again only under its hash folder.
    const ZarvoString& target = object.filePath;
    if (target.length() < 3)
        return false;
    const ZarvoFileString targetPath(target.c_str());
    const ZarvoString folder = folderOf(target);
    if (files.createDirectory(ZarvoFileString(folder.c_str())) == 0)
        return false;
    if (empty) {
        // An object without properties has no file.
        files.deleteFile(targetPath);
        if (object.oldLocationFile.length() > 0 && !object.oldLocationFile.equals(target))
            files.deleteFile(ZarvoFileString(object.oldLocationFile.c_str()));
        object.existingFile.assign("");
        return true;
    }
    const ZarvoString temporary = temporaryPathOf(target);
    const ZarvoFileString temporaryPath(temporary.c_str());
    CTFile* file = files.openFile(temporaryPath, kFileOpenWrite | kFileOpenCreate | kFileOpenTruncate);
    if (file == nullptr)
        return false;
    const bool written = file->write(bytes, length) == length && file->flush() != 0;
    file->close();
    // The rename replaces the target in one step; the target is never
    // deleted first.
    if (!written || files.renameFile(targetPath, temporaryPath) == 0) {
        files.deleteFile(temporaryPath);
        return false;
    }
    files.syncDirectory(ZarvoFileString(folder.c_str()));
    object.existingFile = target;
    return true;
}

bool sharedObjectImageHasFullPath(const uint8_t* bytes, int32_t length, const char* fullPath) {
    TagRecordWriter reader(bytes, length);
    while (!reader.readError()) {
        uint32_t recordLength = 0;
        const int32_t type = reader.readRecordHeader(&recordLength);
        const int64_t end = int64_t(reader.position()) + recordLength;
        if (type < 0 || end > length)
            return false;
        if (type == kFullPathRecord) {
            uint32_t textLength = 0;
            char* text = reader.readString(TagRecordWriter::kShortString, &textLength);
            const bool same = !reader.readError() && textLength == strlen(fullPath) &&
                              memcmp(text, fullPath, textLength) == 0;
            TXgc::systemFree(text);
            return same;
        }
        reader.setPosition(int32_t(end));
    }
    return false;
}

bool sharedObjectFileHasFullPath(CTFileManager& files, const char* path, const char* fullPath) {
    WholeFile file(files, path);
    return file.bytes() != nullptr && sharedObjectImageHasFullPath(file.bytes(), file.length(), fullPath);
}
