#include "legacy/EventHandlerNames.h"

#include "legacy/LegacyHost.h"
#include "legacy/NameTwin.h"
#include "legacy/ScriptAtom.h"

int eventHandlerIndex(LegacyHost* host, StringRep16* name) {
    const bool caseSensitive = host->namesAreCaseSensitive();
    for (int bit = 0; bit < LegacyHost::kClipEventBits; bit++) {
        StringRep16* handler = host->clipEventHandlerName(bit).stringRecord();
        if (handler != nullptr && !handler->isEmpty() && sameName(handler, name, caseSensitive))
            return bit;
    }
    return -1;
}
