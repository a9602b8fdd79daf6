// Script objects that engine memory holds across threads: a queued database
// job keeps the connection and statement it reports to alive until it is
// deleted, and carries the caller's Responder to the report. Each hold is a
// collector root with a counted reference, released when the last holder
// lets go (on the main thread: jobs are deleted there).
#pragma once

#include <memory>

#include "storage/sql/connection/SqlConnectionHost.h"

namespace Nerith {
class ScriptInstance;
}

namespace PlayerScript {

class ResponderObject;

// A counted hold on `object` for as long as the handle lives.
std::shared_ptr<void> holdScriptObject(Nerith::ScriptInstance* object);

// The engine's form of a script Responder; none for null.
std::shared_ptr<storage::sql::SqlResponder> sqlResponderOf(Nerith::ScriptInstance* responder);
// The script Responder the engine carried back; null for none.
ResponderObject* scriptResponderOf(storage::sql::SqlResponder* responder);

}  // namespace PlayerScript
