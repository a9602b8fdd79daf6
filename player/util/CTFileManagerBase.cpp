// The base answers of the file operations: a file system without them.
#include "player/util/CTFileManager.h"

CTFile* CTFileManager::openFile(const ZarvoFileString&, uint32_t) {
    setLastError(kFileErrorIO);
    return nullptr;
}

int CTFileManager::exists(const ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::isDirectory(const ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::isSymbolicLink(const ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::getFileSize(const ZarvoFileString&, uint64_t*) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::deleteFile(const ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::renameFile(const ZarvoFileString&, const ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::removeDirectoryOrLink(const ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::deleteTree(const ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::syncDirectory(const ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::createSymbolicLink(const ZarvoFileString&, const ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::readSymbolicLink(const ZarvoFileString&, ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

DirectoryListing* CTFileManager::openDirectoryListing(const ZarvoFileString&, DirectoryEntry&) {
    setLastError(kFileErrorIO);
    return nullptr;
}

int CTFileManager::nextDirectoryEntry(DirectoryListing*, DirectoryEntry&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::closeDirectoryListing(DirectoryListing*) {
    return 1;
}

int CTFileManager::getFileDates(const ZarvoFileString&, double*, double*) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::getAccessLevel(const ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::getPathSize(const ZarvoFileString&, uint64_t*) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::isHidden(const ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::copyItem(const ZarvoFileString&, const ZarvoFileString&, bool) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::moveItem(const ZarvoFileString&, const ZarvoFileString&, bool) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::moveToTrash(const ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::canonicalizeStep(ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::createTempFile(ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::createTempDirectory(ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::createTempFileIn(const ZarvoFileString&, ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::createTempDirectoryIn(const ZarvoFileString&, ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::pathToEscapedUrl(const ZarvoFileString&, ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::pathToFileUrl(const ZarvoFileString&, ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::escapedUrlToPath(const char*, ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::fileUrlToPath(const char*, ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::getHomeDirectory(ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::getUserDirectory(ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::getDesktopDirectory(ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::getCurrentDirectory(ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::getStorageRootDirectory(ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::getApplicationSupportDirectory(ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::getCacheDirectory(ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::getSystemTempDirectory(ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::getBundlePath(ZarvoFileString&) {
    setLastError(kFileErrorIO);
    return 0;
}

int CTFileManager::setExcludedFromBackup(const ZarvoFileString&, bool) {
    return 0;
}

int CTFileManager::isExcludedFromBackup(const ZarvoFileString&) {
    return 0;
}

int CTFileManager::setDownloadedStatus(const ZarvoFileString&, const char*, const char*, bool) {
    return 1;
}

int CTFileManager::getDownloadedStatus(const ZarvoFileString&) {
    return 0;
}

int CTFileManager::isBlackListed(const ZarvoFileString&) {
    return 0;
}

int CTFileManager::openWithDefaultApplication(const ZarvoFileString&) {
    return 0;
}
