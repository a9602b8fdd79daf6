// PosixFileManager: the file layer over POSIX. Every folder of the
// application lives under one storage root the embedder chooses (a temporary
// folder in tests, a per-user data folder for a played game):
//
//   <root>/Documents                          documents: shared objects, logs
//   <root>/Library/Application Support        application support (the
//                                             application's "Local Store")
//   <root>/Library/Caches                     caches
//   <root>/tmp                                temporary files
//
// The application bundle is a folder of its own, read-only. The storage root
// is the application's home; <root>/Desktop stands for the user's desktop.
// Paths reach the file system as UTF-8, the file names of this host.
#pragma once

#include "player/util/CTFileManager.h"
#include "player/util/ZarvoFileString.h"

class PosixFileManager : public CTFileManager {
public:
    // The bundle defaults to <root>/Bundle.
    explicit PosixFileManager(const char* storageRoot, const char* bundlePath = nullptr);

    PlatformFile* openForWrite(const ZarvoFileString& path, bool append) override;
    PlatformFile* openForRead(const ZarvoFileString& path) override;
    // Creates each missing folder from the top down, each with the owner and
    // permissions of its parent; 1 also when the folder exists.
    int createDirectory(const ZarvoFileString& path) override;
    int getDocumentsDirectory(ZarvoFileString& path) override;
    int getSpace(const ZarvoFileString& path, double* freeBytes, double* totalBytes) override;
    int readLink(ZarvoFileString& path) override;

    CTFile* openFile(const ZarvoFileString& path, uint32_t flags) override;
    int exists(const ZarvoFileString& path) override;
    int isDirectory(const ZarvoFileString& path) override;
    int isSymbolicLink(const ZarvoFileString& path) override;
    int getFileSize(const ZarvoFileString& path, uint64_t* size) override;
    int deleteFile(const ZarvoFileString& path) override;
    int renameFile(const ZarvoFileString& newPath, const ZarvoFileString& oldPath) override;
    int removeDirectoryOrLink(const ZarvoFileString& path) override;
    int deleteTree(const ZarvoFileString& path) override;
    int syncDirectory(const ZarvoFileString& path) override;
    int createSymbolicLink(const ZarvoFileString& target, const ZarvoFileString& linkPath) override;
    int readSymbolicLink(const ZarvoFileString& linkPath, ZarvoFileString& target) override;
    DirectoryListing* openDirectoryListing(const ZarvoFileString& path, DirectoryEntry& entry) override;
    int nextDirectoryEntry(DirectoryListing* listing, DirectoryEntry& entry) override;
    int closeDirectoryListing(DirectoryListing* listing) override;
    int getStorageRootDirectory(ZarvoFileString& path) override;
    int getApplicationSupportDirectory(ZarvoFileString& path) override;
    int getCacheDirectory(ZarvoFileString& path) override;
    int getSystemTempDirectory(ZarvoFileString& path) override;
    int getBundlePath(ZarvoFileString& path) override;
    int getFileDates(const ZarvoFileString& path, double* created, double* modified) override;
    int getAccessLevel(const ZarvoFileString& path) override;
    int getPathSize(const ZarvoFileString& path, uint64_t* size) override;
    int isHidden(const ZarvoFileString& path) override;
    int copyItem(const ZarvoFileString& from, const ZarvoFileString& to, bool overwrite) override;
    int moveItem(const ZarvoFileString& from, const ZarvoFileString& to, bool overwrite) override;
    int moveToTrash(const ZarvoFileString& path) override;
    int canonicalizeStep(ZarvoFileString& path) override;
    int createTempFile(ZarvoFileString& path) override;
    int createTempDirectory(ZarvoFileString& path) override;
    int createTempFileIn(const ZarvoFileString& folder, ZarvoFileString& path) override;
    int createTempDirectoryIn(const ZarvoFileString& folder, ZarvoFileString& path) override;
    int pathToEscapedUrl(const ZarvoFileString& path, ZarvoFileString& url) override;
    int pathToFileUrl(const ZarvoFileString& path, ZarvoFileString& url) override;
    int escapedUrlToPath(const char* url, ZarvoFileString& path) override;
    int fileUrlToPath(const char* url, ZarvoFileString& path) override;
    int getHomeDirectory(ZarvoFileString& path) override;
    int getUserDirectory(ZarvoFileString& path) override;
    int getDesktopDirectory(ZarvoFileString& path) override;
    int getCurrentDirectory(ZarvoFileString& path) override;
    // The backup mark is the item's extended attribute
    // "user.tilerunner.excluded-from-backup"; a file system without user
    // attributes keeps no mark (0).
    int setExcludedFromBackup(const ZarvoFileString& path, bool excluded) override;
    int isExcludedFromBackup(const ZarvoFileString& path) override;

private:
    int folderUnderRoot(const char* relative, ZarvoFileString& path) const;
    // With overwrite the item at `to` is removed; answers whether `to` is
    // now absent.
    bool clearDestination(const ZarvoFileString& to, bool overwrite);
    // A copy or move may start: the source exists (else 3003), the
    // destination is clear (else 3012) and its folders are made.
    bool prepareTransfer(const ZarvoFileString& from, const ZarvoFileString& to, bool overwrite);
    int createUniqueTemp(const ZarvoFileString& folder, ZarvoFileString& path, bool isDirectory);
    // In the folder, else in the temporary folder (made when missing).
    int createTempIn(const ZarvoFileString* folder, ZarvoFileString& path, bool isDirectory);

    ZarvoFileString m_storageRoot;
    ZarvoFileString m_bundlePath;
};
