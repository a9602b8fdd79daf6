#include "storage/files/FileReferenceObject.h"

#include <iterator>

#include "PlayerLibraryConstants.h"
#include "memory/GCBase.h"
#include "net/SecurityContext.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

constexpr int32_t kFunctionsCalledOutOfSequence = 2037;

}  // namespace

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

bool FileReferenceObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_path.value());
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
                                                          kFunctionsCalledOutOfSequence);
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

void FileReferenceObject::checkDestination(PlayerToplevel* toplevel, FileReferenceObject* destination,
                                           const char* parameter) {
    if (destination == nullptr)
        toplevel->throwNullParameterError(parameter);
    destination->checkHasPath();
}

}  // namespace PlayerScript
