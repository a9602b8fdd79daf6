// FileClass and FileObject: the class object of zarvo.filesystem.File and
// the engine side of a File: its native path, access flags and red line
// (kept by the file reference), the natives through which any file
// reference's checks and state are reached, and the two forms of the path.
#pragma once

#include "player/util/CTFileManager.h"
#include "storage/files/FilePaths.h"
#include "storage/files/FileReferenceObject.h"

namespace PlayerScript {

class FileObject;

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

private:
    FileClass* fileClass();
    // ArgumentError `id` (2007 naming the parameter, 2004).
    [[noreturn]] void throwArgumentError(int32_t id, const char* parameter);
};

}  // namespace PlayerScript
