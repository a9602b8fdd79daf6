// Math (class 200): the functions of MathFunctions.h over the arguments'
// numbers; random draws from the platform globals' generator.
#include <cmath>
#include <limits>
#include <variant>

#include "legacy/NativeCallInfo.h"
#include "legacy/natives/MathFunctions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"

void MathNatives::dispatch(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    const double missing = std::numeric_limits<double>::quiet_NaN();
    const double x = call->argc > 0 ? player->atomToNumber(call->argv[0], 0) : missing;
    const double y = call->argc > 1 ? player->atomToNumber(call->argv[1], 0) : missing;
    const auto result = mathFunction(call->methodIndex, call->argc, x, y, player->globals()->random);
    if (const bool* answer = std::get_if<bool>(&result))
        call->result.setBool(*answer);
    else
        call->result.setDouble(player, std::get<double>(result));
}
