// How database operations report to script, on the main thread: a success
// as the operation's SQLEvent (or the Responder's result function), a
// failure as an SQLError built from the result code and the job's details,
// which goes to the Responder's status function, is thrown to the caller of
// a synchronous operation, or travels in an SQLErrorEvent "error". An error
// nobody hears is offered as an uncaught error and otherwise printed as
// "Unhandled SQLErrorEvent:." with its id, operation, message and details.
#pragma once

#include "storage/sql/ErrorDetails.h"

namespace Nerith {
class ScriptInstance;
}

namespace storage::sql {
class SqlResponder;
}

namespace PlayerScript {

class EventDispatcherObject;

// A connection operation ("OPEN", "BEGIN" ...) succeeded. A `result` goes
// to the responder's result function when there is a responder; otherwise
// the SQLEvent of the operation goes to it, or is dispatched on the
// connection.
void dispatchSqlEvent(EventDispatcherObject* connection, const char* operation,
                      storage::sql::SqlResponder* responder, Nerith::ScriptInstance* result = nullptr);

// An operation ("OPEN" ... "EXECUTE") of `target` failed with an SQLite
// result code. With `synchronous` and no responder the SQLError is thrown
// to the caller. What the building of the error or a listener throws is
// reported, never raised.
void dispatchSqlError(EventDispatcherObject* target, int resultCode, const char* operation,
                      const storage::sql::SqlErrorDetail& detail, bool synchronous,
                      storage::sql::SqlResponder* responder);

}  // namespace PlayerScript
