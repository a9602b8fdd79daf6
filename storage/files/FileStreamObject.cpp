#include "storage/files/FileStreamObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "PlayerLibraryConstants.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/io/StreamNativesImpl.h"
#include "player/util/CTFileManager.h"
#include "player/util/ZarvoFileString.h"
#include "storage/files/AsyncFileStream.h"
#include "storage/files/FileObject.h"
#include "storage/files/ios/CTFile.h"
#include "storage/files/ios/PosixFileManager.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/data/DataStreamNatives.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

// The mode's flag word; 0 for a text that names no mode (compared exactly).
uint32_t streamModeOf(Nerith::String* mode) {
    if (mode == nullptr || mode->equalsLatin1("read"))
        return FileStreamObject::kModeRead;
    if (mode->equalsLatin1("write"))
        return FileStreamObject::kModeWrite;
    if (mode->equalsLatin1("update"))
        return FileStreamObject::kModeUpdate;
    if (mode->equalsLatin1("append"))
        return FileStreamObject::kModeAppend;
    return 0;
}

constexpr uint32_t kModeReads = 0x01;
constexpr uint32_t kModeWrites = 0x02;
constexpr uint32_t kModeAppends = 0x40;

}  // namespace

template class StreamInputNatives<FileStreamObject, StreamNativeRules{}>;
template class StreamOutputNatives<FileStreamObject, kFileStreamWriteRules>;

FileStreamClass::FileStreamClass(Nerith::DispatchTable* classTable) : ClassClosure(classTable, createStream) {}

Nerith::ScriptInstance* FileStreamClass::createStream(Nerith::ClassClosure* cls) {
    auto* files =
        static_cast<FileClass*>(PlayerToplevel::of(cls)->playerClass(PlayerLibraryAbc::File::kClassId));
    files->checkPrivilege(FilePrivilege::kFile);
    return Nerith::createNativeInstance<FileStreamObject>(cls);
}

Nerith::ClassClosure* FileStreamClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<FileStreamClass>(classTable);
}

FileStreamObject::~FileStreamObject() {
    delete m_file;
    m_file = nullptr;
    if (m_async != nullptr)
        m_async->abandon();
    m_async = nullptr;
}

void FileStreamObject::asyncStreamDetached(AsyncFileStream* stream) {
    if (m_async == stream)
        m_async = nullptr;
}

void FileStreamObject::throwIOError(int32_t id) {
    PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIOError, id);
}

Nerith::Toplevel* FileStreamObject::toplevel() const {
    return PlayerToplevel::of(const_cast<FileStreamObject*>(this));
}

void FileStreamObject::checkNotNull(const void* value, const char* parameter) {
    if (value == nullptr)
        PlayerToplevel::of(this)->throwNullParameterError(parameter);
}

std::string FileStreamObject::prepareOpen(Nerith::ScriptInstance* file, Nerith::String* fileMode, uint32_t& mode) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    checkNotNull(file, "file");
    auto* target = static_cast<FileObject*>(file);
    if (target->path() == nullptr || target->path()->length() == 0) {
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                          kErrorCalledInWrongSequence);
    }
    mode = streamModeOf(fileMode);
    if (mode == 0)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, Nerith::kErrorInvalidParameter);
    if (mode & kModeReads)
        target->checkReadAccess();
    if (mode & kModeWrites)
        target->checkWriteAccess();
    // The stream open before goes without an event.
    close();
    if (m_async != nullptr)
        m_async->abandon();
    m_async = nullptr;
    return Nerith::UTF8Text(target->path()).c_str();
}

void FileStreamObject::open(Nerith::ScriptInstance* file, Nerith::String* fileMode) {
    uint32_t mode = 0;
    const std::string native = prepareOpen(file, fileMode, mode);
    auto* target = static_cast<FileObject*>(file);
    const bool preventBackup = target->get_preventBackup();
    ZarvoFileString path(native.c_str());
    // The file system needs no storage folders here: a manager without a
    // root.
    m_files = std::make_unique<PosixFileManager>("");
    if (mode & kModeWrites)
        m_files->createParentDirectory(path);
    m_file = m_files->openFile(path, mode);
    if (m_file == nullptr) {
        const int32_t error = m_files->getLastError();
        m_files.reset();
        throwIOError(error != kFileErrorNone ? error : kFileErrorMissing);
    }
    m_mode = mode;
    // Opening may have made the file anew.
    if (preventBackup)
        target->set_preventBackup(true);
}

void FileStreamObject::openAsync(Nerith::ScriptInstance* file, Nerith::String* fileMode) {
    uint32_t mode = 0;
    std::string native = prepareOpen(file, fileMode, mode);
    auto* target = static_cast<FileObject*>(file);
    const bool preventBackup = target->get_preventBackup();
    auto* core = static_cast<PlayerAvmCore*>(this->core());
    m_async = new AsyncFileStream(core->player()->messageQueue(), core->gc(), this, std::move(native), mode,
                                  m_readAhead, listeners());
    m_mode = mode;
    // File errors arrive as an "ioError" event.
    m_async->start();
    if (preventBackup)
        target->set_preventBackup(true);
}

void FileStreamObject::close() {
    delete m_file;
    m_file = nullptr;
    m_files.reset();
    if (m_async != nullptr) {
        // Linked until its "close" (or "ioError") is dispatched.
        if (!m_async->isClosedByScript())
            m_async->close();
        return;
    }
    m_mode = 0;
}

bool FileStreamObject::isOpen() const {
    return m_file != nullptr || (m_async != nullptr && !m_async->isClosedByScript());
}

double FileStreamObject::get_readAhead() {
    return m_readAhead == AsyncFileStream::kUnlimited ? std::numeric_limits<double>::infinity()
                                                      : double(m_readAhead);
}

void FileStreamObject::set_readAhead(double value) {
    if (std::isnan(value) || value < 0) {
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError,
                                                          Nerith::kErrorIndexOutOfBounds);
    }
    m_readAhead = value >= 18446744073709551616.0 ? AsyncFileStream::kUnlimited : uint64_t(std::floor(value));
    if (m_async != nullptr)
        m_async->setReadAhead(m_readAhead);
}

AsyncFileStream::Listeners FileStreamObject::listeners() const {
    AsyncFileStream::Listeners listeners;
    listeners.ioError = m_listenerCounts[0] > 0;
    listeners.progress = m_listenerCounts[1] > 0;
    listeners.complete = m_listenerCounts[2] > 0;
    listeners.close = m_listenerCounts[3] > 0;
    return listeners;
}

void FileStreamObject::countListener(Nerith::String* type, int delta) {
    static const char* const kTypes[] = {"ioError", "progress", "complete", "close"};
    for (size_t i = 0; i < 4; i++) {
        if (!type->equalsLatin1(kTypes[i]))
            continue;
        m_listenerCounts[i] = std::max(0, m_listenerCounts[i] + delta);
        if (m_async != nullptr)
            m_async->listenersChanged(listeners());
        return;
    }
}

void FileStreamObject::listenerAdded(Nerith::String* type) {
    EventDispatcherObject::listenerAdded(type);
    countListener(type, 1);
}

void FileStreamObject::listenerRemoved(Nerith::String* type) {
    EventDispatcherObject::listenerRemoved(type);
    countListener(type, -1);
}

Nerith::DataInput& FileStreamObject::readable() {
    if (!isOpen() || (m_mode & kModeReads) == 0)
        throwIOError(kErrorStreamNotOpen);
    return *this;
}

Nerith::DataOutput& FileStreamObject::writable() {
    if (!isOpen() || (m_mode & kModeWrites) == 0)
        throwIOError(kErrorStreamNotOpen);
    return *this;
}

double FileStreamObject::get_position() {
    if (!isOpen())
        throwIOError(kErrorStreamNotOpen);
    if (m_async != nullptr)
        return double(m_async->position());
    return double(m_file->getPosition());
}

void FileStreamObject::set_position(double value) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (std::isnan(value) || value < 0)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, Nerith::kErrorIndexOutOfBounds);
    // Past 2^64 (or infinite) is the farthest position there is.
    const uint64_t position = value >= 18446744073709551616.0 ? UINT64_MAX : uint64_t(std::floor(value));
    if (!isOpen())
        throwIOError(kErrorStreamNotOpen);
    if (m_mode & kModeAppends)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                          kErrorCalledInWrongSequence);
    if (m_async != nullptr) {
        m_async->setPosition(position);
        return;
    }
    uint64_t moved = 0;
    if (position > uint64_t(INT64_MAX) || m_file->seek(int64_t(position), 1, &moved) != 1)
        throwIOError(m_file->getLastError() != kFileErrorNone ? m_file->getLastError() : kFileErrorIO);
}

void FileStreamObject::truncate() {
    writable();
    if (m_async != nullptr) {
        m_async->truncate();
        return;
    }
    if (m_file->truncate() != 1)
        throwIOError(m_file->getLastError() != kFileErrorNone ? m_file->getLastError() : kFileErrorIO);
}

Nerith::String* FileStreamObject::get_endian() {
    return Nerith::endianName(core(), *this);
}

void FileStreamObject::set_endian(Nerith::String* type) {
    Nerith::setEndianByName(toplevel(), *this, type);
}

uint32_t FileStreamObject::get_objectEncoding() {
    return objectEncoding();
}

void FileStreamObject::set_objectEncoding(uint32_t version) {
    Nerith::setObjectEncodingChecked(toplevel(), *this, version);
}

uint32_t FileStreamObject::available() {
    if (m_async != nullptr)
        return m_async->bytesAvailable();
    uint64_t size = 0;
    m_file->getSize(&size);
    const uint64_t position = m_file->getPosition();
    const uint64_t left = size > position ? size - position : 0;
    return left > UINT32_MAX ? UINT32_MAX : uint32_t(left);
}

void FileStreamObject::read(void* destination, uint32_t count) {
    if (m_async != nullptr) {
        if (!m_async->read(destination, count))
            toplevel()->throwEOFError(Nerith::kErrorEndOfFileEncountered);
        return;
    }
    // Refused before anything moves: the position stays.
    checkAvailable(count);
    auto* target = static_cast<uint8_t*>(destination);
    while (count > 0) {
        const int32_t chunk = count > uint32_t(INT32_MAX) ? INT32_MAX : int32_t(count);
        int32_t done = 0;
        if (m_file->read(target, chunk, &done) != 1 || done <= 0)
            toplevel()->throwEOFError(Nerith::kErrorEndOfFileEncountered);
        target += done;
        count -= uint32_t(done);
    }
}

void FileStreamObject::write(const void* source, uint32_t count) {
    if (m_async != nullptr) {
        m_async->write(source, count);
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(source);
    while (count > 0) {
        const int32_t chunk = count > uint32_t(INT32_MAX) ? INT32_MAX : int32_t(count);
        // An append lands at the end, whatever the position.
        const int32_t written = (m_mode & kModeAppends) ? m_file->appendChecked(bytes, chunk)
                                                        : m_file->writeChecked(bytes, chunk);
        // A refusal (the free-space guard's is 3004) is never taken for a
        // write: the bytes were not written.
        if (written != chunk)
            throwIOError(m_file->getLastError() != kFileErrorNone ? m_file->getLastError() : kFileErrorIO);
        bytes += chunk;
        count -= uint32_t(chunk);
    }
}

uint32_t FileStreamObject::get_bytesAvailable() {
    return readable().available();
}

}  // namespace PlayerScript
