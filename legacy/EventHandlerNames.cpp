#include "legacy/EventHandlerNames.h"

#include "legacy/NameTwin.h"
#include "legacy/ScriptAtom.h"
#include "player/CorePlayer.h"
#include "player/legacy/InternedNames.h"

int eventHandlerIndex(CorePlayer* player, StringRep16* name) {
    const bool caseSensitive = player->isCaseSensitive();
    for (int bit = 0; bit < kClipEventNameCount; bit++) {
        StringRep16* handler = player->clipEventName(bit).stringRecord();
        if (handler != nullptr && !handler->isEmpty() && sameName(handler, name, caseSensitive))
            return bit;
    }
    return -1;
}
