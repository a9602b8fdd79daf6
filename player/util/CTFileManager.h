// CTFileManager: the player's interface to a file system. The platform
// provides the operations on files and folders; the player's helpers here
// build whole-file reads and writes, text files with byte-order marks, the
// Logs folder, parent folders, a free-space guard and link resolution on
// them.
//
// Operations report failure by a 0 (or empty) result; those that know why
// also store an error id of the player's table as the manager's last error
// (never an exception). The last error is per instance: each thread that
// works on files uses a manager of its own.
#pragma once

#include <cstdint>

#include "player/util/ZarvoFileString.h"

class CTFile;
class PlatformFile;
struct DirectoryEntry;

// The error ids of the file layer (with their texts in the player's table).
enum FileErrorId : int32_t {
    kFileErrorNone = 0,
    kFileErrorIO = 2038,             // "File I/O Error."
    kFileErrorIllegalPath = 3000,    // "Illegal path name."
    kFileErrorAccessDenied = 3001,   // "File or directory access denied."
    kFileErrorMissing = 3003,        // "File or directory does not exist."
    kFileErrorNoSpace = 3004,        // "Insufficient file space."
    kFileErrorNotAFile = 3006,       // "Not a file."
    kFileErrorNotADirectory = 3007,  // "Not a directory."
    kFileErrorReadOnly = 3008,       // "Read-only or write-protected media."
    kFileErrorNotEmpty = 3010,       // "Directory is not empty."
    kFileErrorExists = 3011,         // "Move or copy destination already exists."
    kFileErrorCannotDelete = 3012,   // "Cannot delete file or directory."
    kFileErrorInUse = 3013,          // "File or directory is in use."
};

// The flag bits of CTFileManager::openFile.
enum FileOpenFlags : uint32_t {
    kFileOpenRead = 0x01,
    kFileOpenWrite = 0x02,
    kFileOpenCreate = 0x10,
    kFileOpenTruncate = 0x20,
    kFileOpenAppend = 0x40,
    kFileOpenTemporary = 0x80,
};

// An open folder listing (one level deep).
class DirectoryListing;

class CTFileManager {
public:
    virtual ~CTFileManager() = default;

    // ---- Platform operations ----
    // An open file, or null.
    virtual PlatformFile* openForWrite(const ZarvoFileString& path, bool append) = 0;
    virtual PlatformFile* openForRead(const ZarvoFileString& path) = 0;
    // Creates the folder and its parents; 1 on success (also when it exists).
    virtual int createDirectory(const ZarvoFileString& path) = 0;
    // The user's documents folder; 1 on success.
    virtual int getDocumentsDirectory(ZarvoFileString& path) = 0;
    // The free and total bytes of the volume holding the path; 1 on success.
    virtual int getSpace(const ZarvoFileString& path, double* freeBytes, double* totalBytes) = 0;
    // Replaces the path by the target of its link (a path that is no link is
    // its own target); 1 on success.
    virtual int readLink(ZarvoFileString& path) = 0;

    // ---- Files and folders ----
    // The operations below answer 0 (or null) with 2038 in this base: a
    // file system without them. The platform's file manager has them all.
    // A file opened with FileOpenFlags; a folder is refused (3006), an
    // invalid flag word opens nothing and sets no error.
    virtual CTFile* openFile(const ZarvoFileString& path, uint32_t flags);
    // A file or folder exists (no error set).
    virtual int exists(const ZarvoFileString& path);
    virtual int isDirectory(const ZarvoFileString& path);
    // The item itself (not followed) is a symbolic link.
    virtual int isSymbolicLink(const ZarvoFileString& path);
    // The size after following links; 0 without error when unavailable.
    virtual int getFileSize(const ZarvoFileString& path, uint64_t* size);
    virtual int deleteFile(const ZarvoFileString& path);
    // Moves oldPath to newPath (a bare name stays in oldPath's folder),
    // replacing an existing file there in one step.
    virtual int renameFile(const ZarvoFileString& newPath, const ZarvoFileString& oldPath);
    // A symbolic link is unlinked, anything else removed only when it is an
    // empty folder.
    virtual int removeDirectoryOrLink(const ZarvoFileString& path);
    // Removes the tree below the path and the path itself; links are removed,
    // never followed. A missing path sets 3003.
    virtual int deleteTree(const ZarvoFileString& path);
    // Writes the folder's entries to storage (after a rename in it).
    virtual int syncDirectory(const ZarvoFileString& path);
    virtual int createSymbolicLink(const ZarvoFileString& target, const ZarvoFileString& linkPath);
    virtual int readSymbolicLink(const ZarvoFileString& linkPath, ZarvoFileString& target);
    // The first entry of the folder, or null (missing or empty folder).
    virtual DirectoryListing* openDirectoryListing(const ZarvoFileString& path, DirectoryEntry& entry);
    // 0 at the end.
    virtual int nextDirectoryEntry(DirectoryListing* listing, DirectoryEntry& entry);
    virtual int closeDirectoryListing(DirectoryListing* listing);

    // Creation (the modification time where the system keeps none) and
    // modification times in milliseconds since 1970; a missing item sets
    // 3003.
    virtual int getFileDates(const ZarvoFileString& path, double* created, double* modified);
    // 0 missing, 1 not readable, 2 readable only, 3 readable and writable.
    virtual int getAccessLevel(const ZarvoFileString& path);
    // The file's size; a folder is 0 (and 1); anything else that does not
    // open answers 0.
    virtual int getPathSize(const ZarvoFileString& path, uint64_t* size);
    // The last component begins with "."; a missing path sets 3003.
    virtual int isHidden(const ZarvoFileString& path);
    // Copies (or moves) a file or a tree (links as links) to `to`, its
    // folders made first. An existing destination is removed first with
    // overwrite, else refused with 3012; a missing source sets 3003.
    virtual int copyItem(const ZarvoFileString& from, const ZarvoFileString& to, bool overwrite);
    virtual int moveItem(const ZarvoFileString& from, const ZarvoFileString& to, bool overwrite);
    // There is no trash: the item is deleted; 1 when it is gone.
    virtual int moveToTrash(const ZarvoFileString& path);
    // One step of making a path canonical: a link becomes its target, else
    // each component takes the case it has on disk; 0 when a component is
    // missing.
    virtual int canonicalizeStep(ZarvoFileString& path);

    // ---- Temporary names ----
    // A new file (or folder) named ZarvoTmp.XXXXXX in the temporary folder,
    // or in `folder` (which createTempFileIn makes first); 2038 on failure.
    virtual int createTempFile(ZarvoFileString& path);
    virtual int createTempDirectory(ZarvoFileString& path);
    virtual int createTempFileIn(const ZarvoFileString& folder, ZarvoFileString& path);
    virtual int createTempDirectoryIn(const ZarvoFileString& folder, ZarvoFileString& path);

    // ---- Paths and file URLs ----
    // "file://" and the path percent-escaped (also ; ? : @ & = + $ , #).
    virtual int pathToEscapedUrl(const ZarvoFileString& path, ZarvoFileString& url);
    // The system's file URL of the path; a folder's has no trailing "/".
    virtual int pathToFileUrl(const ZarvoFileString& path, ZarvoFileString& url);
    // The path of a file URL whose reserved characters were escaped
    // (escapedUrlToPath) or left as they are (fileUrlToPath: "?" stays in
    // the path, "#" ends it); 0 when the escapes are no UTF-8 text.
    virtual int escapedUrlToPath(const char* url, ZarvoFileString& path);
    virtual int fileUrlToPath(const char* url, ZarvoFileString& path);

    // ---- The application's folders ----
    // The application's home (the storage root), and the user's folders.
    virtual int getHomeDirectory(ZarvoFileString& path);
    virtual int getUserDirectory(ZarvoFileString& path);
    virtual int getDesktopDirectory(ZarvoFileString& path);
    // The process's folder; the home folder when that is "/".
    virtual int getCurrentDirectory(ZarvoFileString& path);
    // The documents folder: the root of the player's shared objects and logs.
    virtual int getStorageRootDirectory(ZarvoFileString& path);
    virtual int getApplicationSupportDirectory(ZarvoFileString& path);
    virtual int getCacheDirectory(ZarvoFileString& path);
    virtual int getSystemTempDirectory(ZarvoFileString& path);
    // The application bundle (read-only).
    virtual int getBundlePath(ZarvoFileString& path);

    // ---- What the phone keeps about an item ----
    // The mark that keeps an item out of device backups; both answer 0
    // where the system keeps no such mark.
    virtual int setExcludedFromBackup(const ZarvoFileString& path, bool excluded);
    virtual int isExcludedFromBackup(const ZarvoFileString& path);
    // Whether the item was downloaded (and from where): no system here
    // keeps it; the setter answers 1, the getter 0.
    virtual int setDownloadedStatus(const ZarvoFileString& path, const char* originA, const char* originB,
                                    bool downloaded);
    virtual int getDownloadedStatus(const ZarvoFileString& path);
    // Files the system refuses to open for the application: none.
    virtual int isBlackListed(const ZarvoFileString& path);
    // Hands the file to the application the system opens its kind with.
    // The phone lets no application open another's files: 0, without an
    // error of its own.
    virtual int openWithDefaultApplication(const ZarvoFileString& path);

    // ---- Errors ----
    int32_t getLastError() const { return m_lastError; }
    void setLastError(int32_t id) { m_lastError = id; }

    // ---- Helpers ----
    // 0 when the file cannot be opened, else the bytes written.
    int writeFile(const ZarvoFileString& path, const void* bytes, int32_t count, bool append);
    // 1 only when exactly `count` bytes were read.
    int readFileExact(const ZarvoFileString& path, void* buffer, int32_t count);
    // A new UTF-8 text (systemMalloc) of a text file: a UTF-8 or UTF-16
    // byte-order mark decides its encoding, else it is read as system code
    // page text. The text's length in bytes is stored. Null when the file
    // cannot be read.
    char* readTextFile(const ZarvoFileString& path, int32_t* length);
    // Creates the folder that holds the path; 0 when it has no "/".
    int createParentDirectory(const ZarvoFileString& path);
    // The documents folder's "Logs" folder, created when missing; the path
    // is empty when there is no documents folder.
    int getLogsDirectory(ZarvoFileString& path);
    // Writes the text to the named file of the Logs folder, appending when
    // asked; an empty text writes nothing unless appending. 1 when something
    // was written.
    int writeLogFile(const char* fileName, const char* text, bool append);
    // The base answer of the path-normalising operations: the path as it is.
    int resolvePathIdentity(const ZarvoFileString& path, ZarvoFileString& resolved);
    // writeFile, only while more than a hundredth of the volume is free.
    int writeIfSpace(const ZarvoFileString& path, const void* bytes, int32_t count, bool append);
    // Follows links until the path is its own target; 0 when reading a link
    // fails or the path still changes after 30 passes.
    int resolveLinks(ZarvoFileString& path);

private:
    int32_t m_lastError = kFileErrorNone;
};

struct DirectoryEntry {
    int32_t isDirectory = 0;
    // Relative to the listed folder.
    ZarvoFileString name;
};

// The player's error id of a POSIX error number.
int32_t fileErrorFromErrno(int error);

// A new buffer (systemMalloc) of the whole file followed by two zero bytes
// (so that any text in it, UTF-16 too, is terminated), its size stored in
// *length. Null when the file cannot be opened or read, or is 2 GiB or more.
uint8_t* readStreamWhole(CTFileManager& files, const ZarvoFileString& path, int32_t* length);

// Whether open-mode bits are valid: a read or write bit (1, 2), nothing
// outside 0xF3, and the bits 0x10..0x80 only with the write bit.
bool isValidOpenMode(uint32_t mode);
