// CTFile: an open file of the file layer. It keeps its own logical position
// (the platform descriptor is moved only when a read or write needs it there)
// and a cached size, and reports failures by a 0 result and an error id of
// the player's table kept in the file (never by exceptions).
//
// It is also the PlatformFile that the file manager's whole-file helpers use.
#pragma once

#include <cstdint>

#include "player/util/ZarvoFileString.h"
#include "storage/PlatformFile.h"

class CTFileManager;

class CTFile final : public PlatformFile {
public:
    // Takes ownership of an open descriptor; the size is the end of file.
    CTFile(CTFileManager* manager, int descriptor, const ZarvoFileString& path);
    // Closes the descriptor; removes the file when deleteOnClose is set.
    ~CTFile() override;
    CTFile(const CTFile&) = delete;
    CTFile& operator=(const CTFile&) = delete;

    uint64_t getPosition() const { return m_position; }
    int getSize(uint64_t* size) const;
    // whence 0 from the position, 1 from the start, 2 from the end; a result
    // below 0 or past the 64-bit range fails with 2038 and position 0.
    int seek(int64_t offset, int whence, uint64_t* position);
    // Up to count bytes at the position (got 0 at the end of file).
    int read(void* buffer, int32_t count, int32_t* got) override;
    const ZarvoFileString& getPath() const { return m_path; }
    int32_t getLastError() const { return m_lastError; }
    // Cuts the file at the position.
    int truncate();
    // Synchronizes the file's bytes to storage.
    int flush();
    // Writes every byte at the position (a gap up to it is zero-filled);
    // answers the count written, 0 with an error id when the write failed.
    int32_t write(const void* bytes, int32_t count) override;
    // Writes at the end of file.
    int32_t append(const void* bytes, int32_t count);
    // write or append only while more than a hundredth of the volume is free
    // (else 0 with 3004).
    int32_t writeChecked(const void* bytes, int32_t count);
    int32_t appendChecked(const void* bytes, int32_t count);
    void setDeleteOnClose(bool on) { m_deleteOnClose = on ? 1 : 0; }

    // PlatformFile
    int size(int64_t* size) override;
    void close() override { delete this; }

private:
    bool volumeHasRoom();
    bool moveHandleTo(uint64_t position);
    int32_t failWith(int error);

    CTFileManager* m_manager;
    int m_descriptor;
    ZarvoFileString m_path;
    int32_t m_deleteOnClose = 0;
    uint64_t m_position = 0;
    uint64_t m_handleOffset = 0;
    uint64_t m_size = 0;
    int32_t m_lastError = 0;
};
