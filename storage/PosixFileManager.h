// The player's file-system operations over POSIX, with the documents folder
// under a storage root the embedder chooses (a temporary folder in tests).
// Paths reach the file system as UTF-8, the file names of this host.
#pragma once

#include "player/util/CTFileManager.h"
#include "player/util/ZarvoFileString.h"

class PosixFileManager : public CTFileManager {
public:
    explicit PosixFileManager(const char* documentsDirectory);

    PlatformFile* openForWrite(const ZarvoFileString& path, bool append) override;
    PlatformFile* openForRead(const ZarvoFileString& path) override;
    int createDirectory(const ZarvoFileString& path) override;
    int getDocumentsDirectory(ZarvoFileString& path) override;
    int getSpace(const ZarvoFileString& path, double* freeBytes, double* totalBytes) override;
    int readLink(ZarvoFileString& path) override;

private:
    ZarvoFileString m_documentsDirectory;
};
