#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SqlTestSupport.h"

namespace {

using sqltest::containsText;
using sqltest::exec;
using sqltest::fileBytes;
using sqltest::openDatabase;
using sqltest::queryRows;

const std::string kSecret = "kept-secret-value";

// Makes `path` with a table of `rows` rows holding the secret text.
void makeTable(const std::string& path, const std::string& key, int rows, int pageSize = 4096) {
    sqlite3* db = openDatabase(path, key);
    ASSERT_EQ(exec(db, "PRAGMA page_size=" + std::to_string(pageSize)), SQLITE_OK);
    ASSERT_EQ(exec(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT)"), SQLITE_OK);
    ASSERT_EQ(exec(db, "BEGIN"), SQLITE_OK);
    for (int i = 1; i <= rows; ++i)
        ASSERT_EQ(exec(db, "INSERT INTO t VALUES(" + std::to_string(i * 3) + ", '" + kSecret +
                               std::to_string(i) + "')"),
                  SQLITE_OK);
    ASSERT_EQ(exec(db, "COMMIT"), SQLITE_OK);
    sqlite3_close(db);
}

int rowCount(sqlite3* db, int& count) {
    std::vector<std::string> rows;
    const int rc = queryRows(db, "SELECT count(*) FROM t", rows);
    count = rc == SQLITE_OK ? std::stoi(rows.at(0)) : -1;
    return rc;
}

class CodecVfsTest : public ::testing::Test {
protected:
    sqltest::ScratchFolder m_folder;
    std::string m_path = m_folder.file("data.db");
};

TEST_F(CodecVfsTest, KeyedFilesHideTheirContentAndShowTheHeaderPlain) {
    makeTable(m_path, "0123456789abcdef", 50);
    const auto bytes = fileBytes(m_path);
    EXPECT_FALSE(containsText(bytes, kSecret));
    EXPECT_FALSE(containsText(bytes, "SQLite format 3"));
    ASSERT_GE(bytes.size(), 24u);
    EXPECT_EQ((int(bytes[16]) << 8) | bytes[17], 4096);
    EXPECT_EQ(bytes[20], 32);

    sqlite3* db = openDatabase(m_path, "0123456789abcdef");
    std::vector<std::string> rows;
    ASSERT_EQ(queryRows(db, "SELECT id, v FROM t WHERE id IN (3, 150)", rows), SQLITE_OK);
    EXPECT_EQ(rows, (std::vector<std::string>{"3|" + kSecret + "1", "150|" + kSecret + "50"}));
    sqlite3_close(db);
}

TEST_F(CodecVfsTest, WrongOrMissingKeysAndDamagedPageOneFailAsNotADatabase) {
    makeTable(m_path, "right key", 5);
    for (const std::string key : {"wrong key", ""}) {
        SCOPED_TRACE(key);
        sqlite3* db = openDatabase(m_path, key);
        int count = 0;
        EXPECT_EQ(rowCount(db, count), SQLITE_NOTADB);
        sqlite3_close(db);
    }
    auto bytes = fileBytes(m_path);
    bytes[40] ^= 0x10;
    sqltest::writeFileBytes(m_path, bytes);
    sqlite3* db = openDatabase(m_path, "right key");
    int count = 0;
    EXPECT_EQ(rowCount(db, count), SQLITE_NOTADB);
    sqlite3_close(db);
}

// A value long enough to run over several overflow pages of 1024 bytes:
// text of letters or bytes of every value, so a tail of zeros shows.
struct LongValue {
    const char* name;
    bool blob;
};

std::string longValueBytes(bool blob) {
    std::string value(5000, '\0');
    for (size_t i = 0; i < value.size(); ++i)
        value[i] = blob ? char((i * 7 + 1) & 0xff) : char('a' + i % 26);
    return value;
}

constexpr int kSmallPage = 1024;

// Makes `path` (1024-byte pages, 32 reserved) with row 1 holding the long
// value, row 2 a short text; `key` empty keeps the pages plain with the
// same layout.
void makeLongValueTable(const std::string& path, const std::string& key, bool blob) {
    sqlite3* db = openDatabase(path);
    ASSERT_EQ(storage::sql::applyDatabaseKey(db, "main", key.data(), int(key.size())), SQLITE_OK);
    ASSERT_EQ(exec(db, "PRAGMA page_size=" + std::to_string(kSmallPage)), SQLITE_OK);
    ASSERT_EQ(exec(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, v)"), SQLITE_OK);
    ASSERT_EQ(exec(db, "INSERT INTO t VALUES(2, 'short row')"), SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO t VALUES(1, ?)", -1, &insert, nullptr), SQLITE_OK);
    const std::string value = longValueBytes(blob);
    if (blob)
        sqlite3_bind_blob(insert, 1, value.data(), int(value.size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_text(insert, 1, value.data(), int(value.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

// Reads row 1's value whole; the step's result code.
int readLongValue(sqlite3* db, std::string& value) {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT v FROM t WHERE id = 1", -1, &select, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    rc = sqlite3_step(select);
    if (rc == SQLITE_ROW) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(select, 0));
        value.assign(bytes, size_t(sqlite3_column_bytes(select, 0)));
        rc = SQLITE_OK;
    }
    sqlite3_finalize(select);
    return rc;
}

// A page that fails its check past page 1 (which reads as zeros, so that a
// wrong key fails the open as not a database) is an error: the value whose
// last overflow page it is never reads with a tail of zeros, the integrity
// check does not pass it, and a rekey does not write it under the new key.
TEST_F(CodecVfsTest, ADamagedPageIsAnErrorNeverZeros) {
    const struct {
        const char* where;
        int offsetInPage;
    } damages[] = {{"content", 100}, {"MAC", kSmallPage - 32 + 3}, {"nonce", kSmallPage - 16 + 5}};
    for (const bool blob : {false, true}) {
        for (const auto& damage : damages) {
            SCOPED_TRACE(std::string(blob ? "blob, " : "text, ") + damage.where);
            const std::string path =
                m_folder.file(std::string(blob ? "blob-" : "text-") + damage.where + ".db");
            makeLongValueTable(path, "damage key", blob);
            sqlite3* db = openDatabase(path, "damage key");
            std::string value;
            ASSERT_EQ(readLongValue(db, value), SQLITE_OK);
            EXPECT_EQ(value, longValueBytes(blob));
            sqlite3_close(db);

            // The row's last overflow page is the file's last page.
            const int64_t lastPage = int64_t(fileBytes(path).size()) / kSmallPage;
            ASSERT_GE(lastPage, 5);
            sqltest::flipFileByte(path, (lastPage - 1) * kSmallPage + damage.offsetInPage);
            const auto damaged = fileBytes(path);
            db = openDatabase(path, "damage key");
            EXPECT_EQ(readLongValue(db, value), SQLITE_CORRUPT);
            std::vector<std::string> rows;
            ASSERT_EQ(queryRows(db, "SELECT v FROM t WHERE id = 2", rows), SQLITE_OK);
            EXPECT_EQ(rows, std::vector<std::string>{"short row"});
            rows.clear();
            const int checkRc = queryRows(db, "PRAGMA integrity_check", rows);
            EXPECT_TRUE(checkRc != SQLITE_OK || rows != std::vector<std::string>{"ok"});
            EXPECT_EQ(storage::sql::rekeyDatabase(db, "other key", 9), SQLITE_CORRUPT);
            sqlite3_close(db);
            EXPECT_TRUE(fileBytes(path) == damaged) << "the failed rekey changed the file";
        }
    }
}

// The reference reads the plain twin of the same data (same page size and
// reserve, no key): the page damaged above is the value's last overflow
// page, and the value it reads whole is the one the keyed file gave.
TEST_F(CodecVfsTest, ThePlainTwinShowsTheDamagedPageIsTheLastOverflowPage) {
    if (!sqltest::referenceShellPresent())
        GTEST_SKIP() << "the sqlite3 shell is not installed";
    for (const bool blob : {false, true}) {
        SCOPED_TRACE(blob ? "blob" : "text");
        const std::string keyed = m_folder.file(blob ? "keyed-blob.db" : "keyed-text.db");
        const std::string twin = m_folder.file(blob ? "twin-blob.db" : "twin-text.db");
        makeLongValueTable(keyed, "damage key", blob);
        makeLongValueTable(twin, "", blob);
        const int64_t lastPage = int64_t(fileBytes(keyed).size()) / kSmallPage;
        EXPECT_EQ(int64_t(fileBytes(twin).size()) / kSmallPage, lastPage);
        EXPECT_EQ(sqltest::referenceShellLines(
                      twin, "SELECT max(pageno) FROM dbstat WHERE name = 't' AND pagetype = 'overflow';"),
                  std::vector<std::string>{std::to_string(lastPage)});
        sqlite3* db = openDatabase(keyed, "damage key");
        std::string value;
        ASSERT_EQ(readLongValue(db, value), SQLITE_OK);
        sqlite3_close(db);
        std::string hex;
        for (const char byte : value) {
            char digits[3];
            std::snprintf(digits, sizeof digits, "%02X", unsigned(uint8_t(byte)));
            hex += digits;
        }
        EXPECT_EQ(
            sqltest::referenceShellLines(twin, "SELECT hex(v) FROM t WHERE id = 1; PRAGMA integrity_check;"),
            (std::vector<std::string>{hex, "ok"}));
    }
}

// A page read from the WAL outside its recovery is a committed frame: one
// that fails its check is an error for the reader and for the checkpoint,
// which would otherwise copy zeros into the database under a valid MAC.
TEST_F(CodecVfsTest, ADamagedWalFrameIsAnErrorForReadersAndTheCheckpoint) {
    sqlite3* writer = openDatabase(m_path, "wal key");
    ASSERT_EQ(exec(writer, "PRAGMA page_size=" + std::to_string(kSmallPage)), SQLITE_OK);
    std::vector<std::string> ignored;
    ASSERT_EQ(queryRows(writer, "PRAGMA journal_mode=WAL", ignored), SQLITE_OK);
    ASSERT_EQ(exec(writer, "PRAGMA wal_autocheckpoint=0"), SQLITE_OK);
    ASSERT_EQ(exec(writer, "CREATE TABLE t(id INTEGER PRIMARY KEY, v)"), SQLITE_OK);
    ASSERT_EQ(exec(writer, "INSERT INTO t VALUES(1, '" + longValueBytes(false) + "')"), SQLITE_OK);
    // The frame of the highest page number holds the value's last overflow
    // page; frames start after the 32-byte header, 24 bytes of header each.
    const std::string wal = m_path + "-wal";
    const auto walBytes = fileBytes(wal);
    const int64_t frameSize = kSmallPage + 24;
    int64_t lastFrame = -1;
    uint32_t highestPage = 0;
    for (int64_t frame = 0; 32 + (frame + 1) * frameSize <= int64_t(walBytes.size()); ++frame) {
        const uint8_t* header = walBytes.data() + 32 + frame * frameSize;
        const uint32_t page = (uint32_t(header[0]) << 24) | (uint32_t(header[1]) << 16) |
                              (uint32_t(header[2]) << 8) | uint32_t(header[3]);
        if (page >= highestPage) {
            highestPage = page;
            lastFrame = frame;
        }
    }
    ASSERT_GE(highestPage, 5u);
    sqltest::flipFileByte(wal, 32 + lastFrame * frameSize + 24 + 100);

    sqlite3* reader = openDatabase(m_path, "wal key");
    std::vector<std::string> rows;
    ASSERT_EQ(queryRows(reader, "SELECT count(*) FROM t", rows), SQLITE_OK);
    EXPECT_EQ(rows, std::vector<std::string>{"1"});
    std::string value;
    EXPECT_EQ(readLongValue(reader, value), SQLITE_CORRUPT);
    EXPECT_EQ(exec(reader, "PRAGMA wal_checkpoint"), SQLITE_CORRUPT);
    sqlite3_close(reader);
    sqlite3_close(writer);
}

TEST_F(CodecVfsTest, RewritingAPageChangesItsBytesButNotWhatItReads) {
    makeTable(m_path, "k", 3);
    const auto before = fileBytes(m_path);
    sqlite3* db = openDatabase(m_path, "k");
    // Unchanged records are not rewritten: change the row and change it back.
    ASSERT_EQ(exec(db, "UPDATE t SET v = 'other' WHERE id = 3"), SQLITE_OK);
    ASSERT_EQ(exec(db, "UPDATE t SET v = '" + kSecret + "1' WHERE id = 3"), SQLITE_OK);
    sqlite3_close(db);
    const auto after = fileBytes(m_path);
    ASSERT_EQ(before.size(), after.size());
    // Page 2 holds the table; its content is the same, its bytes are not.
    EXPECT_FALSE(std::equal(before.begin() + 4096, before.begin() + 8192, after.begin() + 4096));
    db = openDatabase(m_path, "k");
    std::vector<std::string> rows;
    ASSERT_EQ(queryRows(db, "SELECT v FROM t ORDER BY id", rows), SQLITE_OK);
    EXPECT_EQ(rows, (std::vector<std::string>{kSecret + "1", kSecret + "2", kSecret + "3"}));
    sqlite3_close(db);
}

TEST_F(CodecVfsTest, OnlyFilesThroughTheShimTakeKeys) {
    sqlite3* memory = nullptr;
    ASSERT_EQ(sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE, storage::sql::codecVfsName()),
              SQLITE_OK);
    EXPECT_EQ(storage::sql::applyDatabaseKey(memory, "main", "key", 3), SQLITE_OK);
    EXPECT_EQ(storage::sql::rekeyDatabase(memory, "key", 3), storage::sql::kRekeyUnencryptedDatabase);
    sqlite3_close(memory);
    sqlite3* around = nullptr;
    ASSERT_EQ(sqlite3_open(m_path.c_str(), &around), SQLITE_OK);
    EXPECT_EQ(storage::sql::applyDatabaseKey(around, "main", "key", 3), SQLITE_MISUSE);
    sqlite3_close(around);
}

TEST_F(CodecVfsTest, FilesMadeWithoutAKeyStayPlainAfterOne) {
    makeTable(m_path, "", 3);
    sqlite3* db = openDatabase(m_path, "late key");
    EXPECT_FALSE(storage::sql::canHoldEncryption(db, "main"));
    ASSERT_EQ(exec(db, "INSERT INTO t VALUES(100, 'written-after-the-key')"), SQLITE_OK);
    int count = 0;
    ASSERT_EQ(rowCount(db, count), SQLITE_OK);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(storage::sql::rekeyDatabase(db, "new", 3), storage::sql::kRekeyUnencryptedDatabase);
    sqlite3_close(db);
    EXPECT_TRUE(containsText(fileBytes(m_path), "written-after-the-key"));
}

TEST_F(CodecVfsTest, RekeyRewritesEveryPageUnderTheNewKeyKeepingRowIds) {
    makeTable(m_path, "old key", 400);
    sqlite3* db = openDatabase(m_path, "old key");
    ASSERT_EQ(exec(db, "DELETE FROM t WHERE id % 2 = 0"), SQLITE_OK);
    ASSERT_EQ(exec(db, "BEGIN"), SQLITE_OK);
    EXPECT_EQ(storage::sql::rekeyDatabase(db, "new key", 7), SQLITE_BUSY);
    ASSERT_EQ(exec(db, "COMMIT"), SQLITE_OK);
    std::vector<std::string> before;
    ASSERT_EQ(queryRows(db, "SELECT rowid, v FROM t", before), SQLITE_OK);
    ASSERT_EQ(storage::sql::rekeyDatabase(db, "new key", 7), SQLITE_OK);
    std::vector<std::string> sameConnection;
    ASSERT_EQ(queryRows(db, "SELECT rowid, v FROM t", sameConnection), SQLITE_OK);
    EXPECT_EQ(sameConnection, before);
    sqlite3_close(db);

    sqlite3* oldKey = openDatabase(m_path, "old key");
    int count = 0;
    EXPECT_EQ(rowCount(oldKey, count), SQLITE_NOTADB);
    sqlite3_close(oldKey);
    sqlite3* newKey = openDatabase(m_path, "new key");
    std::vector<std::string> after;
    ASSERT_EQ(queryRows(newKey, "SELECT rowid, v FROM t", after), SQLITE_OK);
    EXPECT_EQ(after, before);
    sqlite3_close(newKey);
}

TEST_F(CodecVfsTest, JournalsAndWalFramesHoldNoPlainPagesAndRecover) {
    for (const std::string mode : {"DELETE", "WAL"}) {
        SCOPED_TRACE(mode);
        const std::string path = m_folder.file("journal-" + mode + ".db");
        makeTable(path, "journal key", 600);
        sqlite3* db = openDatabase(path, "journal key");
        std::vector<std::string> ignored;
        ASSERT_EQ(queryRows(db, "PRAGMA journal_mode=" + mode, ignored), SQLITE_OK);
        ASSERT_EQ(exec(db, "PRAGMA wal_autocheckpoint=0"), SQLITE_OK);
        // A tiny cache spills changed pages into the file mid-transaction.
        ASSERT_EQ(exec(db, "PRAGMA cache_size=2"), SQLITE_OK);
        const auto committed = fileBytes(path);
        ASSERT_EQ(exec(db, "BEGIN"), SQLITE_OK);
        ASSERT_EQ(exec(db, "UPDATE t SET v = 'fresh-" + kSecret + "' WHERE id = 3"), SQLITE_OK);
        ASSERT_EQ(exec(db, "INSERT INTO t SELECT id + 1000, v FROM t"), SQLITE_OK);
        const std::string sidecar = path + (mode == "WAL" ? "-wal" : "-journal");
        if (mode == "DELETE") {
            // The journal holds the old page images until the commit.
            const auto journal = fileBytes(sidecar);
            EXPECT_GT(journal.size(), 4096u);
            EXPECT_FALSE(containsText(journal, kSecret));
            // A copy taken now is what a crash leaves: its hot journal
            // rolls back under the key.
            const std::string crashed = m_folder.file("crashed.db");
            const auto spilled = fileBytes(path);
            EXPECT_TRUE(spilled != committed);
            sqltest::writeFileBytes(crashed, spilled);
            sqltest::writeFileBytes(crashed + "-journal", journal);
            // A wrong key cannot roll it back and leaves it for the right one.
            sqlite3* wrongKey = openDatabase(crashed, "wrong key");
            int count = 0;
            EXPECT_NE(rowCount(wrongKey, count), SQLITE_OK);
            sqlite3_close(wrongKey);
            EXPECT_EQ(fileBytes(crashed + "-journal"), journal);
            sqlite3* recovered = openDatabase(crashed, "journal key");
            std::vector<std::string> rows;
            ASSERT_EQ(queryRows(recovered, "SELECT (SELECT count(*) FROM t), v FROM t WHERE id = 3", rows),
                      SQLITE_OK);
            EXPECT_EQ(rows, (std::vector<std::string>{"600|" + kSecret + "1"}));
            sqlite3_close(recovered);
            ASSERT_EQ(exec(db, "ROLLBACK"), SQLITE_OK);
            ASSERT_EQ(exec(db, "BEGIN"), SQLITE_OK);
            ASSERT_EQ(exec(db, "UPDATE t SET v = 'fresh-" + kSecret + "' WHERE id = 3"), SQLITE_OK);
            ASSERT_EQ(exec(db, "INSERT INTO t SELECT id + 1000, v FROM t"), SQLITE_OK);
        }
        ASSERT_EQ(exec(db, "COMMIT"), SQLITE_OK);
        if (mode == "WAL") {
            EXPECT_FALSE(containsText(fileBytes(sidecar), kSecret));
        }
        // A second connection reads the frames (the WAL's recovery checks
        // their checksums over the decrypted pages).
        sqlite3* reader = openDatabase(path, "journal key");
        std::vector<std::string> rows;
        ASSERT_EQ(queryRows(reader, "SELECT (SELECT count(*) FROM t), v FROM t WHERE id = 3", rows),
                  SQLITE_OK);
        EXPECT_EQ(rows, (std::vector<std::string>{"1200|fresh-" + kSecret}));
        sqlite3_close(reader);
        sqlite3_close(db);
    }
}

// ATTACH takes its key outside the SQL text, from the thread while the
// statement opens the file.
TEST_F(CodecVfsTest, AttachedDatabasesTakeTheKeyGivenForTheOpen) {
    const std::string other = m_folder.file("other.db");
    makeTable(other, "attached key", 4);
    sqlite3* db = openDatabase(m_path, "main key");
    const struct {
        const char* key;
        int countResult;
    } cases[] = {{"wrong key", SQLITE_NOTADB}, {"attached key", SQLITE_OK}};
    for (const auto& attachCase : cases) {
        SCOPED_TRACE(attachCase.key);
        const storage::sql::PageKey key(reinterpret_cast<const uint8_t*>(attachCase.key),
                                        int(std::string(attachCase.key).size()));
        {
            const storage::sql::DatabaseKeyForOpen keyForOpen(key);
            char* sql = sqlite3_mprintf("ATTACH %Q AS other", other.c_str());
            EXPECT_EQ(exec(db, sql), attachCase.countResult);
            sqlite3_free(sql);
        }
        std::vector<std::string> rows;
        EXPECT_EQ(queryRows(db, "SELECT count(*) FROM other.t", rows),
                  attachCase.countResult == SQLITE_OK ? SQLITE_OK : SQLITE_ERROR);
        if (attachCase.countResult == SQLITE_OK) {
            EXPECT_EQ(rows, (std::vector<std::string>{"4"}));
        }
        exec(db, "DETACH other");
    }
    sqlite3_close(db);
}

TEST_F(CodecVfsTest, KeyedDatabasesOfEveryPageSizeReadBack) {
    for (const int pageSize : {512, 1024, 65536}) {
        SCOPED_TRACE(pageSize);
        const std::string path = m_folder.file("size-" + std::to_string(pageSize) + ".db");
        makeTable(path, "sizes", 300, pageSize);
        EXPECT_EQ(storage::sql::pageGeometryOfHeader(fileBytes(path).data() + 16).pageSize, pageSize);
        sqlite3* db = openDatabase(path, "sizes");
        int count = 0;
        ASSERT_EQ(rowCount(db, count), SQLITE_OK);
        EXPECT_EQ(count, 300);
        sqlite3_close(db);
    }
}

// A page-size change copies the pages in slices of one size or the other,
// each of which would be encrypted alone: a keyed database keeps its page
// size, and the refused change leaves the file as it was.
TEST_F(CodecVfsTest, KeyedDatabasesKeepTheirPageSize) {
    makeTable(m_path, "sizes", 200, 4096);
    for (const int pageSize : {1024, 8192}) {
        SCOPED_TRACE(pageSize);
        sqlite3* db = openDatabase(m_path, "sizes");
        EXPECT_EQ(exec(db, "PRAGMA page_size=" + std::to_string(pageSize) + "; VACUUM"), SQLITE_READONLY);
        sqlite3_close(db);
        EXPECT_EQ(storage::sql::pageGeometryOfHeader(fileBytes(m_path).data() + 16).pageSize, 4096);
        db = openDatabase(m_path, "sizes");
        int count = 0;
        ASSERT_EQ(rowCount(db, count), SQLITE_OK);
        EXPECT_EQ(count, 200);
        sqlite3_close(db);
    }
}

}  // namespace
