// What a File does to the file system: the existence and kind tests,
// creating, deleting, copying, moving and listing, at once (raising the file
// system's error) or as jobs on the player's file job worker (reporting by
// events); temporary files, the roots, and the dialogs this platform lacks.
#include <string>
#include <vector>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "net/FileReferenceManager.h"
#include "platform/ioskit/FileDialogs.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerStrings.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "storage/files/FileJobs.h"
#include "storage/files/FileObject.h"
#include "storage/files/ios/PosixFileManager.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorBrowseUnsupported = 3230;
constexpr int32_t kErrorNoTemporaryItem = 2014;

Nerith::ArrayObject* newScriptArray(PlayerToplevel* toplevel) {
    Nerith::ClassClosure* arrays = toplevel->builtinClass(Nerith::CoreLibraryAbc::Array::kClassId);
    Nerith::TaggedValue argv[] = {arrays->toValue()};
    return static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(arrays->construct(0, argv)));
}

void pushValue(Nerith::ArrayObject* array, Nerith::TaggedValue value) {
    array->push(&value, 1);
}

}  // namespace

std::string FileObject::pathText() {
    checkHasPath();
    return Nerith::UTF8Text(path()).c_str();
}

void FileObject::throwLastError(CTFileManager& files) {
    PlayerToplevel::of(this)->throwPlayerErrorOfClass(
        Nerith::kBuiltinClassIOError,
        files.getLastError() != kFileErrorNone ? files.getLastError() : kFileErrorIO);
}

bool FileObject::get_exists() {
    checkReadAccess();
    PosixFileManager files("");
    return files.exists(ZarvoFileString(pathText().c_str())) != 0;
}

bool FileObject::get_isDirectory() {
    checkReadAccess();
    PosixFileManager files("");
    return files.isDirectory(ZarvoFileString(pathText().c_str())) != 0;
}

bool FileObject::get_isHidden() {
    checkReadAccess();
    PosixFileManager files("");
    return files.isHidden(ZarvoFileString(pathText().c_str())) != 0;
}

bool FileObject::get_isPackage() {
    checkReadAccess();
    return false;
}

bool FileObject::get_isSymbolicLink() {
    checkReadAccess();
    PosixFileManager files("");
    return files.isSymbolicLink(ZarvoFileString(pathText().c_str())) != 0;
}

double FileObject::get_spaceAvailable() {
    checkReadAccess();
    PosixFileManager files("");
    double freeBytes = 0;
    double totalBytes = 0;
    if (files.getSpace(ZarvoFileString(pathText().c_str()), &freeBytes, &totalBytes) != 1)
        return 0;
    return freeBytes;
}

void FileObject::createDirectory() {
    checkWriteAccess();
    PosixFileManager files("");
    const ZarvoFileString path(pathText().c_str());
    if (files.createDirectory(path) != 1)
        throwLastError(files);
    // A mark set before the folder existed is applied to it now.
    if ((files.isExcludedFromBackup(path) != 0) != m_preventBackup)
        files.setExcludedFromBackup(path, m_preventBackup);
}

void FileObject::deleteFile() {
    checkWriteAccess();
    PosixFileManager files("");
    if (files.deleteFile(ZarvoFileString(pathText().c_str())) != 1)
        throwLastError(files);
}

void FileObject::deleteDirectory(bool deleteDirectoryContents) {
    checkWriteAccess();
    PosixFileManager files("");
    const ZarvoFileString path(pathText().c_str());
    if ((deleteDirectoryContents ? files.deleteTree(path) : files.removeDirectoryOrLink(path)) != 1)
        throwLastError(files);
}

bool FileObject::destinationContainsSource(CTFileManager& files, const std::string& destination,
                                           const std::string& source) {
    ZarvoFileString stepped(destination.c_str());
    files.canonicalizeStep(stepped);
    const std::string d = stepped.getUTF8() != nullptr ? stepped.getUTF8() : destination;
    stepped.setUTF8(source.c_str());
    files.canonicalizeStep(stepped);
    std::string s = stepped.getUTF8() != nullptr ? stepped.getUTF8() : source;
    // The source's ancestors, up to the destination's length.
    while (d.size() < s.size()) {
        const size_t slash = s.rfind('/');
        if (slash == std::string::npos)
            break;
        const std::string parent = slash == 0 ? "/" : s.substr(0, slash);
        if (parent.size() >= s.size())
            break;
        s = parent;
    }
    return d == s;
}

std::string FileObject::checkTransfer(Nerith::ScriptInstance* newLocation, bool move) {
    auto* destination = static_cast<FileReferenceObject*>(newLocation);
    checkDestination(PlayerToplevel::of(this), destination, "newLocation");
    if (move)
        checkWriteAccess();
    else
        checkReadAccess();
    destination->checkWriteAccess();
    return Nerith::UTF8Text(destination->path()).c_str();
}

void FileObject::copyTo(Nerith::ScriptInstance* newLocation, bool overwrite) {
    const std::string destination = checkTransfer(newLocation, false);
    PosixFileManager files("");
    const std::string source = pathText();
    if (destinationContainsSource(files, destination, source))
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIOError,
                                                          kFileErrorContainsSource);
    if (files.copyItem(ZarvoFileString(source.c_str()), ZarvoFileString(destination.c_str()), overwrite) != 1)
        throwLastError(files);
}

void FileObject::moveTo(Nerith::ScriptInstance* newLocation, bool overwrite) {
    const std::string destination = checkTransfer(newLocation, true);
    PosixFileManager files("");
    const std::string source = pathText();
    if (destinationContainsSource(files, destination, source))
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIOError,
                                                          kFileErrorContainsSource);
    if (files.moveItem(ZarvoFileString(source.c_str()), ZarvoFileString(destination.c_str()), overwrite) != 1)
        throwLastError(files);
}

void FileObject::moveToTrash() {
    checkWriteAccess();
    PosixFileManager files("");
    if (files.moveToTrash(ZarvoFileString(pathText().c_str())) != 1)
        throwLastError(files);
}

std::vector<std::string> FileObject::listNames(CTFileManager& files, const ZarvoFileString& folder) {
    std::vector<std::string> names;
    DirectoryEntry entry;
    DirectoryListing* listing = files.openDirectoryListing(folder, entry);
    if (listing == nullptr)
        return names;
    do {
        const char* name = entry.name.getUTF8();
        if (name != nullptr && std::string(name) != "." && std::string(name) != "..")
            names.push_back(name);
    } while (files.nextDirectoryEntry(listing, entry) != 0);
    files.closeDirectoryListing(listing);
    return names;
}

Nerith::ScriptInstance* FileObject::newListing(const std::string& folder,
                                               const std::vector<std::string>& names) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    Nerith::ArrayObject* result = newScriptArray(toplevel);
    const std::string prefix = folder == "/" ? folder : folder + "/";
    for (const std::string& name : names) {
        FileObject* entry = fileClass()->newFile();
        // The folder's marks: a listed storage File is still one.
        entry->setFileInfo(core()->newStringUTF8((prefix + name).c_str()), flags(), redline());
        pushValue(result, entry->toValue());
    }
    return result;
}

Nerith::ScriptInstance* FileObject::getDirectoryListing() {
    checkReadAccess();
    PosixFileManager files("");
    const std::string folder = pathText();
    const ZarvoFileString path(folder.c_str());
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (files.exists(path) == 0)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIOError, kFileErrorMissing);
    if (files.isDirectory(path) == 0)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIOError, kFileErrorNotADirectory);
    return newListing(folder, listNames(files, path));
}

void FileObject::postJob(int kind, const std::string& destination, bool option) {
    if (m_pendingJob != nullptr) {
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                                          kErrorCalledInWrongSequence);
    }
    CorePlayer* player = static_cast<PlayerAvmCore*>(core())->player();
    m_pendingJob = new FileJob(player->gc(), FileJob::Kind(kind), this, pathText(), destination, option);
    player->fileJobWorker()->post(m_pendingJob);
}

void FileObject::jobDetached(FileJob* job) {
    if (m_pendingJob == job)
        m_pendingJob = nullptr;
}

void FileObject::cancelPendingWork() {
    if (m_pendingJob != nullptr)
        m_pendingJob->detach();
}

void FileObject::deleteFileAsync() {
    checkWriteAccess();
    postJob(FileJob::kDeleteFile, "", false);
}

void FileObject::deleteDirectoryAsync(bool deleteDirectoryContents) {
    checkWriteAccess();
    postJob(FileJob::kDeleteDirectory, "", deleteDirectoryContents);
}

void FileObject::copyToAsync(Nerith::ScriptInstance* newLocation, bool overwrite) {
    const std::string destination = checkTransfer(newLocation, false);
    postJob(FileJob::kCopy, destination, overwrite);
}

void FileObject::moveToAsync(Nerith::ScriptInstance* newLocation, bool overwrite) {
    const std::string destination = checkTransfer(newLocation, true);
    postJob(FileJob::kMove, destination, overwrite);
}

void FileObject::moveToTrashAsync() {
    checkWriteAccess();
    postJob(FileJob::kTrash, "", false);
}

void FileObject::getDirectoryListingAsync() {
    checkReadAccess();
    postJob(FileJob::kListing, "", false);
}

// No privilege is asked first: the dialogs are not there to ask for.
void FileObject::refuseBrowse() {
    auto* playerCore = static_cast<PlayerAvmCore*>(core());
    dispatchIOErrorEvent(this, playerCore->playerString(kPlayerStringIoError), false, false,
                         kErrorBrowseUnsupported, nullptr);
}

void FileObject::startFileBrowse(int kind, Nerith::ScriptInstance* typeFilter) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    checkNoBrowse(toplevel);
    if (typeFilter != nullptr)
        checkFileFilters(toplevel, typeFilter);
    static_cast<PlayerAvmCore*>(core())->player()->fileReferenceManager()->startBrowse(
        FileReferenceManager::BrowseKind(kind), this);
}

void FileObject::browseForOpen(Nerith::String*, Nerith::ScriptInstance* typeFilter) {
    if (!ioskit::fileBrowsingSupported())
        return refuseBrowse();
    startFileBrowse(FileReferenceManager::kFileOpen, typeFilter);
}

void FileObject::browseForOpenMultiple(Nerith::String*, Nerith::ScriptInstance* typeFilter) {
    if (!ioskit::fileBrowsingSupported())
        return refuseBrowse();
    startFileBrowse(FileReferenceManager::kFileOpenMultiple, typeFilter);
}

void FileObject::browseForSave(Nerith::String*) {
    if (!ioskit::fileBrowsingSupported())
        return refuseBrowse();
    startFileBrowse(FileReferenceManager::kFileSave, nullptr);
}

void FileObject::browseForDirectory(Nerith::String*) {
    if (!ioskit::fileBrowsingSupported())
        return refuseBrowse();
    startFileBrowse(FileReferenceManager::kFileDirectory, nullptr);
}

void FileObject::dialogAnswered(const std::vector<std::string>& paths, bool multiple) {
    auto* playerCore = static_cast<PlayerAvmCore*>(core());
    if (paths.empty()) {
        dispatchSimpleEvent(this, playerCore->playerString(kPlayerStringCancel), false, false);
        return;
    }
    if (!multiple) {
        setFileInfo(core()->newStringUTF8(paths.front().c_str()), 0, 0);
        dispatchSimpleEvent(this, playerCore->playerString(kPlayerStringSelect), false, false);
        return;
    }
    Nerith::ArrayObject* files = newScriptArray(PlayerToplevel::of(this));
    for (const std::string& path : paths) {
        FileObject* file = fileClass()->newFile();
        file->setFileInfo(core()->newStringUTF8(path.c_str()), 0, 0);
        pushValue(files, file->toValue());
    }
    dispatchEventOfClass(this, PlayerLibraryAbc::FileListEvent::kClassId, core()->internCString("selectMultiple"),
                         false, false, {files->toValue()});
}

Nerith::ScriptInstance* FileClass::createTempFile() {
    checkPrivilege(FilePrivilege::kFileWrite);
    // The application's temporary folder, under its storage root.
    CTFileManager* files = static_cast<PlayerAvmCore*>(core())->player()->getAppFileManager();
    ZarvoFileString path;
    if (files == nullptr || files->createTempFile(path) != 1 || path.getUTF8() == nullptr) {
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                                          kErrorNoTemporaryItem);
    }
    return newFile({path.getUTF8(), 0, 0});
}

Nerith::ScriptInstance* FileClass::createTempDirectory() {
    checkPrivilege(FilePrivilege::kFileWrite);
    // The application's temporary folder, under its storage root.
    CTFileManager* files = static_cast<PlayerAvmCore*>(core())->player()->getAppFileManager();
    ZarvoFileString path;
    if (files == nullptr || files->createTempDirectory(path) != 1 || path.getUTF8() == nullptr) {
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError,
                                                          kErrorNoTemporaryItem);
    }
    return newFile({path.getUTF8(), 0, 0});
}

Nerith::ScriptInstance* FileClass::getRootDirectories() {
    checkPrivilege(FilePrivilege::kFileRead);
    Nerith::ArrayObject* roots = newScriptArray(PlayerToplevel::of(this));
    pushValue(roots, newFile({"/", 0, 0})->toValue());
    return roots;
}

}  // namespace PlayerScript
