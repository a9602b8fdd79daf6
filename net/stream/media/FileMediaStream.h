// FileMediaStream: a read-only media byte stream over a local file, opened
// through the player's file manager. Without a file every operation fails:
// position -1, size 0, 0 bytes read.
#pragma once

#include <cstdint>

#include "net/stream/MediaByteStream.h"
#include "player/util/ZarvoFileString.h"

class CTFile;
class CTFileManager;

class FileMediaStream final : public MediaByteStream {
public:
    // Copies the path; borrows the manager.
    FileMediaStream(CTFileManager* fileManager, const ZarvoFileString& path);
    // Releases the file.
    ~FileMediaStream() override;

    // 1 when the file opened for reading.
    int open() override;
    int seek(int64_t offset, int whence, int64_t* position) override;
    int read(void* destination, int64_t length, int64_t* readCount) override;
    // Always 0: the file is read-only.
    int write(const void* source, int64_t length) override;
    int tell(int64_t* position) override;
    int size(int64_t* size) override;
    bool isOpen() override;

private:
    CTFile* m_file = nullptr;
    ZarvoFileString m_path;
    CTFileManager* m_fileManager;
};
