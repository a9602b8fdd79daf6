#include "game/tween/TweenBodySupport.h"

#include "player/script/PlayerToplevel.h"

namespace Tweening::bodies {

ScriptInstance* simpleTweenClass(CompiledFrame& frame) {
    return classOf(frame, Abc::SimpleTween::kName);
}

double secondsNow(CompiledFrame& frame) {
    return double(static_cast<PlayerScript::PlayerToplevel*>(frame.toplevel())->getTimer()) * 0.001;
}

}  // namespace Tweening::bodies
