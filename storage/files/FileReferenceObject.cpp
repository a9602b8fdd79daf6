#include "storage/files/FileReferenceObject.h"

#include <cmath>
#include <iterator>
#include <string>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "memory/GCBase.h"
#include "net/SecurityContext.h"
#include "net/file/FileUploadJob.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "player/util/CTFileManager.h"
#include "player/util/FileNames.h"
#include "player/util/ZarvoFileString.h"
#include "storage/files/ios/PosixFileManager.h"
#include "vm/library/dates/DateClass.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

FileReferenceClass::FileReferenceClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<FileReferenceObject>) {}

Nerith::ClassClosure* FileReferenceClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<FileReferenceClass>(classTable);
}

bool FileReferenceClass::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ClassClosure::traceExact(gc, cursor);
    if (cursor == 0) {
        for (const auto& name : m_privilegeNames)
            gc->markReachable(name.value());
    }
    return more;
}

void FileReferenceClass::readPrivilegeNames() {
    static const char* const kConstantNames[] = {"FILE",           "FILE_READ",       "FILE_WRITE",
                                                 "FILE_APPSTORE",  "FILE_PATHACCESS", "FILE_TEMP",
                                                 "FILE_WRITE_RESOURCE"};
    static_assert(std::size(kConstantNames) == size_t(FilePrivilege::kCount));
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    const Nerith::TaggedValue privileges =
        toplevel->playerClass(PlayerLibraryAbc::SecurityPrivilege::kClassId)->toValue();
    for (size_t i = 0; i < size_t(FilePrivilege::kCount); i++) {
        const Nerith::TaggedValue value =
            toplevel->getPublicProperty(privileges, core()->internCString(kConstantNames[i]));
        if (Nerith::isStringValue(value) && !Nerith::isNull(value))
            m_privilegeNames[i].set(this, Nerith::stringOf(value));
    }
    m_privilegeNamesRead = true;
}

void FileReferenceClass::checkPrivilege(FilePrivilege privilege) {
    // Without running code the engine itself asks (the runtime reading its
    // own application files): it holds every privilege, as the runtime's
    // domain does.
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (toplevel->currentPlayerContext() == nullptr)
        return;
    if (!m_privilegeNamesRead)
        readPrivilegeNames();
    Nerith::String* name = m_privilegeNames[size_t(privilege)];
    // A name the library lacks is asked as "null", which no domain holds.
    const Nerith::UTF8Text text(name != nullptr ? name : core()->internCString("null"));
    static_cast<PlayerAvmCore*>(core())->checkRuntimePermission(toplevel, text.c_str());
}

// An object with a load running is on the manager's list, hence alive: one
// that dies has no worker left but an idle one.
FileReferenceObject::~FileReferenceObject() = default;

bool FileReferenceObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_path.value());
        gc->markReachable(m_loadTarget.value());
        gc->markReachable(m_saveData.value());
        gc->markReachable(m_nextActive.value());
    }
    return more;
}

void FileReferenceObject::setFileInfo(Nerith::String* path, uint8_t flags, uint32_t redline) {
    m_path.set(this, path);
    m_redline = redline;
    m_flags = uint8_t(flags | 0x0F);
}

void FileReferenceObject::checkPrivilege(FilePrivilege privilege) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    static_cast<FileReferenceClass*>(toplevel->playerClass(PlayerLibraryAbc::FileReference::kClassId))
        ->checkPrivilege(privilege);
}

void FileReferenceObject::checkHasPath() {
    if (m_path == nullptr) {
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                                          kErrorCalledInWrongSequence);
    }
}

void FileReferenceObject::checkReadAccess() {
    checkHasPath();
    if (m_flags & kFilePermissionUpload)
        return;
    if (m_flags & kFilePermissionTemp)
        return checkPrivilege(FilePrivilege::kFileTemp);
    if (m_flags & kFilePermissionLocalStore)
        return checkPrivilege(FilePrivilege::kFileAppstore);
    if ((m_flags & kFilePermissionAppResource) &&
        PlayerToplevel::of(this)->getCurrentSecurityContext()->getSandboxType() == SecurityContext::kApplication)
        return;
    checkPrivilege(FilePrivilege::kFileRead);
}

void FileReferenceObject::checkWriteAccess() {
    checkHasPath();
    if ((m_flags & (kFilePermissionUpload | kFilePermissionProgrammatic)) == 0)
        return;
    if (m_flags & kFilePermissionAppResource)
        checkPrivilege(FilePrivilege::kFileWriteResource);
    if (m_flags & kFilePermissionTemp)
        return checkPrivilege(FilePrivilege::kFileTemp);
    if (m_flags & kFilePermissionLocalStore)
        return checkPrivilege(FilePrivilege::kFileAppstore);
    checkPrivilege(FilePrivilege::kFileWrite);
}

void FileReferenceObject::checkPathAccess() {
    checkHasPath();
    checkPrivilege(FilePrivilege::kFilePathAccess);
}

void FileReferenceObject::checkFilePrivilege() {
    checkPrivilege(FilePrivilege::kFile);
}

void FileReferenceObject::throwIOError(int32_t id) {
    PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIOError, id);
}

Nerith::String* FileReferenceObject::get_name() {
    checkHasPath();
    return core()->newStringUTF8(fileNameOfPath(Nerith::UTF8Text(m_path).c_str()).c_str());
}

bool FileReferenceObject::sizeAsNumber(uint64_t size, double& number) {
    constexpr uint64_t kLargestExactNumber = (uint64_t(1) << 53) - 1;
    if (size > kLargestExactNumber)
        return false;
    number = double(size);
    return true;
}

double FileReferenceObject::get_size() {
    checkReadAccess();
    ZarvoFileString path;
    path.setFromVmString(m_path);
    // Reading needs no storage folders: a file manager without a root.
    PosixFileManager files("");
    uint64_t size = 0;
    if (files.exists(path) != 1)
        throwIOError(kFileErrorMissing);
    if (files.getPathSize(path, &size) != 1)
        throwIOError(files.getLastError() != kFileErrorNone ? files.getLastError() : kFileErrorIO);
    double number = 0;
    if (!sizeAsNumber(size, number))
        throwIOError(kFileErrorIO);
    return number;
}

Nerith::String* FileReferenceObject::get_type() {
    checkReadAccess();
    Nerith::String* name = get_name();
    const std::string text = Nerith::UTF8Text(name).c_str();
    const size_t dot = text.rfind('.');
    return dot == std::string::npos ? nullptr : core()->newStringUTF8(text.c_str() + dot);
}

double FileReferenceObject::fileDate(bool creation) {
    checkReadAccess();
    ZarvoFileString path;
    path.setFromVmString(m_path);
    PosixFileManager files("");
    double created = 0;
    double modified = 0;
    if (files.getFileDates(path, &created, &modified) != 1)
        throwIOError(files.getLastError() != kFileErrorNone ? files.getLastError() : kFileErrorIO);
    return creation ? created : modified;
}

Nerith::ScriptInstance* FileReferenceObject::get_creationDate() {
    const double time = fileDate(true);
    // The date clips NaN and times beyond its range to NaN itself.
    return static_cast<Nerith::DateClass*>(
               PlayerToplevel::of(this)->builtinClass(Nerith::CoreLibraryAbc::Date::kClassId))
        ->newDate(std::trunc(time));
}

Nerith::ScriptInstance* FileReferenceObject::get_modificationDate() {
    const double time = fileDate(false);
    return static_cast<Nerith::DateClass*>(
               PlayerToplevel::of(this)->builtinClass(Nerith::CoreLibraryAbc::Date::kClassId))
        ->newDate(std::trunc(time));
}

void FileReferenceObject::checkDestination(PlayerToplevel* toplevel, FileReferenceObject* destination,
                                           const char* parameter) {
    if (destination == nullptr)
        toplevel->throwNullParameterError(parameter);
    destination->checkHasPath();
}

}  // namespace PlayerScript
