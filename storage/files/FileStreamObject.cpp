#include "storage/files/FileStreamObject.h"

#include <cstring>

#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "player/util/CTFileManager.h"
#include "player/util/ZarvoFileString.h"
#include "storage/PlatformFile.h"
#include "storage/files/FileObject.h"
#include "storage/files/ios/PosixFileManager.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

FileStreamClass::FileStreamClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<FileStreamObject>) {}

Nerith::ClassClosure* FileStreamClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<FileStreamClass>(classTable);
}

FileStreamObject::~FileStreamObject() {
    if (m_file != nullptr)
        m_file->close();
    m_file = nullptr;
}

void FileStreamObject::throwIOError(int32_t id) {
    PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIOError, id);
}

Nerith::Toplevel* FileStreamObject::toplevel() const {
    return PlayerToplevel::of(const_cast<FileStreamObject*>(this));
}

void FileStreamObject::open(Nerith::ScriptInstance* file, Nerith::String* fileMode) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (file == nullptr)
        toplevel->throwNullParameterError("file");
    if (fileMode != nullptr && !fileMode->equalsLatin1("read")) {
        toplevel->throwError(Nerith::kErrorNotImplemented,
                             toplevel->errorArg("zarvo.filesystem.FileStream writing"));
    }
    close();
    Nerith::String* path = static_cast<FileObject*>(file)->path();
    if (path == nullptr)
        throwIOError(kFileErrorMissing);
    ZarvoFileString nativePath;
    nativePath.setFromVmString(path);
    // Reading needs no storage folders: a file manager without a root.
    PosixFileManager files("");
    uint64_t size = 0;
    if (files.exists(nativePath) != 1 || files.isDirectory(nativePath) == 1 ||
        files.getFileSize(nativePath, &size) != 1)
        throwIOError(kFileErrorMissing);
    m_file = files.openForRead(nativePath);
    if (m_file == nullptr)
        throwIOError(kFileErrorMissing);
    m_size = size;
    m_position = 0;
}

void FileStreamObject::readBytes(Nerith::ScriptInstance* bytes, uint32_t offset, uint32_t length) {
    if (m_file == nullptr)
        throwIOError(kErrorStreamNotOpen);
    if (bytes == nullptr)
        PlayerToplevel::of(this)->throwNullParameterError("bytes");
    // The argument was coerced to ByteArray, whose every instance is made
    // by its class's creator.
    Nerith::DataInput::readBytes(static_cast<Nerith::ByteArrayObject*>(bytes)->store(), offset, length);
}

void FileStreamObject::close() {
    if (m_file == nullptr)
        return;
    m_file->close();
    m_file = nullptr;
    m_size = m_position = 0;
}

uint32_t FileStreamObject::available() {
    const uint64_t left = m_size - m_position;
    return left > UINT32_MAX ? UINT32_MAX : uint32_t(left);
}

void FileStreamObject::read(void* destination, uint32_t count) {
    checkAvailable(count);
    int32_t done = 0;
    auto* target = static_cast<uint8_t*>(destination);
    while (count > 0) {
        const int32_t chunk = count > uint32_t(INT32_MAX) ? INT32_MAX : int32_t(count);
        if (m_file->read(target, chunk, &done) != 1 || done <= 0)
            toplevel()->throwEOFError(Nerith::kErrorEndOfFileEncountered);
        target += done;
        count -= uint32_t(done);
        m_position += uint64_t(done);
    }
}

}  // namespace PlayerScript
