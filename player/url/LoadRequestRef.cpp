#include "player/url/LoadRequestRef.h"

#include "legacy/ScriptObject.h"
#include "player/CorePlayer.h"

LoadRequestRef::LoadRequestRef(CorePlayer* player, SecurityContext* context, Kind kind)
    : GCRoot(player->gc()), m_context(context), m_kind(kind) {}
