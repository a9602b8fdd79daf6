// The compiled bodies of the string constants a database connection takes
// and names: SQLMode, SQLColumnNameStyle, SQLTransactionLockType and
// SQLCollationType.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/EnumerationClasses.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

ENUMERATION_CLASS_BODIES(SQLMode, StringConstant, {Offset::CREATE, "create"}, {Offset::READ, "read"},
                         {Offset::UPDATE, "update"})

ENUMERATION_CLASS_BODIES(SQLColumnNameStyle, StringConstant, {Offset::DEFAULT, "default"},
                         {Offset::LONG, "long"}, {Offset::SHORT, "short"})

ENUMERATION_CLASS_BODIES(SQLTransactionLockType, StringConstant, {Offset::DEFERRED, "deferred"},
                         {Offset::EXCLUSIVE, "exclusive"}, {Offset::IMMEDIATE, "immediate"})

ENUMERATION_CLASS_BODIES(SQLCollationType, StringConstant, {Offset::BINARY, "binary"},
                         {Offset::NO_CASE, "noCase"})

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
