// CTFileManager: the player's interface to a file system. The platform
// provides the operations on files and folders; the player's helpers here
// build whole-file reads and writes, text files with byte-order marks, the
// Logs folder, parent folders, a free-space guard and link resolution on
// them.
#pragma once

#include <cstdint>

class PlatformFile;
class ZarvoFileString;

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
};

// A new buffer (systemMalloc) of the whole file followed by two zero bytes
// (so that any text in it, UTF-16 too, is terminated), its size stored in
// *length. Null when the file cannot be opened or read, or is 2 GiB or more.
uint8_t* readStreamWhole(CTFileManager& files, const ZarvoFileString& path, int32_t* length);

// Whether open-mode bits are valid: a read or write bit (1, 2), nothing
// outside 0xF3, and the bits 0x10..0x80 only with the write bit.
bool isValidOpenMode(uint32_t mode);
