#include "storage/sql/CodecVfs.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace storage::sql {
namespace {

constexpr int kJournalRecordPageOffsetModulus = 8;
constexpr int kJournalRecordPageOffsetRemainder = 4;
constexpr sqlite3_int64 kWalHeaderSize = 32;
constexpr sqlite3_int64 kWalFrameHeaderSize = 24;

thread_local const PageKey* tPendingOpenKey = nullptr;

enum class CodecFileKind { Database, Journal, Wal, Other };

struct CodecFile {
    sqlite3_file base;
    sqlite3_file* real;
    CodecFileKind kind;
    // The database file's codec (shared with its journal and WAL); null for
    // other files.
    std::shared_ptr<DatabaseCodec> codec;
    // The registry key of a database file (SQLite's name pointer).
    const char* databaseName;
    // The page number of the record or frame whose header was written or
    // read last, and where its page image starts.
    sqlite3_int64 lastImageOffset;
    uint32_t lastImagePage;
    // Whether an image of this journal or WAL has decrypted under the key.
    bool imageDecrypted;
    // Sized to the page size at use, so a page-size change never writes
    // past it.
    std::vector<uint8_t> work;
};

// Journal and WAL files find their database's codec through the name
// pointer SQLite gives the database file (sqlite3_filename_database of
// theirs returns that same pointer).
struct CodecRegistry {
    std::mutex mutex;
    std::map<const char*, std::shared_ptr<DatabaseCodec>> byDatabaseName;
};

CodecRegistry& codecRegistry() {
    static CodecRegistry* registry = new CodecRegistry;
    return *registry;
}

sqlite3_vfs* underlyingVfs() {
    static sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    return vfs;
}

CodecFile* codecFileOf(sqlite3_file* file) {
    return reinterpret_cast<CodecFile*>(file);
}

uint32_t readBigEndian32(const uint8_t* bytes) {
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) |
           uint32_t(bytes[3]);
}

// Refreshes the database's geometry from page 1's plain bytes 16 to 23.
int refreshGeometryFromDisk(DatabaseCodec& codec) {
    uint8_t header[8];
    const int rc = codec.databaseFile->pMethods->xRead(codec.databaseFile, header, sizeof header, 16);
    if (rc == SQLITE_IOERR_SHORT_READ) {
        codec.geometry = PageGeometry{};
        return SQLITE_OK;
    }
    if (rc != SQLITE_OK)
        return rc;
    codec.geometry = pageGeometryOfHeader(header);
    return SQLITE_OK;
}

int knownGeometry(DatabaseCodec& codec) {
    return codec.geometry.pageSize == 0 ? refreshGeometryFromDisk(codec) : SQLITE_OK;
}

std::array<uint8_t, kCodecNonceSize> freshNonce() {
    std::array<uint8_t, kCodecNonceSize> nonce;
    sqlite3_randomness(int(nonce.size()), nonce.data());
    return nonce;
}

uint8_t* workBuffer(CodecFile* file, int size) {
    if (file->work.size() < size_t(size))
        file->work.resize(size_t(size));
    return file->work.data();
}

// A page image that fails its MAC where the library takes it for a page of
// the database: damage, an error for the caller. Page 1 is the exception:
// it is also what a wrong key fails on first, and it reads as zeros, which
// the library then refuses as not a database (the open's answer to a wrong
// key).
int failedPage(uint32_t pageNumber, uint8_t* image, int pageSize) {
    if (pageNumber == 1) {
        std::memset(image, 0, size_t(pageSize));
        return SQLITE_OK;
    }
    sqlite3_log(SQLITE_CORRUPT, "codec: page %u fails its check", pageNumber);
    return SQLITE_CORRUPT;
}

// Database files ------------------------------------------------------------

int readDatabase(CodecFile* file, uint8_t* out, int amount, sqlite3_int64 offset) {
    DatabaseCodec& codec = *file->codec;
    if (offset < 24 || codec.geometry.pageSize == 0) {
        if (const int rc = refreshGeometryFromDisk(codec); rc != SQLITE_OK)
            return rc;
    }
    if (!codec.readKey.hasKey())
        return file->real->pMethods->xRead(file->real, out, amount, offset);
    const PageGeometry geometry = codec.geometry;
    if (!geometry.holdsEncryption())
        return file->real->pMethods->xRead(file->real, out, amount, offset);
    const sqlite3_int64 pageSize = geometry.pageSize;
    int result = SQLITE_OK;
    for (sqlite3_int64 page = offset / pageSize; page * pageSize < offset + amount; ++page) {
        const sqlite3_int64 pageStart = page * pageSize;
        const bool whole = pageStart >= offset && pageStart + pageSize <= offset + amount;
        uint8_t* image = whole ? out + (pageStart - offset) : workBuffer(file, int(pageSize));
        const int rc = file->real->pMethods->xRead(file->real, image, int(pageSize), pageStart);
        if (rc == SQLITE_IOERR_SHORT_READ) {
            // A page past the end (or cut short) reads as zeros, as from
            // the library's own files.
            std::memset(image, 0, size_t(pageSize));
            result = rc;
        } else if (rc != SQLITE_OK) {
            return rc;
        } else if (!decryptPage(codec.readKey, geometry, uint32_t(page + 1), image)) {
            if (const int failedRc = failedPage(uint32_t(page + 1), image, int(pageSize));
                failedRc != SQLITE_OK)
                return failedRc;
        }
        if (!whole) {
            const sqlite3_int64 from = std::max(offset, pageStart);
            const sqlite3_int64 to = std::min(offset + amount, pageStart + pageSize);
            std::memcpy(out + (from - offset), image + (from - pageStart), size_t(to - from));
        }
    }
    return result;
}

int writeDatabase(CodecFile* file, const uint8_t* data, int amount, sqlite3_int64 offset) {
    DatabaseCodec& codec = *file->codec;
    if (!codec.writeKey.hasKey())
        return file->real->pMethods->xWrite(file->real, data, amount, offset);
    if (offset == 0 && amount >= 24) {
        const PageGeometry written = pageGeometryOfHeader(data + 16);
        if (written.holdsEncryption() && written.pageSize != amount) {
            // A page-size change copies pages in slices of the old or the
            // new size, which would be encrypted one by one and then not
            // read back: an encrypted database keeps its page size.
            sqlite3_log(SQLITE_READONLY, "codec: an encrypted database keeps its page size");
            return SQLITE_READONLY;
        }
        codec.geometry = written;
    } else if (const int rc = knownGeometry(codec); rc != SQLITE_OK) {
        return rc;
    }
    const PageGeometry geometry = codec.geometry;
    if (!geometry.holdsEncryption())
        return file->real->pMethods->xWrite(file->real, data, amount, offset);
    const sqlite3_int64 pageSize = geometry.pageSize;
    if (offset % pageSize != 0 || amount % pageSize != 0) {
        sqlite3_log(SQLITE_IOERR_WRITE, "codec: a write of %d bytes at %lld is not of whole pages", amount,
                    offset);
        return SQLITE_IOERR_WRITE;
    }
    uint8_t* image = workBuffer(file, int(pageSize));
    for (sqlite3_int64 done = 0; done < amount; done += pageSize) {
        const uint32_t pageNumber = uint32_t((offset + done) / pageSize + 1);
        encryptPage(codec.writeKey, geometry, pageNumber, data + done, freshNonce(), image);
        if (const int rc = file->real->pMethods->xWrite(file->real, image, int(pageSize), offset + done);
            rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

// Journal and WAL files -----------------------------------------------------

// The page number stored `headerDistance` bytes before a page image (a
// journal record's first 4 bytes, a WAL frame's first 4).
int pageNumberBefore(CodecFile* file, sqlite3_int64 imageOffset, sqlite3_int64 headerDistance,
                     uint32_t& page) {
    if (file->lastImageOffset == imageOffset) {
        page = file->lastImagePage;
        return SQLITE_OK;
    }
    uint8_t bytes[4];
    const int rc = file->real->pMethods->xRead(file->real, bytes, 4, imageOffset - headerDistance);
    if (rc != SQLITE_OK)
        return rc;
    page = readBigEndian32(bytes);
    return SQLITE_OK;
}

void notePageNumber(CodecFile* file, const uint8_t* bytes, sqlite3_int64 imageOffset) {
    file->lastImageOffset = imageOffset;
    file->lastImagePage = readBigEndian32(bytes);
}

bool isJournalImage(const CodecFile* file, int amount, sqlite3_int64 offset) {
    return amount == file->codec->geometry.pageSize &&
           offset % kJournalRecordPageOffsetModulus == kJournalRecordPageOffsetRemainder;
}

// Whether the codec encrypts the images of the database's journal or WAL;
// its geometry is read from the database file when not known yet.
int imagesEncrypted(CodecFile* file, bool& encrypted) {
    encrypted = false;
    if (const int rc = knownGeometry(*file->codec); rc != SQLITE_OK)
        return rc;
    encrypted = file->codec->geometry.holdsEncryption();
    return SQLITE_OK;
}

// How a journal or WAL image is read: as a record or frame of a rollback
// or a recovery, which the library checks against its own checksums, or as
// a page of the database (a committed WAL frame, for a reader or the
// checkpoint).
enum class ImageUse { Replay, Page };

// Decrypts a journal or WAL image. Rolling back or recovering from images
// that cannot be read would lose the changes they hold for good (the
// library takes an unreadable image for the torn end and discards the
// rest), so without the key, or when the first image fails its MAC (a
// wrong key), the read fails and the files stay for the right key. A later
// failing image of a replay is a torn end and reads as zeros, which the
// library's checksum then stops at. A failing page image is damage, as in
// the database file.
int decryptImage(CodecFile* file, const PageKey& key, uint32_t page, uint8_t* image, ImageUse use) {
    if (!key.hasKey()) {
        sqlite3_log(SQLITE_IOERR_READ, "codec: the journal of an encrypted database needs its key");
        return SQLITE_IOERR_READ;
    }
    if (decryptPage(key, file->codec->geometry, page, image)) {
        file->imageDecrypted = true;
        return SQLITE_OK;
    }
    if (use == ImageUse::Page)
        return failedPage(page, image, file->codec->geometry.pageSize);
    if (!file->imageDecrypted) {
        sqlite3_log(SQLITE_IOERR_READ, "codec: a journal page does not match the key");
        return SQLITE_IOERR_READ;
    }
    return SQLITE_OK;
}

int readJournal(CodecFile* file, uint8_t* out, int amount, sqlite3_int64 offset) {
    const int rc = file->real->pMethods->xRead(file->real, out, amount, offset);
    if (rc != SQLITE_OK)
        return rc;
    if (amount == 4 && offset % kJournalRecordPageOffsetModulus == 0)
        notePageNumber(file, out, offset + 4);
    bool encrypted = false;
    if (const int stateRc = imagesEncrypted(file, encrypted); stateRc != SQLITE_OK)
        return stateRc;
    if (!encrypted || !isJournalImage(file, amount, offset))
        return SQLITE_OK;
    uint32_t page = 0;
    if (const int pageRc = pageNumberBefore(file, offset, 4, page); pageRc != SQLITE_OK)
        return pageRc;
    return decryptImage(file, file->codec->readKey, page, out, ImageUse::Replay);
}

// Journal images are made with the read key: during a rekey it is still the
// old key, which is the one the rolled-back pages must be read with.
int writeJournal(CodecFile* file, const uint8_t* data, int amount, sqlite3_int64 offset) {
    if (amount == 4 && offset % kJournalRecordPageOffsetModulus == 0)
        notePageNumber(file, data, offset + 4);
    bool encrypted = false;
    if (const int rc = imagesEncrypted(file, encrypted); rc != SQLITE_OK)
        return rc;
    const PageKey& key = file->codec->readKey;
    if (!encrypted || !key.hasKey() || !isJournalImage(file, amount, offset))
        return file->real->pMethods->xWrite(file->real, data, amount, offset);
    uint32_t page = 0;
    if (const int rc = pageNumberBefore(file, offset, 4, page); rc != SQLITE_OK)
        return rc;
    uint8_t* image = workBuffer(file, amount);
    encryptPage(key, file->codec->geometry, page, data, freshNonce(), image);
    return file->real->pMethods->xWrite(file->real, image, amount, offset);
}

bool sameKey(const PageKey& a, const PageKey& b) {
    return a.hasKey() == b.hasKey() && (!a.hasKey() || a.bytes() == b.bytes());
}

sqlite3_int64 walFrameSize(const CodecFile* file) {
    return file->codec->geometry.pageSize + kWalFrameHeaderSize;
}

// During a rekey the transaction's own frames are under the new (write)
// key, the older ones under the read key.
int decryptWalImage(CodecFile* file, uint32_t page, uint8_t* image, ImageUse use) {
    const DatabaseCodec& codec = *file->codec;
    if (sameKey(codec.readKey, codec.writeKey) || !codec.writeKey.hasKey())
        return decryptImage(file, codec.readKey, page, image, use);
    const int pageSize = codec.geometry.pageSize;
    uint8_t* stored = workBuffer(file, pageSize);
    std::memcpy(stored, image, size_t(pageSize));
    if (codec.readKey.hasKey() && decryptPage(codec.readKey, codec.geometry, page, image))
        return SQLITE_OK;
    std::memcpy(image, stored, size_t(pageSize));
    return decryptImage(file, codec.writeKey, page, image, use);
}

int readWal(CodecFile* file, uint8_t* out, int amount, sqlite3_int64 offset) {
    const int rc = file->real->pMethods->xRead(file->real, out, amount, offset);
    if (rc != SQLITE_OK)
        return rc;
    bool encrypted = false;
    if (const int stateRc = imagesEncrypted(file, encrypted); stateRc != SQLITE_OK)
        return stateRc;
    if (!encrypted || offset + amount <= kWalHeaderSize)
        return SQLITE_OK;
    // Every frame whose page image lies wholly within the read: single
    // pages, and whole frames when the WAL is recovered.
    const sqlite3_int64 frameSize = walFrameSize(file);
    const sqlite3_int64 pageSize = file->codec->geometry.pageSize;
    const ImageUse use = amount == pageSize ? ImageUse::Page : ImageUse::Replay;
    sqlite3_int64 frame = offset <= kWalHeaderSize ? 0 : (offset - kWalHeaderSize) / frameSize;
    for (;; ++frame) {
        const sqlite3_int64 frameStart = kWalHeaderSize + frame * frameSize;
        const sqlite3_int64 imageStart = frameStart + kWalFrameHeaderSize;
        if (imageStart + pageSize > offset + amount)
            break;
        if (imageStart < offset)
            continue;
        uint32_t page = 0;
        if (frameStart >= offset)
            page = readBigEndian32(out + (frameStart - offset));
        else if (const int pageRc = pageNumberBefore(file, imageStart, kWalFrameHeaderSize, page);
                 pageRc != SQLITE_OK)
            return pageRc;
        if (const int imageRc = decryptWalImage(file, page, out + (imageStart - offset), use);
            imageRc != SQLITE_OK)
            return imageRc;
    }
    return SQLITE_OK;
}

bool isWalImage(const CodecFile* file, int amount, sqlite3_int64 offset) {
    const sqlite3_int64 frameSize = walFrameSize(file);
    return amount == file->codec->geometry.pageSize && offset >= kWalHeaderSize + kWalFrameHeaderSize &&
           (offset - kWalHeaderSize - kWalFrameHeaderSize) % frameSize == 0;
}

int writeWal(CodecFile* file, const uint8_t* data, int amount, sqlite3_int64 offset) {
    if (amount == kWalFrameHeaderSize && offset >= kWalHeaderSize)
        notePageNumber(file, data, offset + kWalFrameHeaderSize);
    bool encrypted = false;
    if (const int rc = imagesEncrypted(file, encrypted); rc != SQLITE_OK)
        return rc;
    const PageKey& key = file->codec->writeKey;
    if (!encrypted || !key.hasKey() || !isWalImage(file, amount, offset))
        return file->real->pMethods->xWrite(file->real, data, amount, offset);
    uint32_t page = 0;
    if (const int rc = pageNumberBefore(file, offset, kWalFrameHeaderSize, page); rc != SQLITE_OK)
        return rc;
    uint8_t* image = workBuffer(file, amount);
    encryptPage(key, file->codec->geometry, page, data, freshNonce(), image);
    return file->real->pMethods->xWrite(file->real, image, amount, offset);
}

// The io methods --------------------------------------------------------------

void destroyCodecFile(CodecFile* file) {
    if (file->kind == CodecFileKind::Database) {
        CodecRegistry& registry = codecRegistry();
        std::lock_guard lock(registry.mutex);
        auto found = registry.byDatabaseName.find(file->databaseName);
        if (found != registry.byDatabaseName.end() && found->second == file->codec)
            registry.byDatabaseName.erase(found);
    }
    file->~CodecFile();
}

int codecClose(sqlite3_file* base) {
    CodecFile* file = codecFileOf(base);
    const int rc = file->real->pMethods ? file->real->pMethods->xClose(file->real) : SQLITE_OK;
    destroyCodecFile(file);
    return rc;
}

int codecRead(sqlite3_file* base, void* out, int amount, sqlite3_int64 offset) {
    CodecFile* file = codecFileOf(base);
    auto* bytes = static_cast<uint8_t*>(out);
    switch (file->kind) {
        case CodecFileKind::Database:
            return readDatabase(file, bytes, amount, offset);
        case CodecFileKind::Journal:
            return readJournal(file, bytes, amount, offset);
        case CodecFileKind::Wal:
            return readWal(file, bytes, amount, offset);
        case CodecFileKind::Other:
            break;
    }
    return file->real->pMethods->xRead(file->real, out, amount, offset);
}

int codecWrite(sqlite3_file* base, const void* data, int amount, sqlite3_int64 offset) {
    CodecFile* file = codecFileOf(base);
    const auto* bytes = static_cast<const uint8_t*>(data);
    switch (file->kind) {
        case CodecFileKind::Database:
            return writeDatabase(file, bytes, amount, offset);
        case CodecFileKind::Journal:
            return writeJournal(file, bytes, amount, offset);
        case CodecFileKind::Wal:
            return writeWal(file, bytes, amount, offset);
        case CodecFileKind::Other:
            break;
    }
    return file->real->pMethods->xWrite(file->real, data, amount, offset);
}

int codecTruncate(sqlite3_file* base, sqlite3_int64 size) {
    CodecFile* file = codecFileOf(base);
    if (file->kind == CodecFileKind::Database && size < 24)
        file->codec->geometry = PageGeometry{};
    return file->real->pMethods->xTruncate(file->real, size);
}

int codecSync(sqlite3_file* base, int flags) {
    sqlite3_file* real = codecFileOf(base)->real;
    return real->pMethods->xSync(real, flags);
}

int codecFileSize(sqlite3_file* base, sqlite3_int64* size) {
    sqlite3_file* real = codecFileOf(base)->real;
    return real->pMethods->xFileSize(real, size);
}

int codecLock(sqlite3_file* base, int level) {
    sqlite3_file* real = codecFileOf(base)->real;
    return real->pMethods->xLock(real, level);
}

int codecUnlock(sqlite3_file* base, int level) {
    sqlite3_file* real = codecFileOf(base)->real;
    return real->pMethods->xUnlock(real, level);
}

int codecCheckReservedLock(sqlite3_file* base, int* reserved) {
    sqlite3_file* real = codecFileOf(base)->real;
    return real->pMethods->xCheckReservedLock(real, reserved);
}

int codecFileControl(sqlite3_file* base, int op, void* arg) {
    sqlite3_file* real = codecFileOf(base)->real;
    return real->pMethods->xFileControl(real, op, arg);
}

int codecSectorSize(sqlite3_file* base) {
    sqlite3_file* real = codecFileOf(base)->real;
    return real->pMethods->xSectorSize(real);
}

int codecDeviceCharacteristics(sqlite3_file* base) {
    sqlite3_file* real = codecFileOf(base)->real;
    return real->pMethods->xDeviceCharacteristics(real);
}

int codecShmMap(sqlite3_file* base, int region, int size, int extend, void volatile** memory) {
    sqlite3_file* real = codecFileOf(base)->real;
    return real->pMethods->xShmMap(real, region, size, extend, memory);
}

int codecShmLock(sqlite3_file* base, int offset, int count, int flags) {
    sqlite3_file* real = codecFileOf(base)->real;
    return real->pMethods->xShmLock(real, offset, count, flags);
}

void codecShmBarrier(sqlite3_file* base) {
    sqlite3_file* real = codecFileOf(base)->real;
    real->pMethods->xShmBarrier(real);
}

int codecShmUnmap(sqlite3_file* base, int deleteFlag) {
    sqlite3_file* real = codecFileOf(base)->real;
    return real->pMethods->xShmUnmap(real, deleteFlag);
}

// Version 2: no memory-mapped reads, which would bypass decryption.
const sqlite3_io_methods kCodecIoMethods = {
    2,
    codecClose,
    codecRead,
    codecWrite,
    codecTruncate,
    codecSync,
    codecFileSize,
    codecLock,
    codecUnlock,
    codecCheckReservedLock,
    codecFileControl,
    codecSectorSize,
    codecDeviceCharacteristics,
    codecShmMap,
    codecShmLock,
    codecShmBarrier,
    codecShmUnmap,
    nullptr,
    nullptr,
};

constexpr int alignedCodecFileSize() {
    return int((sizeof(CodecFile) + 15) / 16 * 16);
}

CodecFileKind kindOfOpenFlags(int flags) {
    if (flags & SQLITE_OPEN_MAIN_DB)
        return CodecFileKind::Database;
    if (flags & SQLITE_OPEN_MAIN_JOURNAL)
        return CodecFileKind::Journal;
    if (flags & SQLITE_OPEN_WAL)
        return CodecFileKind::Wal;
    return CodecFileKind::Other;
}

std::shared_ptr<DatabaseCodec> codecOfDatabaseName(const char* name) {
    CodecRegistry& registry = codecRegistry();
    std::lock_guard lock(registry.mutex);
    auto found = registry.byDatabaseName.find(name);
    return found == registry.byDatabaseName.end() ? nullptr : found->second;
}

int codecOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* base, int flags, int* outFlags) {
    auto* file = new (base) CodecFile{};
    file->base.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(base) + alignedCodecFileSize());
    file->lastImageOffset = -1;
    file->kind = name ? kindOfOpenFlags(flags) : CodecFileKind::Other;
    if (file->kind == CodecFileKind::Database) {
        file->codec = std::make_shared<DatabaseCodec>();
        if (tPendingOpenKey) {
            file->codec->readKey = *tPendingOpenKey;
            file->codec->writeKey = *tPendingOpenKey;
        }
        file->databaseName = name;
        file->codec->databaseFile = file->real;
    } else if (file->kind != CodecFileKind::Other) {
        file->codec = codecOfDatabaseName(sqlite3_filename_database(name));
        if (!file->codec)
            file->kind = CodecFileKind::Other;
    }
    const int rc = underlyingVfs()->xOpen(underlyingVfs(), name, file->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        file->kind = CodecFileKind::Other;
        file->~CodecFile();
        return rc;
    }
    if (file->kind == CodecFileKind::Database) {
        CodecRegistry& registry = codecRegistry();
        std::lock_guard lock(registry.mutex);
        registry.byDatabaseName[name] = file->codec;
    }
    file->base.pMethods = &kCodecIoMethods;
    return SQLITE_OK;
}

int codecDelete(sqlite3_vfs*, const char* name, int syncDirectory) {
    return underlyingVfs()->xDelete(underlyingVfs(), name, syncDirectory);
}

int codecAccess(sqlite3_vfs*, const char* name, int flags, int* result) {
    return underlyingVfs()->xAccess(underlyingVfs(), name, flags, result);
}

int codecFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return underlyingVfs()->xFullPathname(underlyingVfs(), name, size, out);
}

void* codecDlOpen(sqlite3_vfs*, const char* name) {
    return underlyingVfs()->xDlOpen(underlyingVfs(), name);
}

void codecDlError(sqlite3_vfs*, int size, char* message) {
    underlyingVfs()->xDlError(underlyingVfs(), size, message);
}

void (*codecDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return underlyingVfs()->xDlSym(underlyingVfs(), handle, symbol);
}

void codecDlClose(sqlite3_vfs*, void* handle) {
    underlyingVfs()->xDlClose(underlyingVfs(), handle);
}

int codecRandomness(sqlite3_vfs*, int size, char* out) {
    return underlyingVfs()->xRandomness(underlyingVfs(), size, out);
}

int codecSleep(sqlite3_vfs*, int microseconds) {
    return underlyingVfs()->xSleep(underlyingVfs(), microseconds);
}

int codecCurrentTime(sqlite3_vfs*, double* julianDay) {
    return underlyingVfs()->xCurrentTime(underlyingVfs(), julianDay);
}

int codecGetLastError(sqlite3_vfs*, int size, char* message) {
    return underlyingVfs()->xGetLastError(underlyingVfs(), size, message);
}

int codecCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* milliseconds) {
    return underlyingVfs()->xCurrentTimeInt64(underlyingVfs(), milliseconds);
}

sqlite3_vfs* registerCodecVfs() {
    sqlite3_initialize();
    sqlite3_vfs* unix = underlyingVfs();
    static sqlite3_vfs vfs = {
        2,
        alignedCodecFileSize() + unix->szOsFile,
        unix->mxPathname,
        nullptr,
        "tilerunner-codec",
        nullptr,
        codecOpen,
        codecDelete,
        codecAccess,
        codecFullPathname,
        codecDlOpen,
        codecDlError,
        codecDlSym,
        codecDlClose,
        codecRandomness,
        codecSleep,
        codecCurrentTime,
        codecGetLastError,
        codecCurrentTimeInt64,
        nullptr,
        nullptr,
        nullptr,
    };
    sqlite3_vfs_register(&vfs, 0);
    return &vfs;
}

}  // namespace

const char* codecVfsName() {
    static sqlite3_vfs* vfs = registerCodecVfs();
    return vfs->zName;
}

DatabaseCodec* databaseCodecOf(sqlite3* db, const char* schema) {
    sqlite3_file* base = nullptr;
    if (sqlite3_file_control(db, schema, SQLITE_FCNTL_FILE_POINTER, &base) != SQLITE_OK || !base ||
        base->pMethods != &kCodecIoMethods)
        return nullptr;
    CodecFile* file = codecFileOf(base);
    return file->kind == CodecFileKind::Database ? file->codec.get() : nullptr;
}

DatabaseKeyForOpen::DatabaseKeyForOpen(const PageKey& key) : m_previous(tPendingOpenKey) {
    tPendingOpenKey = &key;
}

DatabaseKeyForOpen::~DatabaseKeyForOpen() {
    tPendingOpenKey = m_previous;
}

}  // namespace storage::sql
