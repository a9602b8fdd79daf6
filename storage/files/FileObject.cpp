#include "storage/files/FileObject.h"

#include <string>

#include "player/script/PlayerToplevel.h"
#include "player/util/CTFileManager.h"
#include "player/util/ZarvoFileString.h"
#include "storage/files/FileRoots.h"
#include "storage/files/ios/PosixFileManager.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

FileClass::FileClass(Nerith::DispatchTable* classTable)
    : FileReferenceClass(classTable, Nerith::createNativeInstance<FileObject>) {}

Nerith::ClassClosure* FileClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<FileClass>(classTable);
}

FileReferenceObject* FileClass::requireReference(Nerith::ScriptInstance* fileReference) {
    if (fileReference == nullptr)
        PlayerToplevel::of(this)->throwNullParameterError("fileReference");
    // The parameter's type is FileReference: the VM coerced the argument.
    return static_cast<FileReferenceObject*>(fileReference);
}

void FileClass::_checkAccessFor(Nerith::ScriptInstance* fileReference) {
    if (fileReference == nullptr)
        return checkPrivilege(FilePrivilege::kFileRead);
    static_cast<FileReferenceObject*>(fileReference)->checkReadAccess();
}

void FileClass::_checkPathAccessFor(Nerith::ScriptInstance* fileReference) {
    requireReference(fileReference)->checkPathAccess();
}

void FileClass::_checkUpdateFor(Nerith::ScriptInstance* fileReference) {
    requireReference(fileReference)->checkWriteAccess();
}

uint32_t FileClass::_getFlagsFor(Nerith::ScriptInstance* fileReference) {
    return requireReference(fileReference)->flags();
}

uint32_t FileClass::_getRedlineFor(Nerith::ScriptInstance* fileReference) {
    return requireReference(fileReference)->redline();
}

Nerith::String* FileClass::_getNativePathFor(Nerith::ScriptInstance* fileReference) {
    return fileReference != nullptr ? static_cast<FileReferenceObject*>(fileReference)->path() : nullptr;
}

// This platform's native paths are the paths themselves.
Nerith::String* FileClass::_getNativePath(Nerith::ScriptInstance* fileReference) {
    return _getNativePathFor(fileReference);
}

void FileObject::throwArgumentError(int32_t id, const char* parameter) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (id == Nerith::kErrorNullParameter)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, id,
                                          {toplevel->errorArg(parameter)});
    toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, id);
}

Nerith::String* FileObject::get_nativePath() {
    checkPathAccess();
    return path();
}

void FileObject::set_nativePath(Nerith::String* value) {
    checkPrivilege(FilePrivilege::kFileRead);
    if (value == nullptr)
        throwArgumentError(Nerith::kErrorNullParameter, "nativePath");
    const Nerith::UTF8Text text(value);
    if (text.length() == 0 || text.c_str()[0] != '/')
        throwArgumentError(Nerith::kErrorInvalidParameter, nullptr);
    setFileInfo(core()->newStringUTF8(filepaths::normalizePath(text.c_str()).c_str()), kFilePermissionProgrammatic,
                0);
}

void FileObject::set_url(Nerith::String* value) {
    if (value == nullptr)
        throwArgumentError(Nerith::kErrorNullParameter, "url");
    const Nerith::UTF8Text text(value);
    std::string nativePath;
    filepaths::UrlRoot root = filepaths::UrlRoot::kFile;
    if (!filepaths::pathFromUrl(text.c_str(), nativePath, root))
        throwArgumentError(Nerith::kErrorInvalidParameter, nullptr);
    if (root == filepaths::UrlRoot::kFile)
        return set_nativePath(core()->newStringUTF8(nativePath.c_str()));
    // The File takes its folder's marks: path arithmetic stays inside it.
    const bool storage = root == filepaths::UrlRoot::kApplicationStorage;
    const std::string& folder =
        storage ? FileRoots::applicationStorageDirectory() : FileRoots::applicationDirectory();
    setFileInfo(core()->newStringUTF8(nativePath.c_str()),
                kFilePermissionProgrammatic | (storage ? kFilePermissionLocalStore : kFilePermissionAppResource),
                filepaths::characterCount(folder));
}

Nerith::String* FileObject::get_url() {
    checkReadAccess();
    const Nerith::UTF8Text text(path());
    const filepaths::UrlRoot root = (flags() & kFilePermissionLocalStore)     ? filepaths::UrlRoot::kApplicationStorage
                                    : (flags() & kFilePermissionAppResource) ? filepaths::UrlRoot::kApplication
                                                                              : filepaths::UrlRoot::kFile;
    return core()->newStringUTF8(filepaths::urlFromPath(text.c_str(), root).c_str());
}

double FileObject::get_size() {
    checkReadAccess();
    ZarvoFileString filePath;
    filePath.setFromVmString(path());
    uint64_t size = 0;
    // Reading needs no storage folders: a file manager without a root.
    PosixFileManager files("");
    if (files.exists(filePath) == 1 && files.getPathSize(filePath, &size) == 1)
        return double(size);
    PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIOError, kFileErrorMissing);
}

}  // namespace PlayerScript
