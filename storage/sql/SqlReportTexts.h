// The player's side of SQL failures that needs no script objects: the
// player error id of an SQLite result code, and the details an unheard SQL
// error adds to the console's "Unhandled SQLErrorEvent" line.
#pragma once

#include <string>

namespace storage::sql {

// The player error id (3115 "SQL Error." ...) of a result code, or -1 for
// a code without one (9, an interrupt, among them). 102 is the rekey's own
// code for a database made without a key.
int sqlErrorIdForResultCode(int resultCode);

// " errorID=<id>, operation=<operation> , message=<message> , details=<details>":
// spaced as the player has always printed it, with a space before the last
// two commas only.
std::string unheardSqlErrorDetails(int errorId, const std::string& operation, const std::string& message,
                                   const std::string& details);

}  // namespace storage::sql
