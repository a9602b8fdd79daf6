// zarvo.utils.getTimer, the package function.
#include "platform/ios/system/PlatformClock.h"
#include "player/script/PlayerToplevel.h"
#include "vm/numbers/MathUtils.h"

namespace PlayerScript {

int32_t PlayerToplevel::getTimer() {
    return Nerith::saturatingDoubleToInt32(getUtcMilliseconds() - double(m_startTime));
}

}  // namespace PlayerScript
