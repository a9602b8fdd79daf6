#include "legacy/natives/LegacyRequestSupport.h"

#include <strings.h>

#include <cstring>

#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "player/url/URLRequest.h"

namespace {

// Script may read and rewrite these members; they are left out of
// enumeration.
constexpr uint32_t kLoadProgressMemberFlags = 3;

}  // namespace

std::string eightBitText(CorePlayer* player, ScriptAtom value) {
    char* text = player->atomToCString(value);
    std::string result = text != nullptr ? text : "";
    TXgc::systemFree(text);
    return result;
}

bool isAsFunctionUrl(const char* url) {
    static constexpr const char kPrefix[] = "asfunction:";
    return url != nullptr && strncasecmp(url, kPrefix, sizeof kPrefix - 1) == 0;
}

void resetLoadProgressMembers(CorePlayer* player, ScriptObject* target) {
    const int version = player->getContentVersion();
    ScriptAtom value;
    value.setBool(false);
    target->setMember(player->cStringToStringAtom("loaded", version), value, kLoadProgressMemberFlags);
    value.setInt(player, 0);
    target->setMember(player->cStringToStringAtom("_bytesLoaded", version), value, kLoadProgressMemberFlags);
    target->setMember(player->cStringToStringAtom("_bytesTotal", version), ScriptAtom::undefined(),
                      kLoadProgressMemberFlags);
}

void queueRequestWhenAllowed(UrlAccessCheck& check, int32_t verdict) {
    URLRequest* request = URLRequestCheck::takeRequestOf(check);
    if (verdict == 1)
        check.player()->addURLRequest(request);
    else
        delete request;
}
