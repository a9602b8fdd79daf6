// The details of SQL errors: a numeric id of the condition, the message
// and the values the message was formatted with, which become the script
// SQLError's detailID, details and detailArguments. SQLite reports
// messages only; their ids and arguments come from matching the message
// against the engine's message templates, whose filled-in text replaces
// the library's wording.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

namespace storage::sql {

struct SqlErrorDetail {
    // -1 when no detail is known.
    int detailId = -1;
    std::string text;
    std::vector<std::string> arguments;

    bool operator==(const SqlErrorDetail&) const = default;
};

// The detail of a library message: the matched template's id, its text
// filled with the message's values, and those values. A message matching
// no template keeps id -1, its own text and no arguments; an empty message
// gives an empty detail.
SqlErrorDetail errorDetailOfMessage(const std::string& message);

// The detail of the connection's current error (its sqlite3_errmsg); an
// empty detail when the last call succeeded, "out of memory" with id -1
// for a null connection.
SqlErrorDetail errorDetailOf(sqlite3* db);

// A detail of the engine's own (the connection's 1001 to 1011, or a
// library template's id), with its template filled from `arguments`.
SqlErrorDetail engineErrorDetail(int detailId, std::vector<std::string> arguments);

}  // namespace storage::sql
