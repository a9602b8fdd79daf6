// Script values on their way into and out of the database: the statement's
// parameters captured at execute (by name or position, each classified:
// Date, Boolean, Number, null, XML, XMLList, any other object as AMF bytes,
// String), and the column values of a row turned back into script values
// by their storage class and the declared-type class of their column.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "storage/sql/SqlParameters.h"
#include "storage/sql/SqlResultRows.h"
#include "vm/values/TaggedValue.h"

namespace Nerith {
class ClassClosure;
class ScriptInstance;
class String;
}  // namespace Nerith

namespace PlayerScript {

class EventDispatcherObject;
class PlayerToplevel;

// The text's UTF-16 units (empty for null), copied straight from the
// string: every execute hands its text and parameters over this way.
std::u16string sqlUnitsOf(Nerith::String* text);

// The enumerable properties of `parameters` in enumeration order: string
// keys as names, other keys as 0-based positions. Nothing for null.
std::vector<storage::sql::SqlBoundParameter> captureSqlParameters(PlayerToplevel* toplevel,
                                                                  Nerith::TaggedValue parameters);

// The script value of one column: BLOBs hold AMF data (read back with
// readObject, whose errors are raised), texts and numbers follow the
// column's declared-type class, NULL is null.
Nerith::TaggedValue sqlColumnValue(PlayerToplevel* toplevel, const storage::sql::SqlResultRow& row,
                                   size_t column);

// A new `itemClass` object with the public property of each column set to
// its value; a column whose value fails is reported as an uncaught error of
// `owner` and left out. Null when the item cannot be made (reported too).
Nerith::ScriptInstance* sqlRowItem(EventDispatcherObject* owner, Nerith::ClassClosure* itemClass,
                                   const storage::sql::SqlResultRow& row);

}  // namespace PlayerScript
