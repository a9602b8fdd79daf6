// Scratch databases for the SQL tests: a fresh folder per fixture, files
// opened through the codec VFS, raw file bytes and small queries.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "storage/sql/CodecVfs.h"
#include "storage/sql/DatabaseKeys.h"
#include "storage/sql/ErrorDetails.h"

namespace storage::sql {

inline void PrintTo(const SqlErrorDetail& detail, std::ostream* out) {
    *out << "{" << detail.detailId << ", \"" << detail.text << "\", {";
    for (const std::string& argument : detail.arguments)
        *out << "\"" << argument << "\" ";
    *out << "}}";
}

}  // namespace storage::sql

namespace sqltest {

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sqltest-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// Opens `path` through the codec VFS, keyed when `key` is not empty.
inline sqlite3* openDatabase(const std::string& path, const std::string& key = {}) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   storage::sql::codecVfsName());
    EXPECT_EQ(rc, SQLITE_OK);
    if (!key.empty()) {
        EXPECT_EQ(storage::sql::applyDatabaseKey(db, "main", key.data(), int(key.size())), SQLITE_OK);
    }
    return db;
}

inline int exec(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

// The rows of a query, each as its columns' texts joined by '|'.
inline int queryRows(sqlite3* db, const std::string& sql, std::vector<std::string>& rows) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            if (i)
                row += '|';
            const unsigned char* text = sqlite3_column_text(statement, i);
            row += text ? reinterpret_cast<const char*>(text) : "NULL";
        }
        rows.push_back(row);
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

inline std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Damages one byte of a file in place (a file another connection holds open
// keeps its inode and length).
inline void flipFileByte(const std::string& path, int64_t offset, uint8_t mask = 0x01) {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    ASSERT_TRUE(file.good()) << path;
    file.seekg(offset);
    char byte = 0;
    ASSERT_TRUE(file.get(byte)) << "offset " << offset << " of " << path;
    file.seekp(offset);
    file.put(char(uint8_t(byte) ^ mask));
}

// The sqlite3 shell (the reference) is present on this machine.
inline bool referenceShellPresent() {
    return std::system("sqlite3 -version > /dev/null 2>&1") == 0;
}

// The output lines of the sqlite3 shell running `sql` over the file at
// `path` (a scratch path: no quotes in it). SQL goes through standard
// input, so its quotes need no escaping.
inline std::vector<std::string> referenceShellLines(const std::string& path, const std::string& sql) {
    const std::string command =
        "sqlite3 -batch '" + path + "' 2>&1 <<'END_OF_SQL'\n" + sql + "\nEND_OF_SQL\n";
    std::vector<std::string> lines;
    FILE* shell = popen(command.c_str(), "r");
    if (!shell)
        return lines;
    std::string line;
    for (int c = std::fgetc(shell); c != EOF; c = std::fgetc(shell)) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += char(c);
        }
    }
    if (!line.empty())
        lines.push_back(line);
    pclose(shell);
    return lines;
}

inline bool containsText(const std::vector<uint8_t>& bytes, const std::string& text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

}  // namespace sqltest
