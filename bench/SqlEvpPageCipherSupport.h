// The fair yardstick of an encrypted database: SQLite through a file shim
// of its own that keeps the codec's page layout (storage/sql/PageCipher.h:
// 32 reserved bytes, the content and MAC XOR-ed with an AES-128 keystream
// whose counter advances in bytes 4 and 5, a CBC-MAC of the plain content
// from the nonce, a fresh nonce a write, page 1's bytes 16 to 23 plain),
// with every AES block done by OpenSSL's EVP: the keystream as one ECB call
// over the page's counter blocks, the MAC as one CBC call. Database pages
// and the rollback journal's page images are encrypted, as the codec does;
// the shim checks no MAC on reads (it only pays for computing it).
#pragma once

#include <openssl/evp.h>
#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace benchsupport {

class EvpPageCipher {
public:
    static constexpr int kPageSize = 1024;
    static constexpr int kReserve = 32;
    static constexpr int kUsable = kPageSize - kReserve;

    explicit EvpPageCipher(const uint8_t (&key)[16]) {
        m_ecb = EVP_CIPHER_CTX_new();
        m_cbc = EVP_CIPHER_CTX_new();
        if (EVP_EncryptInit_ex(m_ecb, EVP_aes_128_ecb(), nullptr, key, nullptr) != 1 ||
            EVP_EncryptInit_ex(m_cbc, EVP_aes_128_cbc(), nullptr, key, nullptr) != 1)
            std::abort();
        EVP_CIPHER_CTX_set_padding(m_ecb, 0);
        EVP_CIPHER_CTX_set_padding(m_cbc, 0);
    }
    ~EvpPageCipher() {
        EVP_CIPHER_CTX_free(m_ecb);
        EVP_CIPHER_CTX_free(m_cbc);
    }
    EvpPageCipher(const EvpPageCipher&) = delete;
    EvpPageCipher& operator=(const EvpPageCipher&) = delete;

    void encrypt(uint32_t pageNumber, const uint8_t* plain, uint8_t* out) {
        uint8_t nonce[16];
        sqlite3_randomness(sizeof nonce, nonce);
        std::memcpy(out, plain, kPageSize);
        mac(nonce, plain, out + kUsable);
        std::memcpy(out + kUsable + 16, nonce, 16);
        applyKeystream(nonce, out);
        if (pageNumber == 1)
            std::memcpy(out + 16, plain + 16, 8);
    }

    void decrypt(uint32_t pageNumber, uint8_t* page) {
        uint8_t header[8];
        std::memcpy(header, page + 16, 8);
        uint8_t nonce[16];
        std::memcpy(nonce, page + kUsable + 16, 16);
        applyKeystream(nonce, page);
        if (pageNumber == 1)
            std::memcpy(page + 16, header, 8);
        uint8_t check[16];
        mac(nonce, page, check);
        if (std::memcmp(check, page + kUsable, 16) != 0)
            std::abort();
        std::memset(page + kUsable, 0, kReserve);
    }

private:
    static constexpr int kStreamBlocks = (kUsable + 16) / 16;

    void applyKeystream(const uint8_t* nonce, uint8_t* bytes) {
        alignas(16) uint8_t counters[kStreamBlocks * 16];
        for (int block = 0; block < kStreamBlocks; block++) {
            uint8_t* counter = counters + block * 16;
            std::memcpy(counter, nonce, 16);
            const int low = nonce[4] + block;
            counter[4] = uint8_t(low);
            counter[5] = uint8_t(nonce[5] + (low >> 8));
        }
        int length = 0;
        EVP_EncryptUpdate(m_ecb, counters, &length, counters, sizeof counters);
        for (int i = 0; i < kUsable + 16; i++)
            bytes[i] ^= counters[i];
    }

    void mac(const uint8_t* nonce, const uint8_t* content, uint8_t* out) {
        uint8_t first[16];
        int length = 0;
        EVP_EncryptUpdate(m_ecb, first, &length, nonce, 16);
        EVP_EncryptInit_ex(m_cbc, nullptr, nullptr, nullptr, first);
        alignas(16) uint8_t chained[kUsable];
        EVP_EncryptUpdate(m_cbc, chained, &length, content, kUsable);
        std::memcpy(out, chained + kUsable - 16, 16);
    }

    EVP_CIPHER_CTX* m_ecb;
    EVP_CIPHER_CTX* m_cbc;
};

// The shim over the default VFS, registered once as "bench-evp-codec".
class EvpCodecVfs {
public:
    static const char* name(EvpPageCipher* cipher) {
        static EvpCodecVfs vfs;
        vfs.m_cipher = cipher;
        return vfs.m_vfs.zName;
    }

private:
    struct File {
        sqlite3_file base;
        EvpPageCipher* cipher;
        bool database;
        bool journal;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };

    EvpCodecVfs() {
        m_real = sqlite3_vfs_find(nullptr);
        m_vfs = *m_real;
        m_vfs.zName = "bench-evp-codec";
        m_vfs.szOsFile = int(sizeof(File)) + m_real->szOsFile;
        m_vfs.pAppData = this;
        m_vfs.xOpen = &open;
        m_methods = {};
        m_methods.iVersion = 1;
        m_methods.xClose = [](sqlite3_file* f) {
            File* file = reinterpret_cast<File*>(f);
            return file->real()->pMethods->xClose(file->real());
        };
        m_methods.xRead = &read;
        m_methods.xWrite = &write;
        m_methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return real(f)->pMethods->xTruncate(real(f), size);
        };
        m_methods.xSync = [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); };
        m_methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return real(f)->pMethods->xFileSize(real(f), size);
        };
        m_methods.xLock = [](sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); };
        m_methods.xUnlock = [](sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); };
        m_methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return real(f)->pMethods->xCheckReservedLock(real(f), out);
        };
        m_methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return real(f)->pMethods->xFileControl(real(f), op, arg);
        };
        m_methods.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
        m_methods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return real(f)->pMethods->xDeviceCharacteristics(real(f));
        };
        sqlite3_vfs_register(&m_vfs, 0);
    }

    static EvpCodecVfs& of(sqlite3_vfs* vfs) { return *static_cast<EvpCodecVfs*>(vfs->pAppData); }
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real(); }

    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        EvpCodecVfs& self = of(vfs);
        File* file = reinterpret_cast<File*>(f);
        file->base.pMethods = nullptr;
        file->cipher = self.m_cipher;
        file->database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        file->journal = (flags & SQLITE_OPEN_MAIN_JOURNAL) != 0;
        const int rc = self.m_real->xOpen(self.m_real, name, file->real(), flags, outFlags);
        if (rc == SQLITE_OK)
            file->base.pMethods = &self.m_methods;
        return rc;
    }

    // Database pages, and the journal's page images (its header, at 0, is
    // as large as a page here).
    static bool encrypts(const File& file, int amount, sqlite3_int64 offset) {
        return amount == EvpPageCipher::kPageSize && (file.database || (file.journal && offset != 0));
    }

    static int read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
        File* file = reinterpret_cast<File*>(f);
        EvpPageCipher& cipher = *file->cipher;
        if (file->database && (amount != EvpPageCipher::kPageSize || offset % EvpPageCipher::kPageSize != 0)) {
            // A short read (the header, the change counter) decrypts its page.
            const sqlite3_int64 start = offset - offset % EvpPageCipher::kPageSize;
            uint8_t page[EvpPageCipher::kPageSize];
            const int rc = file->real()->pMethods->xRead(file->real(), page, sizeof page, start);
            if (rc != SQLITE_OK) {
                std::memset(data, 0, size_t(amount));
                return rc;
            }
            cipher.decrypt(uint32_t(start / EvpPageCipher::kPageSize) + 1, page);
            std::memcpy(data, page + (offset - start), size_t(amount));
            return SQLITE_OK;
        }
        const int rc = file->real()->pMethods->xRead(file->real(), data, amount, offset);
        if (rc == SQLITE_OK && encrypts(*file, amount, offset)) {
            // A journal record's page number comes before its image.
            const uint32_t page = file->database ? uint32_t(offset / EvpPageCipher::kPageSize) + 1 : 0;
            cipher.decrypt(page, static_cast<uint8_t*>(data));
        }
        return rc;
    }

    static int write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        File* file = reinterpret_cast<File*>(f);
        if (!encrypts(*file, amount, offset))
            return file->real()->pMethods->xWrite(file->real(), data, amount, offset);
        uint8_t image[EvpPageCipher::kPageSize];
        const uint32_t page = file->database ? uint32_t(offset / EvpPageCipher::kPageSize) + 1 : 0;
        file->cipher->encrypt(page, static_cast<const uint8_t*>(data), image);
        return file->real()->pMethods->xWrite(file->real(), image, amount, offset);
    }

    sqlite3_vfs* m_real;
    sqlite3_vfs m_vfs;
    sqlite3_io_methods m_methods;
    EvpPageCipher* m_cipher = nullptr;
};

}  // namespace benchsupport
