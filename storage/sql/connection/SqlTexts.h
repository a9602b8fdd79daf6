// The engine's own SQL texts that carry names or paths from content, built
// through sqlite3_mprintf: a name is always one quoted identifier (%w) and
// a path one literal (%q), so no name can end a statement or start another.
#pragma once

#include <string>

namespace storage::sql {

// "detach "<name>";"
std::string detachText(const std::string& name);
// "analyze;" without a name; "analyze "<name>";" or, for "database.table",
// "analyze "<database>"."<table>";".
std::string analyzeText(const std::string* name);
// "attach '<path>' as "<name>";" (the key reaches the codec outside the
// text).
std::string attachText(const std::string& path, const std::string& name);
// "<verb> "<name>";" for "savepoint", "release savepoint", "rollback to".
std::string savepointText(const char* verb, const std::string& name);
// The schema query of a database (its sqlite_master, or sqlite_temp_master
// for "temp"), filtered by name and type word when given.
std::string schemaQueryText(const std::string& database, const std::string* name, const std::string* type);

}  // namespace storage::sql
