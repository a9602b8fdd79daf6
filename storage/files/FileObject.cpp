#include "storage/files/FileObject.h"

#include <stdlib.h>

#include <memory>
#include <string>

#include "PlayerLibraryConstants.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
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

namespace {

[[noreturn]] void throwIllegalOperation(PlayerToplevel* toplevel, int32_t id) {
    toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError, id);
}

std::string utf8Of(Nerith::String* text) {
    return Nerith::UTF8Text(text).c_str();
}

}  // namespace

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

FileObject* FileClass::newFile() {
    Nerith::TaggedValue argv[] = {toValue()};
    return static_cast<FileObject*>(Nerith::scriptObjectOf(construct(0, argv)));
}

FileObject* FileClass::newFile(const filepaths::FileInfo& info) {
    FileObject* file = newFile();
    uint32_t redline = info.redline;
    if (redline == 0 && (info.flags & (kFilePermissionLocalStore | kFilePermissionTemp | kFilePermissionAppResource)))
        redline = filepaths::characterCount(info.path);
    file->setFileInfo(core()->newStringUTF8(info.path.c_str()), info.flags | kFilePermissionProgrammatic, redline);
    return file;
}

Nerith::ScriptInstance* FileClass::folderFile(int (CTFileManager::*get)(ZarvoFileString&)) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    CTFileManager* files = static_cast<PlayerAvmCore*>(core())->player()->getAppFileManager();
    ZarvoFileString folder;
    if (files == nullptr || (files->*get)(folder) != 1)
        throwIllegalOperation(toplevel, kErrorFeatureNotAvailable);
    return newFile({filepaths::normalizePath(folder.getUTF8()), 0, 0});
}

Nerith::ScriptInstance* FileClass::get_userDirectory() {
    return folderFile(&CTFileManager::getUserDirectory);
}

Nerith::ScriptInstance* FileClass::get_documentsDirectory() {
    return folderFile(&CTFileManager::getDocumentsDirectory);
}

Nerith::ScriptInstance* FileClass::get_desktopDirectory() {
    return folderFile(&CTFileManager::getDesktopDirectory);
}

Nerith::ScriptInstance* FileClass::get_cacheDirectory() {
    return folderFile(&CTFileManager::getCacheDirectory);
}

Nerith::ScriptInstance* FileClass::get_applicationDirectory() {
    checkPrivilege(FilePrivilege::kFile);
    const std::string& folder = FileRoots::applicationDirectory();
    if (folder.empty())
        throwIllegalOperation(PlayerToplevel::of(this), kErrorFeatureNotAvailable);
    return newFile({filepaths::normalizePath(folder), kFilePermissionAppResource, 0});
}

Nerith::ScriptInstance* FileClass::get_applicationStorageDirectory() {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    const std::string& folder = FileRoots::applicationStorageDirectory();
    if (folder.empty())
        throwIllegalOperation(toplevel, kErrorFeatureNotAvailable);
    FileObject* file = newFile({filepaths::normalizePath(folder), kFilePermissionLocalStore, 0});
    if (!m_storageDirectoryMade) {
        // A failure leaves the mark unset: the next read tries again.
        file->checkWriteAccess();
        ZarvoFileString path;
        path.setUTF8(folder.c_str());
        PosixFileManager files("");
        if (files.createDirectory(path) != 1)
            toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIOError, kFileErrorIO);
        m_storageDirectoryMade = true;
    }
    return file;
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
    const std::string nativePath = utf8Of(path());
    const bool storage = flags() & kFilePermissionLocalStore;
    if (!storage && !(flags() & kFilePermissionAppResource))
        return core()->newStringUTF8(filepaths::urlFromPath(nativePath, filepaths::UrlRoot::kFile).c_str());
    // A sandboxed File names its place in its folder, which it never leaves.
    const std::string& folder =
        storage ? FileRoots::applicationStorageDirectory() : FileRoots::applicationDirectory();
    std::string relative;
    if (folder.empty() || !filepaths::relativePath(filepaths::normalizePath(folder), nativePath, false, relative))
        throwIllegalOperation(PlayerToplevel::of(this), kErrorCalledInWrongSequence);
    std::string url = storage ? "app-storage:" : "app:";
    for (const std::string& piece : filepaths::split(relative, '/'))
        url += "/" + filepaths::encodeUriComponent(piece);
    return core()->newStringUTF8(url.c_str());
}

filepaths::FileInfo FileObject::info() {
    checkHasPath();
    return {utf8Of(path()), flags(), redline()};
}

FileClass* FileObject::fileClass() {
    return static_cast<FileClass*>(PlayerToplevel::of(this)->playerClass(PlayerLibraryAbc::File::kClassId));
}

Nerith::ScriptInstance* FileObject::resolvePath(Nerith::String* value) {
    if (value == nullptr)
        throwArgumentError(Nerith::kErrorNullParameter, "path");
    const std::string text = utf8Of(value);
    FileClass* cls = fileClass();
    if (!text.empty() && text[0] == '/') {
        FileObject* file = cls->newFile();
        file->set_nativePath(value);
        return file;
    }
    return cls->newFile(filepaths::resolveComponents(info(), filepaths::split(text, '/'), false));
}

Nerith::String* FileObject::getRelativePath(Nerith::ScriptInstance* ref, bool useDotDot) {
    if (ref == nullptr)
        throwArgumentError(Nerith::kErrorNullParameter, "ref");
    auto* other = static_cast<FileReferenceObject*>(ref);
    checkReadAccess();
    other->checkReadAccess();
    constexpr uint8_t kFolderFlags = kFilePermissionLocalStore | kFilePermissionAppResource;
    if ((flags() & kFolderFlags) != (other->flags() & kFolderFlags))
        return nullptr;
    std::string relative;
    if (!filepaths::relativePath(utf8Of(path()), utf8Of(other->path()), useDotDot, relative))
        return nullptr;
    return core()->newStringUTF8(relative.c_str());
}

Nerith::ScriptInstance* FileObject::get_parent() {
    const filepaths::FileInfo here = info();
    const filepaths::FileInfo up = filepaths::resolveComponents(here, {".."}, false);
    if (up.path == here.path)
        return nullptr;
    return fileClass()->newFile(up);
}

void FileObject::canonicalize() {
    checkPathAccess();
    const std::string nativePath = utf8Of(path());
    // Links resolved and each piece as it is on disk; a path that does not
    // exist keeps its form.
    std::unique_ptr<char, decltype(&free)> resolved(realpath(nativePath.c_str(), nullptr), &free);
    const std::string canonical = filepaths::normalizePath(resolved != nullptr ? resolved.get() : nativePath);
    const std::string prefix = filepaths::prefixOfCharacters(nativePath, redline());
    if (redline() != 0 && filepaths::hasPathPrefix(canonical, prefix))
        setFileInfo(core()->newStringUTF8(canonical.c_str()), flags(), redline());
    else
        setFileInfo(core()->newStringUTF8(canonical.c_str()), kFilePermissionProgrammatic, 0);
}

Nerith::ScriptInstance* FileObject::clone() {
    if (path() == nullptr || path()->length() == 0)
        return fileClass()->newFile();
    return fileClass()->newFile({utf8Of(path()), flags(), redline()});
}

void FileObject::_setFileInfo(Nerith::String* value, uint32_t fileFlags, uint32_t fileRedline) {
    setFileInfo(value, uint8_t(fileFlags), fileRedline);
}

}  // namespace PlayerScript
