// FileClass and FileObject: the class object of zarvo.filesystem.File and
// the engine side of a File: its native path, access flags and red line
// (kept by the file reference), the natives through which any file
// reference's checks and state are reached, and the two forms of the path.
#pragma once

#include <string>
#include <vector>

#include "player/util/CTFileManager.h"
#include "storage/files/FilePaths.h"
#include "storage/files/FileReferenceObject.h"

class FileJob;

namespace PlayerScript {

class FileObject;

// "Cannot copy or move a file or directory to overwrite a containing
// directory."
constexpr int32_t kFileErrorContainsSource = 3014;

class FileClass final : public FileReferenceClass {
public:
    explicit FileClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    // Where the class's script slots (its separator and line ending) begin.
    static const uint32_t kScriptSlotOffset;

    // ---- Natives over any file reference (`fileReference` may be null) ----
    // Null: the privilege "fileRead"; else the reference's read check.
    void _checkAccessFor(Nerith::ScriptInstance* fileReference);
    // TypeError 2007 for null; else the path check.
    void _checkPathAccessFor(Nerith::ScriptInstance* fileReference);
    // TypeError 2007 for null; else the write check.
    void _checkUpdateFor(Nerith::ScriptInstance* fileReference);
    // TypeError 2007 for null.
    uint32_t _getFlagsFor(Nerith::ScriptInstance* fileReference);
    uint32_t _getRedlineFor(Nerith::ScriptInstance* fileReference);
    // Null for null and for a reference without a path.
    Nerith::String* _getNativePathFor(Nerith::ScriptInstance* fileReference);
    Nerith::String* _getNativePath(Nerith::ScriptInstance* fileReference);

    // ---- The application's folders: a new File on every read ----
    Nerith::ScriptInstance* get_userDirectory();
    Nerith::ScriptInstance* get_documentsDirectory();
    Nerith::ScriptInstance* get_desktopDirectory();
    Nerith::ScriptInstance* get_cacheDirectory();
    // Marked as the application's folder (flag 64), its path the red line.
    Nerith::ScriptInstance* get_applicationDirectory();
    // Marked as the storage folder (flag 16), its path the red line; the
    // first read makes the folder.
    Nerith::ScriptInstance* get_applicationStorageDirectory();

    // A new File with the path and marks; a File of a sandboxed folder
    // without a red line counts from `path` itself.
    FileObject* newFile(const filepaths::FileInfo& info);
    // A new File without a path.
    FileObject* newFile();

    // ---- Files made by the system ----
    Nerith::ScriptInstance* createTempFile();
    Nerith::ScriptInstance* createTempDirectory();
    Nerith::ScriptInstance* getRootDirectories();

private:
    // The reference; TypeError 2007 naming "fileReference" for null.
    FileReferenceObject* requireReference(Nerith::ScriptInstance* fileReference);
    // One of the player's folders that `get` (of its file manager) gives;
    // IllegalOperationError 2014 when it gives none.
    Nerith::ScriptInstance* folderFile(int (CTFileManager::*get)(ZarvoFileString&));

    bool m_storageDirectoryMade = false;
};
inline const uint32_t FileClass::kScriptSlotOffset = sizeof(FileClass);

class FileObject final : public FileReferenceObject {
public:
    using FileReferenceObject::FileReferenceObject;

    // ---- Natives ----
    void set_nativePath(Nerith::String* value);
    Nerith::String* get_nativePath();
    void set_url(Nerith::String* value);
    Nerith::String* get_url();

    // ---- Path arithmetic ----
    // ArgumentError 2007 for null; an absolute path gives a plain File, a
    // relative one is walked from this File within its red line.
    Nerith::ScriptInstance* resolvePath(Nerith::String* path);
    // Null where there is no relative path (see filepaths::relativePath)
    // and between Files of different folders' marks.
    Nerith::String* getRelativePath(Nerith::ScriptInstance* ref, bool useDotDot);
    // Null at the top (of the file system or of the File's folder).
    Nerith::ScriptInstance* get_parent();
    // Links resolved; the marks kept while the result stays inside the red
    // line.
    void canonicalize();
    Nerith::ScriptInstance* clone();
    // Sets the state without a check: the flags with their four low bits.
    void _setFileInfo(Nerith::String* path, uint32_t flags, uint32_t redline);

    // The path, flags and red line; IllegalOperationError 2037 without a
    // path.
    filepaths::FileInfo info();

    // ---- What the file system holds (FileOperations.cpp) ----
    bool get_exists();
    bool get_isDirectory();
    bool get_isHidden();
    bool get_isPackage();
    bool get_isSymbolicLink();
    double get_spaceAvailable();

    // ---- Operations at once ----
    void createDirectory();
    void deleteFile();
    void deleteDirectory(bool deleteDirectoryContents);
    void copyTo(Nerith::ScriptInstance* newLocation, bool overwrite);
    void moveTo(Nerith::ScriptInstance* newLocation, bool overwrite);
    void moveToTrash();
    Nerith::ScriptInstance* getDirectoryListing();

    // ---- The same on the player's file job worker ----
    void deleteFileAsync();
    void deleteDirectoryAsync(bool deleteDirectoryContents);
    void copyToAsync(Nerith::ScriptInstance* newLocation, bool overwrite);
    void moveToAsync(Nerith::ScriptInstance* newLocation, bool overwrite);
    void moveToTrashAsync();
    void getDirectoryListingAsync();

    // ---- What the phone keeps about an item (FileMarks.cpp) ----
    // Typed Object: null.
    Nerith::TaggedValue get_icon();
    bool get_preventBackup();
    void set_preventBackup(bool value);
    bool get_downloaded();
    void set_downloaded(bool value);
    void openWithDefaultApplication();

    // ---- Dialogs: the platform's, where it offers them ----
    void browseForOpen(Nerith::String* title, Nerith::ScriptInstance* typeFilter);
    void browseForOpenMultiple(Nerith::String* title, Nerith::ScriptInstance* typeFilter);
    void browseForSave(Nerith::String* title);
    void browseForDirectory(Nerith::String* title);
    // What File's dialog chose (UTF-8 paths; none: refused): "cancel", the
    // first path as this File's with "select", or with `multiple` a
    // "selectMultiple" whose files are new Files in the order chosen.
    void dialogAnswered(const std::vector<std::string>& paths, bool multiple);

    // ---- Shared with the file jobs ----
    // The destination is the source or a folder holding it (each made
    // canonical one step first).
    static bool destinationContainsSource(CTFileManager& files, const std::string& destination,
                                          const std::string& source);
    // The names in the folder, in the system's order.
    static std::vector<std::string> listNames(CTFileManager& files, const ZarvoFileString& folder);
    // Files for the names in `folder`, with this File's flags and red line.
    Nerith::ScriptInstance* newListing(const std::string& folder, const std::vector<std::string>& names);
    // The job no longer reports to this File.
    void jobDetached(FileJob* job);

protected:
    // Cancelling drops the pending job: its event never comes.
    void cancelPendingWork() override;
    FileReferenceKind referenceKind() const override { return FileReferenceKind::kFile; }

private:
    FileClass* fileClass();
    // ArgumentError `id` (2007 naming the parameter, 2004).
    [[noreturn]] void throwArgumentError(int32_t id, const char* parameter);
    // IOError with the file manager's last error (2038 when it has none).
    [[noreturn]] void throwLastError(CTFileManager& files);
    // The checks of a copy or move; the destination's native path.
    std::string checkTransfer(Nerith::ScriptInstance* newLocation, bool move);
    // After the checks of an asynchronous member: 2037 while a job is
    // pending, else the job posted.
    void postJob(int kind, const std::string& destination, bool option);
    // The dialog members where the platform offers none: "ioError" 3230.
    void refuseBrowse();
    // Where it offers them: one dialog at a time (2041), valid filters
    // (2097), then the dialog of `kind`.
    void startFileBrowse(int kind, Nerith::ScriptInstance* typeFilter);
    // The native path in UTF-8.
    std::string pathText();

    FileJob* m_pendingJob = nullptr;
    // The value given to preventBackup last.
    bool m_preventBackup = false;
};

}  // namespace PlayerScript
