// The frame broadcasts of the script core: the events that go to listener
// lists of a stage or of the player rather than along the display list.
#include "display/DisplayList.h"
#include "player/script/PlayerAvmCore.h"
#include "vm/core/NotBuiltYet.h"

namespace PlayerScript {

void PlayerAvmCore::dispatchEnterFrame(DisplayList* displayList) {
    if (displayList->frameListeners(DisplayList::kEnterFrameListeners).length() == 0)
        return;
    Nerith::notBuiltYet("the \"enterFrame\" broadcast");
}

}  // namespace PlayerScript
