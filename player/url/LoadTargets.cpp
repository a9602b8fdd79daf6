#include "player/url/LoadTargets.h"

#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"

ScriptThread* clipOfLoadTarget(CorePlayer* player, ScriptAtom target, SecurityContext* context) {
    if (!target.isString())
        return nullptr;
    char* path = target.toCStringCopy();
    ScriptThread* clip = path != nullptr ? player->findClipForTarget(nullptr, path, context) : nullptr;
    TXgc::systemFree(path);
    return clip;
}
