// The compiled bodies of the name constants of streams and groups
// (NetGroupReceiveMode, NetGroupSendMode, NetGroupSendResult,
// NetGroupReplicationStrategy, NetStreamAppendBytesAction,
// NetStreamPlayTransitions), and the script initializers that define them.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"
#include "player/script/PlayerToplevel.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

ENUMERATION_CLASS_BODIES(NetGroupReceiveMode, StringConstant, {Offset::EXACT, "exact"},
                         {Offset::NEAREST, "nearest"})

ENUMERATION_CLASS_BODIES(NetGroupSendMode, StringConstant, {Offset::NEXT_INCREASING, "nextIncreasing"},
                         {Offset::NEXT_DECREASING, "nextDecreasing"})

ENUMERATION_CLASS_BODIES(NetGroupSendResult, StringConstant, {Offset::ERROR, "error"},
                         {Offset::NO_ROUTE, "no route"}, {Offset::SENT, "sent"})

ENUMERATION_CLASS_BODIES(NetGroupReplicationStrategy, StringConstant, {Offset::RAREST_FIRST, "rarestFirst"},
                         {Offset::LOWEST_FIRST, "lowestFirst"})

ENUMERATION_CLASS_BODIES(NetStreamAppendBytesAction, StringConstant, {Offset::RESET_BEGIN, "resetBegin"},
                         {Offset::RESET_SEEK, "resetSeek"}, {Offset::END_SEQUENCE, "endSequence"})

ENUMERATION_CLASS_BODIES(NetStreamPlayTransitions, StringConstant, {Offset::APPEND, "append"},
                         {Offset::RESET, "reset"}, {Offset::SWITCH, "switch"}, {Offset::SWAP, "swap"},
                         {Offset::STOP, "stop"}, {Offset::RESUME, "resume"},
                         {Offset::APPEND_AND_WAIT, "appendAndWait"})

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
